// Reading settings files: tokens, keywords, numbers, addresses, text fields,
// duplicates and which file wins.
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "config/scramble.h"
#include "config/settings_file.h"
#include "temp_dir.h"

namespace ks {
namespace {

using test::bytesOf;

// Starts from default Settings, so parseSettings only overwrites the keys the text names. Each
// case below is stated as the changes it makes to those defaults.
Settings parse(std::string_view text, SettingsSource source = SettingsSource::UserFile) {
    Settings s;
    parseSettings(bytesOf(text), source, s);
    return s;
}

// One table row. Its name also becomes the gtest test name, so it must be an identifier that no
// other row uses.
struct ParseCase {
    const char* name;
    std::string text;
    std::function<void(Settings&)> expect;  // applied to default settings gives the wanted result
    // Only the LoginServer rows need LoginFile, because the rows show LoginServer lines are
    // ignored in a user file.
    SettingsSource source = SettingsSource::UserFile;
};

ServerAddress address(uint32_t ip, uint16_t port) { return ServerAddress{ip, port, true}; }

// Built once as a function-local static, so the Range, the name generator and every test index the
// same rows. In LongLineTailIsNotANewLine the first line runs past the line limit, and the
// Sound=off inside its tail is dropped rather than read as a line of its own. LongLineStillApplied
// shows such a line is still applied, up to the field length.
const std::vector<ParseCase>& parseCases() {
    // Worked numbers from the rows. Small numeric fields keep the low eight bits: 300 (0x12C)
    // gives 44 (0x2C), -1 gives 255 and 513 gives 1. CacheSize 99999999999 wraps to 99999999999 -
    // 23 * 4294967296 = 1215752191. Address part 300 becomes 0x2C and port 70000 becomes 4464.
    // PlayerName and AcctID keep 29 characters and AcctLastName keeps 59.
    static const std::vector<ParseCase> cases = {
        {"EqualsSign", "Sound=off", [](Settings& s) { s.sound = false; }},
        {"SpaceSeparator", "Sound off", [](Settings& s) { s.sound = false; }},
        {"KeyAndKeywordIgnoreCase", "sound=OFF\nfullscreen=ON\nOBSCENITYFILTER=oN",
         [](Settings& s) { s.sound = false; s.fullScreen = true; s.obscenityFilter = true; }},
        {"SpacesAroundEqualsGiveEqualsAsValue", "Sound = off\nMusic = on",
         [](Settings& s) { s.sound = false; s.music = false; }},
        {"ValueKeepsEqualsSigns", "AcctID=a=b\nPlayerName==x", [](Settings& s) { s.acctID = "a=b"; s.playerName = "=x"; }},
        {"TabsAndLeadingWhitespace", " \t Sound\t\toff\f", [](Settings& s) { s.sound = false; }},
        {"FirstWordOfTwo", "PlayerName=Two Words", [](Settings& s) { s.playerName = "Two"; }},
        {"EmptyValueKeepsEarlier", "PlayerName=Bob\r\nPlayerName=\r\nAcctID=  \r\n", [](Settings& s) { s.playerName = "Bob"; }},
        {"LaterDuplicateWins", "Sound=off\nSound=on\nSoundVol=1\nSoundVol=2", [](Settings& s) { s.soundVol = 2; }},
        {"UnknownKeysAndBlankLinesSkipped", "Colour=red\n\n   \n===\nMusic=off", [](Settings& s) { s.music = false; }},
        {"ObsceneWordIgnored", "ObsceneWord=darn", [](Settings&) {}},
        {"OnOffKeys", "DownloadUpdates=on\nFrameCounter=on\nSavePassword=On\nFullScreen=yes",
         [](Settings& s) { s.downloadUpdates = true; s.frameCounter = true; s.savePassword = true; }},
        {"YesNoKeys", "ShowIntroAnim=on\nautoLogIn=YES\nRememberAcctPW=yes",
         [](Settings& s) { s.showIntroAnim = false; s.autoLogIn = true; s.rememberAcctPW = true; }},
        {"WordKeys", "HdUsage=MAX\nMouse=Slow", [](Settings& s) { s.hdUsageMax = true; s.mouseSlow = true; }},
        {"PageFlipGdi", "PageFlip=GDI", [](Settings& s) { s.pageFlip = Settings::PageFlip::Gdi; }},
        {"PageFlipOther", "PageFlip=off", [](Settings& s) { s.pageFlip = Settings::PageFlip::Lock; }},
        {"PageFlipOn", "PageFlip=off\nPageFlip=on", [](Settings&) {}},
        {"Use565", "use565=yes", [](Settings& s) { s.use565 = true; }},
        {"LowEightBits", "SoundVol=300\nMusicVol=-1\nNextLoginKey=513", [](Settings& s) { s.soundVol = 44; s.musicVol = 255; s.nextLoginKey = 1; }},
        {"SignedIntegers", "CacheSize=+12", [](Settings& s) { s.cacheSize = 12; }},
        {"NegativeInteger", "CacheSize=-3", [](Settings& s) { s.cacheSize = -3; }},
        {"NumberPrefix", "CacheSize=16mb", [](Settings& s) { s.cacheSize = 16; }},
        {"NotANumberIsZero", "NextLoginKey=5\nNextLoginKey=abc\nSoundVol=-", [](Settings& s) { s.soundVol = 0; }},
        {"HugeNumberWraps", "CacheSize=99999999999", [](Settings& s) { s.cacheSize = 1215752191; }},
        {"DefaultCharInRange", "DefaultChar=4", [](Settings& s) { s.defaultChar = 4; }},
        {"DefaultCharOutOfRangeIgnored", "DefaultChar=2\nDefaultChar=7\nDefaultChar=-1", [](Settings& s) { s.defaultChar = 2; }},
        {"OrderCacheTwoWords", "OrderCache=idle,startup", [](Settings& s) { s.orderCacheIdle = s.orderCacheStartup = true; }},
        {"OrderCacheUnknownWord", "OrderCache=startup,later", [](Settings& s) { s.orderCacheStartup = true; }},
        {"OrderCacheCaseAndEmptyWords", "OrderCache=,SHUTDOWN,,", [](Settings& s) { s.orderCacheShutdown = true; }},
        {"EditServer", "EditServer=127.0.0.1,2593", [](Settings& s) { s.editServer = address(0x7F000001, 2593); }},
        {"AddressPartsUnchecked", "UserCentral=300.2.3.4,70000",
         [](Settings& s) { s.userCentral = address(0x2C020304, 70000 & 0xFFFF); }},
        {"MalformedAddressIgnored", "EditServer=1.2.3,5\nUserCentral=1.2.3.4\nEditServer=a.b.c.d,1", [](Settings&) {}},
        {"AddressTrailingTextIgnored", "EditServer=10.0.0.2,7775x", [](Settings& s) { s.editServer = address(0x0A000002, 7775); }},
        {"LoginServerIgnoredInUserFile", "LoginServer=1.2.3.4,5", [](Settings&) {}},
        {"LoginServersInFileOrder", "LoginServer=1.2.3.4,5\nloginserver=10.0.0.1,2593",
         [](Settings& s) {
             s.loginServers[0] = address(0x01020304, 5);
             s.loginServers[1] = address(0x0A000001, 2593);
             // The count must match the two filled slots for the whole-struct comparison to pass.
             s.loginServerCount = 2;
         },
         SettingsSource::LoginFile},
        {"TextFieldsCut", "PlayerName=" + std::string(40, 'n') + "\nAcctLastName=" + std::string(70, 'l'),
         [](Settings& s) { s.playerName = std::string(29, 'n'); s.acctLastName = std::string(59, 'l'); }},
        {"CdRomDataPath", "CdRomDataPath=/media/cdrom/Client/", [](Settings& s) { s.cdRomDataPath = "/media/cdrom/Client/"; }},
        {"ScrambledPasswords",
         "Password=" + scrambleText("secret") + "\nAcctPassword=" + scrambleText("Pa55!~") + "\nFilterPassword=" + scrambleText("x"),
         [](Settings& s) { s.password = "secret"; s.acctPassword = "Pa55!~"; s.filterPassword = "x"; }},
        {"LineEndsCrLfAndLoneCr", "Sound=off\r\nMusic=off\rFullScreen=on\n\rAcctID=me",
         [](Settings& s) { s.sound = false; s.music = false; s.fullScreen = true; s.acctID = "me"; }},
        {"ZeroByteEndsLineText", std::string("AcctID=ab\0cd\nMusic=off", 22), [](Settings& s) { s.acctID = "ab"; s.music = false; }},
        {"LongLineTailIsNotANewLine", "ObsceneWord=x" + std::string(242, ' ') + "Sound=off\nMusic=off",
         [](Settings& s) { s.music = false; }},
        {"LongLineStillApplied", "AcctID=" + std::string(400, 'a'), [](Settings& s) { s.acctID = std::string(29, 'a'); }},
    };
    return cases;
}

// Parameterised by row index, so each test looks its row up in parseCases and gtest only carries a
// size_t.
class ParseTable : public ::testing::TestWithParam<size_t> {};

// Applies the row's edits to fresh defaults and compares the whole Settings with ==, so a parse
// that also changes an unrelated field fails the row. The row name is streamed to tell failures
// apart.
TEST_P(ParseTable, GivesExpectedSettings) {
    const ParseCase& c = parseCases()[GetParam()];
    Settings expected;
    c.expect(expected);
    EXPECT_TRUE(parse(c.text, c.source) == expected) << c.name;
}

// Range is half-open, so the parameters run from 0 to size - 1, one per row. The name generator
// gives each instance its row's name.
INSTANTIATE_TEST_SUITE_P(Cases, ParseTable, ::testing::Range<size_t>(0, parseCases().size()),
                         [](const auto& info) { return std::string(parseCases()[info.param].name); });

TEST(SettingsParse, LoginServerListHoldsSixteen) {
    std::string text;
    for (int i = 1; i <= 20; ++i) text += "LoginServer=10.0.0." + std::to_string(i) + "," + std::to_string(i) + "\r\n";
    Settings s = parse(text, SettingsSource::LoginFile);
    ASSERT_EQ(s.loginServerCount, kMaxLoginServers);
    EXPECT_EQ(s.loginServers[15], address(0x0A000010, 16));
}

// The colour constants are altered first, so the test passes only if parsing use565=no both clears
// the flag and restores every colour constant to its default.
TEST(SettingsParse, Use565RestoresColourConstants) {
    Settings s;
    s.colourConstants.halfMask = 0;
    s.colourConstants.redShift = 11;
    s.use565 = true;
    parseSettings(bytesOf("use565=no"), SettingsSource::UserFile, s);
    EXPECT_FALSE(s.use565);
    EXPECT_EQ(s.colourConstants, ColourConstants{});
}

// The fifth argument is the scramble amount. Text scrambled with 7 reads back only because the
// parse uses the same 7.
TEST(SettingsParse, OtherScrambleAmount) {
    Settings s;
    parseSettings(bytesOf("Password=" + scrambleText("hunter2", 7)), SettingsSource::UserFile, s, 7);
    EXPECT_EQ(s.password, "hunter2");
}

TEST(ReadSettings, LoginFileWinsAndAddsServers) {
    test::TempDir dir;
    dir.write("ks.cfg", "Sound=off\r\nPlayerName=Ann\r\nLoginServer=9.9.9.9,9\r\n");
    dir.write("login.cfg", "LoginServer=127.0.0.1,2593\r\nSound=on\r\n");
    Settings s;
    SettingsReadResult r = readSettings(dir.path(), s);
    EXPECT_EQ(r.userFile, SettingsFileStatus::Read);
    EXPECT_EQ(r.loginFile, SettingsFileStatus::Read);
    EXPECT_TRUE(s.sound);
    EXPECT_EQ(s.playerName, "Ann");
    ASSERT_EQ(s.loginServerCount, 1u);
    EXPECT_EQ(s.loginServers[0], address(0x7F000001, 2593));
}

// With neither file present, both report Missing and the settings equal a default Settings.
TEST(ReadSettings, MissingFilesKeepDefaults) {
    test::TempDir dir;
    Settings s;
    SettingsReadResult r = readSettings(dir.path(), s);
    EXPECT_EQ(r.userFile, SettingsFileStatus::Missing);
    EXPECT_EQ(r.loginFile, SettingsFileStatus::Missing);
    EXPECT_TRUE(s == Settings{});
}

TEST(ReadSettings, DirectoryOrPipeInsteadOfFileIsRefusedWithoutHanging) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.path() / "ks.cfg");
    ASSERT_EQ(::mkfifo((dir.path() / "login.cfg").c_str(), 0600), 0);
    Settings s;
    SettingsReadResult r = readSettings(dir.path(), s);
    EXPECT_EQ(r.userFile, SettingsFileStatus::Unreadable);
    EXPECT_EQ(r.loginFile, SettingsFileStatus::Unreadable);
    EXPECT_TRUE(s == Settings{});
}

// The file is ten bytes longer than kMaxSettingsFileBytes. It is refused whole, so even its first
// line, Sound=off, is not applied and sound keeps its default true.
TEST(ReadSettings, OversizedFileIsRefused) {
    test::TempDir dir;
    dir.write("ks.cfg", "Sound=off\n" + std::string(kMaxSettingsFileBytes, '\n'));
    Settings s;
    EXPECT_EQ(readSettings(dir.path(), s).userFile, SettingsFileStatus::Unreadable);
    EXPECT_TRUE(s.sound);
}

}  // namespace
}  // namespace ks
