// The drawn container and paperdoll art: every container window is opaque
// over its whole item area (a transparent pixel there would let clicks and
// drops fall through to the world), and the paperdoll's pictures keep the
// sizes its layout places.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "windows/container_table.h"
#include "worldbuilder/gump_art.h"

namespace ks::wb {
namespace {

class ContainerArt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ok_ = addContainerArt([](int id, const Image& img) { art_.emplace(id, img); }, error);
        EXPECT_TRUE(ok_) << error;
    }
    static inline std::map<int, Image> art_;
    static inline bool ok_ = false;
};

// Whether every pixel of (l, t)-(r, b) is drawn.
bool opaque(const Image& img, int l, int t, int r, int b) {
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            if (img.get(x, y) == 0) return false;
    return true;
}

TEST_F(ContainerArt, EveryContainerIsOpaqueOverItsItemArea) {
    ASSERT_TRUE(ok_);
    for (int gump : {9, 60, 61, 62, 63, 64, 65, 66, 67, 68, 71, 72, 73, 74, 75, 76, 77, 78}) {
        SCOPED_TRACE(gump);
        ASSERT_TRUE(art_.count(gump));
        const Image& img = art_.at(gump);
        windows::ItemArea a = windows::itemAreaOf(gump);
        EXPECT_GE(img.w, a.right);
        EXPECT_GE(img.h, a.bottom);
        EXPECT_TRUE(opaque(img, a.left, a.top, a.right, a.bottom));
    }
    EXPECT_TRUE(opaque(art_.at(60), 103, 161, 123, 180));  // the backpack's minimise button
    EXPECT_TRUE(art_.count(80));
}

TEST_F(ContainerArt, PaperdollPicturesKeepTheirLayout) {
    ASSERT_TRUE(ok_);
    for (int id : {2000, 2001}) {
        EXPECT_EQ(art_.at(id).w, 262);
        EXPECT_EQ(art_.at(id).h, 324);
        EXPECT_TRUE(opaque(art_.at(id), 8, 19, 178, 259));  // behind the figure
    }
    // Nine buttons, each normal, pressed and hovered, the same size and not alike.
    for (int first : {2006, 2009, 2012, 2015, 2018, 2021, 2024, 2027, 2031}) {
        SCOPED_TRACE(first);
        for (int state = 0; state < 3; ++state) {
            ASSERT_TRUE(art_.count(first + state));
            EXPECT_EQ(art_.at(first + state).w, 70);
            EXPECT_EQ(art_.at(first + state).h, 22);
        }
        EXPECT_NE(art_.at(first).px, art_.at(first + 1).px);
        EXPECT_NE(art_.at(first).px, art_.at(first + 2).px);
    }
    EXPECT_NE(art_.at(2021).px, art_.at(2024).px);  // peace and war differ
    EXPECT_EQ(art_.at(2002).w, 20);
}

}  // namespace
}  // namespace ks::wb
