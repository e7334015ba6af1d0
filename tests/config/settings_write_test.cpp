// Rewriting one key of "ks.cfg": byte-exact replacement, appending, refusals,
// the file's mode and atomic replacement.
#include <csignal>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "config/scramble.h"
#include "config/settings_file.h"
#include "temp_dir.h"

namespace ks {
namespace {

using test::bytesOf;
using test::textOf;

// One edit of the bytes in before. after is compared only for results that produce output
// (Replaced, Appended, SecretNotStorable), so refused rows leave it empty.
struct EditCase {
    const char* name;
    std::string before;
    std::string key;
    std::string value;
    WriteSettingResult result;
    std::string after;
};

// The rows show the rules. Only the first line whose key matches, ignoring case, is rewritten, as
// Key=value with the canonical spelling and a CRLF end, and every other byte is kept. A new line
// is appended with CRLF, after CRLF is added to an unterminated last line. LF then CR is one line
// end, but two LFs are two. Control characters in the value are dropped, and PlayerName is cut to
// 29 characters.
const std::vector<EditCase>& editCases() {
    static const std::vector<EditCase> cases = {
        {"ReplacesThirdLineOnly", "Sound=on\r\nMusic=off\r\nAcctID=old\r\nPlayerName=x\n", "AcctID", "new",
         WriteSettingResult::Replaced, "Sound=on\r\nMusic=off\r\nAcctID=new\r\nPlayerName=x\n"},
        {"KeyMatchedWithoutCaseAndRespelled", "x=1\nacctid = old one\nend", "ACCTID", "new", WriteSettingResult::Replaced,
         "x=1\nAcctID=new\r\nend"},
        {"FirstDuplicateReplaced", "AcctID=a\r\nAcctID=b\r\n", "AcctID", "c", WriteSettingResult::Replaced,
         "AcctID=c\r\nAcctID=b\r\n"},
        {"LastLineWithoutEnd", "Sound=on\r\nAcctID=old", "AcctID", "new", WriteSettingResult::Replaced,
         "Sound=on\r\nAcctID=new\r\n"},
        {"LfCrIsOneLineEnd", "AcctID=x\n\rB=1", "AcctID", "y", WriteSettingResult::Replaced, "AcctID=y\r\nB=1"},
        {"TwoLfAreTwoLineEnds", "AcctID=x\n\nB=1", "AcctID", "y", WriteSettingResult::Replaced, "AcctID=y\r\n\nB=1"},
        {"AbsentKeyAppended", "Sound=on\r\n", "AcctID", "new", WriteSettingResult::Appended, "Sound=on\r\nAcctID=new\r\n"},
        {"LongerKeyIsNotTheKey", "AcctIDX=1\n", "AcctID", "me", WriteSettingResult::Appended, "AcctIDX=1\nAcctID=me\r\n"},
        {"AppendAfterUnterminatedLine", "Sound=on", "Music", "off", WriteSettingResult::Appended,
         "Sound=on\r\nMusic=off\r\n"},
        {"AppendToEmptyFile", "", "NextLoginKey", "7", WriteSettingResult::Appended, "NextLoginKey=7\r\n"},
        {"EmptyValue", "AcctPassword=abc\r\n", "AcctPassword", "", WriteSettingResult::Replaced, "AcctPassword=\r\n"},
        {"ControlCharactersStripped", "AcctID=a\r\n", "AcctID", "bob\r\nEditServer=1.2.3.4,5\t", WriteSettingResult::Replaced,
         "AcctID=bobEditServer=1.2.3.4,5\r\n"},
        {"ValueCutToField", "", "PlayerName", std::string(40, 'p'), WriteSettingResult::Appended,
         "PlayerName=" + std::string(29, 'p') + "\r\n"},
        {"LongLineBeforeKeptExactly", std::string(300, 'z') + "\r\nAcctID=old\r\n", "AcctID", "new",
         WriteSettingResult::Replaced, std::string(300, 'z') + "\r\nAcctID=new\r\n"},
        {"KeyBeyondLineLimitNotMatched", std::string(255, ' ') + "AcctID=old\n", "AcctID", "new",
         WriteSettingResult::Appended, std::string(255, ' ') + "AcctID=old\nAcctID=new\r\n"},
        {"UnknownKeyRefused", "Sound=on\r\n", "Colour", "red", WriteSettingResult::UnknownKey, ""},
        {"PasswordWithSpaceForgetsTheOldOne", "Password=old\r\nSound=on\r\n", "Password", "a b",
         WriteSettingResult::SecretNotStorable, "Password=\r\nSound=on\r\n"},
    };
    return cases;
}

class EditTable : public ::testing::TestWithParam<size_t> {};

// A row passes only if the result matches. For results that yield output, the bytes must also
// equal after exactly.
TEST_P(EditTable, GivesExpectedBytes) {
    const EditCase& c = editCases()[GetParam()];
    std::vector<uint8_t> out;
    EXPECT_EQ(editSettingBytes(bytesOf(c.before), c.key, c.value, out), c.result) << c.name;
    if (c.result == WriteSettingResult::Replaced || c.result == WriteSettingResult::Appended ||
        c.result == WriteSettingResult::SecretNotStorable) {
        EXPECT_EQ(textOf(out), c.after) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EditTable, ::testing::Range<size_t>(0, editCases().size()),
                         [](const auto& info) { return std::string(editCases()[info.param].name); });

// Dropping CR and LF glues the injected text into the PlayerName value. Parsing the output
// therefore sets no EditServer and leaves sound at its default true.
TEST(EditSetting, InjectedLinesDoNotBecomeSettings) {
    std::vector<uint8_t> out;
    ASSERT_EQ(editSettingBytes({}, "PlayerName", "Eve\nEditServer=6.6.6.6,6\rSound=off", out), WriteSettingResult::Appended);
    Settings s;
    parseSettings(out, SettingsSource::UserFile, s);
    EXPECT_FALSE(s.editServer.set);
    EXPECT_TRUE(s.sound);
}

// The 400-character value is cut so the whole line, key and equals sign included, is
// kMaxSettingsLineChars characters before its CRLF. The parser then keeps kMaxSettingsLineChars -
// 14 characters, 14 being the length of CdRomDataPath=.
TEST(EditSetting, LongValueStaysWithinOneReadableLine) {
    std::vector<uint8_t> out;
    ASSERT_EQ(editSettingBytes({}, "CdRomDataPath", std::string(400, 'd'), out), WriteSettingResult::Appended);
    std::string text = textOf(out);
    EXPECT_EQ(text.size(), kMaxSettingsLineChars + 2);
    Settings s;
    parseSettings(out, SettingsSource::UserFile, s);
    EXPECT_EQ(s.cdRomDataPath, std::string(kMaxSettingsLineChars - 14, 'd'));
}

class WriteSettingFile : public ::testing::Test {
protected:
    test::TempDir dir;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits. If stat fails, st stays zeroed and the mode reads as 0.
    mode_t modeOf(const std::string& name) {
        struct stat st {};
        ::stat((dir.path() / name).c_str(), &st);
        return st.st_mode & 07777;
    }
};

// writeSetting only edits an existing ks.cfg. With none, it reports NoSettingsFile and the
// directory stays empty.
TEST_F(WriteSettingFile, MissingFileIsNotCreated) {
    EXPECT_EQ(writeSetting(dir.path(), "AcctID", "me"), WriteSettingResult::NoSettingsFile);
    EXPECT_TRUE(dir.names().empty());
}

TEST_F(WriteSettingFile, ReplacesWithPrivateModeAndLeavesNoTemporaryFile) {
    dir.write("ks.cfg", "Sound=on\r\nAcctID=old\r\n");
    ::chmod((dir.path() / "ks.cfg").c_str(), 0644);
    EXPECT_EQ(writeSetting(dir.path(), "AcctID", "new"), WriteSettingResult::Replaced);
    EXPECT_EQ(writeSetting(dir.path(), "Music", "off"), WriteSettingResult::Appended);
    EXPECT_EQ(dir.read("ks.cfg"), "Sound=on\r\nAcctID=new\r\nMusic=off\r\n");
    EXPECT_EQ(modeOf("ks.cfg"), 0600u);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"ks.cfg"});
}

// The rewritten file would be 20 bytes, more than the 8-byte limit, so writing the temporary copy
// fails. ks.cfg must stay untouched, with no temporary file left.
TEST_F(WriteSettingFile, FailedWriteKeepsOldFile) {
    const std::string before = "Sound=on\r\nAcctID=" + std::string(29, 'a') + "\r\n";
    dir.write("ks.cfg", before);
    // A file size limit smaller than the new file makes the write of the temporary file fail.
    WriteSettingResult result = test::underFileSizeLimit(8, [&] { return writeSetting(dir.path(), "AcctID", "b"); });

    EXPECT_EQ(result, WriteSettingResult::WriteFailed);
    EXPECT_EQ(dir.read("ks.cfg"), before);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"ks.cfg"});
}

