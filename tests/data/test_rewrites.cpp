// "hues.kdt" and "regions.kdt" are written whole beside their place under a
// fresh temporary name and renamed into place: a file planted under an
// expected temporary name is never written through, and nothing is left.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "data/hues.h"
#include "data/regions.h"
#include "fixture.h"

namespace ks {
namespace {

TEST(WholeFileRewrites, GoThroughAFreshTemporaryFile) {
    struct Case {
        const char* file;
        std::function<bool(const std::string& path)> write;
    } cases[] = {
        {"hues.kdt", [](const std::string& p) { return HueTable().loadHueFile(p); }},  // made blank when missing
        {"regions.kdt",
         [](const std::string& p) {
             RegionTable t;
             RegionRecord r;
             r.setName("Town");
             return t.replaceRegion(p, 3, r, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::TempDir dir;
        test::writeFile(dir.file("victim"), {'k', 'e', 'e', 'p'});
        std::string planted = std::string(c.file) + ".tmp";
        std::filesystem::create_symlink(dir.file("victim"), dir.file(planted));
        ASSERT_TRUE(c.write(dir.file(c.file)));
        EXPECT_EQ(test::readFile(dir.file("victim")), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.file(c.file))));
        EXPECT_GT(std::filesystem::file_size(dir.file(c.file)), 2u);
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename());
        EXPECT_EQ(names, (std::set<std::string>{c.file, planted, "victim"}));
    }
}

}  // namespace
}  // namespace ks
