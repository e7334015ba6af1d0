// Golden frames of the four creation screens over the title picture: the
// first as it opens, then each with choices made as a player makes them.

#include "creation_fixture.h"
#include "golden.h"
#include "window_frame.h"

namespace ks::screens::test {
namespace {

class CreationGolden : public CreationTest {
protected:
    void SetUp() override {
        CreationTest::SetUp();
        auto* backdrop = manager->create<ui::CGump>(nullptr);
        backdrop->gumpArt = 1415;
        backdrop->width = ui::kScreenWidth, backdrop->height = ui::kScreenHeight;
    }
    ::testing::AssertionResult frameMatches(const std::string& name) {
        manager->SetFocus(nullptr);
        std::vector<uint16_t> frame = ks::test::compositedFrame(*manager, screen);
        return ks::test::matchesGolden(name, frame.data(), ScreenBuffer::kWidth, ScreenBuffer::kHeight);
    }
};

TEST_F(CreationGolden, FourScreens) {
    creation->startCreation();
    // As it opens: the empty name and password fields show.
    EXPECT_TRUE(frameMatches("creation_statistics_new"));
    click(250, 135);
    type("Aldous Reed");
    click(250, 155);
    type("secret");
    click(288, 181);
    choose("Bard");
    EXPECT_TRUE(frameMatches("creation_statistics"));

    click(410, 314);
    click(193, 247);
    choose("Field Medicine");
    EXPECT_TRUE(frameMatches("creation_skills"));

    click(382, 307);
    click(165, 208);
    choose("Long");
    click(379, 208);
    choose("Short beard");
    drag(154, 251, 210);
    drag(370, 251, 420);
    drag(267, 270, 300);
    EXPECT_TRUE(frameMatches("creation_appearance"));

    click(409, 154);
    click(258, 138);
    choose("Northmoor");
    EXPECT_TRUE(frameMatches("creation_start"));
}

}  // namespace
}  // namespace ks::screens::test