TEST_F(WriteSettingFile, ReadOnlyDirectoryKeepsOldFile) {
    // The superuser can create entries in a 0500 directory, so the write would not fail and the
    // test could not pass.
    if (::geteuid() == 0) GTEST_SKIP() << "directory permissions do not bind the superuser";
    dir.write("ks.cfg", "AcctID=old\r\n");
    ::chmod(dir.path().c_str(), 0500);
    WriteSettingResult result = writeSetting(dir.path(), "AcctID", "new");
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(result, WriteSettingResult::WriteFailed);
    EXPECT_EQ(dir.read("ks.cfg"), "AcctID=old\r\n");
}

// A directory named ks.cfg is reported Unreadable and left in place rather than replaced by a
// file.
TEST_F(WriteSettingFile, UnreadableFileIsNotReplaced) {
    std::filesystem::create_directory(dir.path() / "ks.cfg");
    EXPECT_EQ(writeSetting(dir.path(), "AcctID", "me"), WriteSettingResult::Unreadable);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "ks.cfg"));
}

// The stored value is scrambled, so the plain password does not appear in the file. readSettings
// unscrambles it, space and braces included.
TEST_F(WriteSettingFile, SecretRoundTripsThroughTheFile) {
    dir.write("ks.cfg", "RememberAcctPW=yes\r\n");
    EXPECT_EQ(writeSecretSetting(dir.path(), "AcctPassword", "Tr0ub4dor&3~ {x}"), WriteSettingResult::Appended);
    std::string stored = dir.read("ks.cfg");
    EXPECT_EQ(stored.find("Tr0ub4dor"), std::string::npos);
    Settings s;
    readSettings(dir.path(), s);
    EXPECT_EQ(s.acctPassword, "Tr0ub4dor&3~ {x}");
}

