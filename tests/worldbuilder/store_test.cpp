// Recording the installation in the store, atomic file writes and the command line.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/install_store.h"
#include "test_util.h"
#include "worldbuilder/builder.h"
#include "worldbuilder/install_store.h"
#include "worldbuilder/output.h"

using namespace ks::wb;

namespace {

// A std::string copy so the key can be concatenated into expected texts.
const std::string kKey = plat::kInstallKey;

// Updating rewrites ExePath from the install folder, keeps StartExePath, adds InstCDPath, leaves
// the other section untouched, sets mode 0600 and leaves no temporary file.
TEST(StoreFile, UpdateKeepsOtherContentAndIsPrivate) {
    std::string dir = wbtest::makeTempDir("store");
    std::string store = dir + "/install.ini";
    {
        std::ofstream f(store);
        f << "[Uninstall]\nCommand=/x/uninstall\n\n[" << kKey << "]\nExePath=/old/client\nStartExePath=/old/ks\n";
    }
    std::string error;
    // The folder passed here ends in '/', and the expected ExePath and InstCDPath reuse it as
    // given.
    ASSERT_TRUE(updateInstallStore(store, dir + "/game/", error)) << error;
    std::string text = wbtest::readText(store);
    EXPECT_EQ(text, "[Uninstall]\nCommand=/x/uninstall\n\n[" + kKey + "]\nExePath=" + dir +
                        "/game/client\nStartExePath=/old/ks\nInstCDPath=" + dir + "/game/\n");
    struct stat st;
    ASSERT_EQ(stat(store.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Nothing but the store is left in its folder (no temporary files).
    int files = 0;
    // is_regular_file converts to 0 or 1, so subfolders such as game are not counted.
    for (auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    std::filesystem::remove_all(dir);
}

// The store's missing parent folders are created.
TEST(StoreFile, MissingFolderIsMade) {
    std::string dir = wbtest::makeTempDir("storedir");
    std::string store = dir + "/config/elvara/install.ini";
    std::string error;
    ASSERT_TRUE(updateInstallStore(store, "/games/ks", error)) << error;
    // Without a trailing '/', one is added for InstCDPath and before "client"; no StartExePath
    // appears because none existed.
    EXPECT_EQ(wbtest::readText(store),
              "[" + kKey + "]\nExePath=/games/ks/client\nInstCDPath=/games/ks/\n");
    std::filesystem::remove_all(dir);
}

TEST(AtomicWrite, ReplacesWholeFilesAndLeavesNothingBehindOnFailure) {
    std::string dir = wbtest::makeTempDir("atomic");
    std::string target = dir + "/data.kdt";
    std::string error;
    ASSERT_TRUE(writeFileAtomic(target, "first", 5, 0644, false, error)) << error;
    // The second write replaces both the contents and the mode (0644 becomes 0600).
    ASSERT_TRUE(writeFileAtomic(target, "second!", 7, 0600, true, error)) << error;
    EXPECT_EQ(wbtest::readText(target), "second!");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A target that is a folder cannot be replaced: the write fails, reports
    // why, and no temporary file stays.
    std::filesystem::create_directory(dir + "/taken");
    EXPECT_FALSE(writeFileAtomic(dir + "/taken", "x", 1, 0644, false, error));
    EXPECT_FALSE(error.empty());
    // A target whose parent folder is missing also fails.
    EXPECT_FALSE(writeFileAtomic(dir + "/missing/sub.kdt", "x", 1, 0644, false, error));
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++entries;
    EXPECT_EQ(entries, 2);  // data.kdt and taken
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, OptionsAndErrors) {
    // Cleared first so a store path from the environment cannot leak into the cases.
    unsetenv("KS_INSTALL_STORE");
    struct Case {
        std::vector<const char*> args;
        bool ok;
    };
    // Ports 0 and 70000, a negative seed, an unknown option, an option missing its value, and
    // --install with --image are refused; --image alone is accepted.
    const Case cases[] = {
        {{"wb", "--install", "/tmp/x"}, true},
        {{"wb", "--install", "/tmp/x", "--seed", "42", "--port", "2600", "--small", "--store", "/tmp/s"}, true},
        {{"wb"}, false},
        {{"wb", "--install"}, false},
        {{"wb", "--install", "/tmp/x", "--port", "0"}, false},
        {{"wb", "--install", "/tmp/x", "--port", "70000"}, false},
        {{"wb", "--install", "/tmp/x", "--seed", "-1"}, false},
        {{"wb", "--install", "/tmp/x", "--bogus"}, false},
        {{"wb", "--image", "/tmp/i", "--small", "--port", "2600"}, true},
        {{"wb", "--install", "/tmp/x", "--image", "/tmp/i"}, false},
        {{"wb", "--image"}, false},
    };
    for (const Case& c : cases) {
        BuildOptions o;
        bool help = false;
        std::string error;
        EXPECT_EQ(parseCommandLine(int(c.args.size()), c.args.data(), o, help, error), c.ok)
            << c.args.size() << " " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
        }
    }
    BuildOptions o;
    bool help = false;
    std::string error;
    const char* full[] = {"wb", "--install", "/tmp/x", "--seed", "42", "--port", "2600", "--small"};
    ASSERT_TRUE(parseCommandLine(8, full, o, help, error));
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.port, 2600);
    EXPECT_TRUE(o.small);
    // With neither --store nor KS_INSTALL_STORE, the store path stays empty.
    EXPECT_TRUE(o.storePath.empty());

    setenv("KS_INSTALL_STORE", "/tmp/from-env.ini", 1);
    BuildOptions e;
    const char* plain[] = {"wb", "--install", "/tmp/x"};
    ASSERT_TRUE(parseCommandLine(3, plain, e, help, error));
    // Without --store, the environment variable supplies the store path.
    EXPECT_EQ(e.storePath, "/tmp/from-env.ini");
    unsetenv("KS_INSTALL_STORE");
}

TEST(Build, RefusesDirectoriesTheSettingsCannotHold) {
    std::string dir = wbtest::makeTempDir("refuse");
    BuildReport report;
    std::string error;
    BuildOptions spaced;
    spaced.installDir = dir + "/with space";
    // A space in the install folder is refused, and the message says why.
    EXPECT_FALSE(buildInstallation(spaced, report, error));
    EXPECT_NE(error.find("white space"), std::string::npos);

    // A folder that cannot be made (a file is in the way).
    std::ofstream(dir + "/file") << "x";
    BuildOptions blocked;
    blocked.installDir = dir + "/file/sub";
    error.clear();
    // The install folder cannot be made because a file stands where its parent should be.
    EXPECT_FALSE(buildInstallation(blocked, report, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
