// Finding the image from the command line, the desktop entries' quoting and
// the uninstaller's removal of an installation.
#include <gtest/gtest.h>

#include "core/image.h"
#include "core/install_record.h"
#include "image_fixture.h"

namespace ks::welcome {
namespace {

namespace fs = std::filesystem;
using test::ImageFixture;

// Each case calls findImage with an argument list and the folder the program runs from. The word
// external is matched in any letter case and must be followed by a folder. With only splash after
// it, the result is still ExternalWithoutFolder. A named folder that holds no image gives
// DriveIncorrect even when the program itself sits in the image.
TEST(FindImage, CommandLines) {
    ImageFixture f;
    const fs::path elsewhere = f.root / "home";
    struct Case {
        std::vector<std::string> args;
        fs::path programFolder;
        ImageProblem problem;
    } cases[] = {
        {{}, f.image, ImageProblem::None},
        {{"splash"}, f.image, ImageProblem::None},
        {{}, elsewhere, ImageProblem::NotFound},
        {{"EXTERNAL"}, elsewhere, ImageProblem::ExternalWithoutFolder},
        {{"external", "splash"}, elsewhere, ImageProblem::ExternalWithoutFolder},
        {{"External", f.image.string(), "splash"}, elsewhere, ImageProblem::None},
        {{"EXTERNAL", elsewhere.string()}, f.image, ImageProblem::DriveIncorrect},
    };
    for (const Case& c : cases) {
        ImageLocation where;
        std::string line;
        // The joined arguments serve only to label a failing expectation.
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(findImage(c.args, c.programFolder, where), c.problem) << line;
        // The found source is checked only on success, where it must be the image's game folder,
        // image/Client.
        if (c.problem == ImageProblem::None) {
            EXPECT_EQ(where.source, f.source) << line;
        }
    }
}

TEST(DesktopEntry, ExecArgumentsAreQuotedAndEscaped) {
    // Each path is wrapped in double quotes, so a space such as in my games stays inside one
    // argument.
    EXPECT_EQ(desktopExecArgument("/home/me/KS/ks"), "\"/home/me/KS/ks\"");
    EXPECT_EQ(desktopExecArgument("/home/my games/ks"), "\"/home/my games/ks\"");
    // Each of $, `, " and backslash first gets a backslash in front, then every backslash is
    // doubled, so $ becomes two backslashes and $, one backslash becomes four, and % becomes %%.
    EXPECT_EQ(desktopExecArgument("/a$b`c\"d\\e%f"), "\"/a\\\\$b\\\\`c\\\\\"d\\\\\\\\e%%f\"");
}

// The game folder holds every Typical file, plus ks.cfg and chardata.kdt. Only chardata.kdt must
// outlive removal.
TEST(Uninstall, RemovesOnlyTheInstallersFilesAndItsRecord) {
    ImageFixture f;
    fs::path game = f.root / "game";
    for (const auto* list : listsFor(InstallSize::Typical))
        for (const std::string& name : *list) test::writeFile(game / name, "x", fs::perms::owner_all);
    test::writeFile(game / "ks.cfg", "Sound=on\r\n", fs::perms::owner_all);
    test::writeFile(game / "chardata.kdt", "mine", fs::perms::owner_all);
    plat::InstallStore store((f.home / "store").string());
    InstallRecord record{game, f.image, f.home / "KSUninstall"};
    ASSERT_TRUE(recordInstallation(store, record));
    // A foreign value under the same key shows that forgetInstallation removes only the
    // installer's own values.
    ASSERT_TRUE(store.write(plat::kInstallKey, "Other", "kept"));
    ASSERT_TRUE(makeMenuFolder(f.home / "applications"));
    ASSERT_TRUE(writeShortcuts(f.home / "applications", record));

    // Files go first, then the record, then the menu entries, each checked on its own.
    EXPECT_EQ(removeInstallerFiles(game), RemoveResult::Removed);
    EXPECT_TRUE(forgetInstallation(store));
    EXPECT_TRUE(removeShortcuts(f.home / "applications"));

    EXPECT_EQ(test::readFile(game / "chardata.kdt"), "mine");
    EXPECT_FALSE(fs::exists(game / "ks.cfg"));
    EXPECT_FALSE(fs::exists(game / "music"));
    // Both the install key's ExePath and the uninstall key's DisplayName must be gone, while Other
    // must remain.
    EXPECT_FALSE(store.read(plat::kInstallKey, "ExePath"));
    EXPECT_FALSE(store.read(kUninstallKey, "DisplayName"));
    EXPECT_EQ(store.read(plat::kInstallKey, "Other"), "kept");
    EXPECT_FALSE(fs::exists(f.home / "applications" / kMenuFolder));
}

}  // namespace
}  // namespace ks::welcome
