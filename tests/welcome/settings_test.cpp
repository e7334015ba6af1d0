// ks.cfg as the installer writes it: the template, then CdRomDataPath through
// the client's settings writer, byte for byte.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/game_settings.h"
#include "image_fixture.h"

namespace ks::welcome {
namespace {

using test::ImageFixture;
using test::readFile;
using test::writeFile;

// One table row: the case's name, which also names the generated test, and ks.cfg's bytes before
// and after setting CdRomDataPath to /img.
struct KeyCase {
    const char* name;
    std::string before;
    std::string after;
};

// A function-local static lets the instantiation below read the size and names during test
// registration, before main runs.
const std::vector<KeyCase>& keyCases() {
    static const std::vector<KeyCase> cases = {
        {"PresentWithCrLf", "Sound=on\r\nCdRomDataPath=/old\r\nMusic=on\r\n", "Sound=on\r\nCdRomDataPath=/img\r\nMusic=on\r\n"},
        {"PresentWithLf", "Sound=on\nCdRomDataPath=/old\nMusic=on\n", "Sound=on\nCdRomDataPath=/img\r\nMusic=on\n"},
        {"PresentUnterminated", "Sound=on\r\nCdRomDataPath=/old", "Sound=on\r\nCdRomDataPath=/img\r\n"},
        {"PresentInOtherCase", "cdromdatapath /old\r\nSound=on\r\n", "CdRomDataPath=/img\r\nSound=on\r\n"},
        {"PresentTwiceFirstReplaced", "CdRomDataPath=/a\r\nCdRomDataPath=/b\r\n", "CdRomDataPath=/img\r\nCdRomDataPath=/b\r\n"},
        {"Absent", "Sound=on\r\n", "Sound=on\r\nCdRomDataPath=/img\r\n"},
        {"AbsentAfterUnterminatedLine", "Sound=on", "Sound=on\r\nCdRomDataPath=/img\r\n"},
    };
    return cases;
}

// The parameter is an index into keyCases.
class SetConfigValueTable : public ::testing::TestWithParam<size_t> {};

// The rows show that the rewritten line always ends in CR LF, even in an LF file. An unterminated
// last line gets CR LF before the new one, the key matches in any case and with a space in place
// of =, and only its first line is replaced.
TEST_P(SetConfigValueTable, WritesExactBytesPrivately) {
    const KeyCase& c = keyCases()[GetParam()];
    ImageFixture f;
    writeFile(f.root / "ks.cfg", c.before, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Any result but NoSettingsFile passes, because rows both replace and append.
    EXPECT_NE(setConfigValue(f.root, kCdRomDataPathKey, "/img"), WriteSettingResult::NoSettingsFile);
    EXPECT_EQ(readFile(f.root / "ks.cfg"), c.after);
    struct stat st {};
    ASSERT_EQ(::stat((f.root / "ks.cfg").c_str(), &st), 0);
    // The file starts out as 0600 and must still be 0600 after the rewrite.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Range yields 0 up to size minus one, one test per row, each named by its row.
INSTANTIATE_TEST_SUITE_P(Cases, SetConfigValueTable, ::testing::Range<size_t>(0, keyCases().size()),
                         [](const auto& info) { return std::string(keyCases()[info.param].name); });

TEST(SetConfigValue, MissingFileIsNotCreated) {
    ImageFixture f;
    // With no ks.cfg, nothing is written and no file is created.
    EXPECT_EQ(setConfigValue(f.root, kCdRomDataPathKey, "/img"), WriteSettingResult::NoSettingsFile);
    EXPECT_FALSE(std::filesystem::exists(f.root / "ks.cfg"));
}

TEST(SetConfigValue, KeyIndexOutsideTableRefused) {
    ImageFixture f;
    writeFile(f.root / "ks.cfg", "Sound=on\r\n");
    // Indices 20 and -1 are both refused as UnknownKey, and the file's bytes stay as they were.
    EXPECT_EQ(setConfigValue(f.root, 20, "x"), WriteSettingResult::UnknownKey);
    EXPECT_EQ(setConfigValue(f.root, -1, "x"), WriteSettingResult::UnknownKey);
    EXPECT_EQ(readFile(f.root / "ks.cfg"), "Sound=on\r\n");
}

TEST(SetConfigValue, APathLongerThanItsLineHoldsIsRefusedNotCut) {
    ImageFixture f;
    writeFile(f.root / "ks.cfg", "Sound=on\r\n", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The limit is 255 minus the 14 characters of CdRomDataPath=, so 241.
    const size_t limit = longestStoredValue("CdRomDataPath");
    EXPECT_EQ(limit, 255u - std::string("CdRomDataPath=").size());
    // Longest is a slash and 240 p's, 241 characters in all. Adding q makes 242, one too many.
    const std::string longest = "/" + std::string(limit - 1, 'p');
    // A value one past the limit fails with ENAMETOOLONG, and the file is left untouched rather
    // than holding a cut path.
    EXPECT_EQ(setConfigValue(f.root, kCdRomDataPathKey, longest + "q"), WriteSettingResult::WriteFailed);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(readFile(f.root / "ks.cfg"), "Sound=on\r\n");
    // Exactly 241 characters fits, giving a 255-character line before CR LF.
    EXPECT_EQ(setConfigValue(f.root, kCdRomDataPathKey, longest), WriteSettingResult::Appended);
    EXPECT_EQ(readFile(f.root / "ks.cfg"), "Sound=on\r\nCdRomDataPath=" + longest + "\r\n");
}

// Typical takes ksreg.cfg. The old file, open to all, is replaced by the template's bytes with
// mode 0600.
TEST(SettingsTemplate, ReplacesAnOldFileWithThePrivateTemplate) {
    ImageFixture f;
    std::filesystem::path d = f.root / "game";
    writeFile(d / "ks.cfg", "old contents", std::filesystem::perms::all);
    ASSERT_EQ(installSettingsTemplate(f.source, d, InstallSize::Typical), 0);
    EXPECT_EQ(readFile(d / "ks.cfg"), readFile(f.source / "ksreg.cfg"));
    struct stat st {};
    ASSERT_EQ(::stat((d / "ks.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // the template on the image is read-only for all
}

TEST(SettingsTemplate, MissingTemplateFailsAndKeepsTheOldFile) {
    ImageFixture f;
    std::filesystem::remove(f.source / "ksmax.cfg");
    writeFile(f.root / "ks.cfg", "kept");
    // The errno-style result ENOENT reports the missing ksmax.cfg, and the old ks.cfg keeps its
    // bytes.
    EXPECT_EQ(installSettingsTemplate(f.source, f.root, InstallSize::Maximum), ENOENT);
    EXPECT_EQ(readFile(f.root / "ks.cfg"), "kept");
}

// Only Maximum points the data path at the installation. Typical and Minimum point it at the
// image's game folder.
TEST(SettingsTemplate, DataPathIsTheInstallationOnlyForMaximum) {
    EXPECT_EQ(cdRomDataPathFor(InstallSize::Maximum, "/img/Client", "/games/ks"), "/games/ks");
    EXPECT_EQ(cdRomDataPathFor(InstallSize::Typical, "/img/Client", "/games/ks"), "/img/Client");
    EXPECT_EQ(cdRomDataPathFor(InstallSize::Minimum, "/img/Client", "/games/ks"), "/img/Client");
}

}  // namespace
}  // namespace ks::welcome