TEST_F(WriteSettingFile, SecretThatCannotBeStoredForgetsTheOldOne) {
    const std::string before = "AcctPassword=" + scrambleText("old") + "\r\nSound=on\r\n";
    // spaceMaker is the character kDefaultScrambleAmount below the end of the printable range. A
    // secret holding it, or holding a tab, cannot be stored.
    std::string spaceMaker(1, static_cast<char>(kFirstPrintable + kPrintableCount - kDefaultScrambleAmount));
    for (const std::string& password : {"ab" + spaceMaker + "cd", std::string("tab\there")}) {
        dir.write("ks.cfg", before);
        // Each refused secret clears the old stored password to an empty value, and the other
        // lines stay as they were.
        EXPECT_EQ(writeSecretSetting(dir.path(), "AcctPassword", password), WriteSettingResult::SecretNotStorable);
        EXPECT_EQ(dir.read("ks.cfg"), "AcctPassword=\r\nSound=on\r\n");
    }
    dir.write("ks.cfg", before);
    // AcctID is not a secret key, so writeSecretSetting refuses it and the file is not touched.
    EXPECT_EQ(writeSecretSetting(dir.path(), "AcctID", "plain"), WriteSettingResult::UnknownKey);
    EXPECT_EQ(dir.read("ks.cfg"), before);
}

// An empty secret is written as an empty value rather than refused.
TEST_F(WriteSettingFile, EmptySecretStoredAsEmptyValue) {
    dir.write("ks.cfg", "AcctPassword=" + scrambleText("old") + "\r\n");
    EXPECT_EQ(writeSecretSetting(dir.path(), "AcctPassword", ""), WriteSettingResult::Replaced);
    EXPECT_EQ(dir.read("ks.cfg"), "AcctPassword=\r\n");
}

}  // namespace
}  // namespace ks
