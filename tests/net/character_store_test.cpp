/*
 * Tests the server's character store. encodeField yields text free of spaces, tabs and newlines,
 * and decodeField restores it, while rejecting broken percent escapes. save writes the file with
 * owner-only permissions and leaves no .tmp file behind. load keeps good lines and drops either a
 * bad line or just its choice fields.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "character_store.h"

namespace ks::server {
namespace {

namespace fs = std::filesystem;

TEST(CharacterStore, FieldsSurviveEncoding) {
    for (std::string s : {std::string(""), std::string("plain"), std::string("two words"), std::string("100%"),
                          std::string("tab\there\nnewline"), std::string("\x01\xff", 2)}) {
        std::string back;
        ASSERT_TRUE(decodeField(encodeField(s), back)) << s;
        EXPECT_EQ(back, s);
        // With no whitespace in an encoded field, a stored line can be split on spaces, so a name
        // like "two words" survives.
        EXPECT_EQ(encodeField(s).find_first_of(" \t\n"), std::string::npos);
    }
    std::string out;
    // "%4" ends before its second digit and "%zz" is not hexadecimal, so both are rejected.
    EXPECT_FALSE(decodeField("bad%4", out));
    EXPECT_FALSE(decodeField("bad%zz", out));
}

TEST(CharacterStore, SavesAtomicallyPrivatelyAndSkipsBadLines) {
    fs::path dir = fs::temp_directory_path() / ("ks-store-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path file = dir / "chars.txt";
    {
        CharacterStore store(file.string());
        store.account("anna")[0] = {"Tam", "pw", 0};
        store.account("two words")[4] = {"Ida Long", "", 1};
        CharacterChoices& looks = store.account("two words")[4].choices;
        looks.stats = {10, 70, 20};
        looks.skinHue = 1011;
        looks.hairStyle = 3;
        looks.town = 4;
        ASSERT_TRUE(store.save());
    }
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // 0600 is read and write for the owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    {
        // Each appended line breaks one rule: a slot out of range, an overlong name, missing
        // fields, a line with no choices, and invalid choices.
        std::ofstream add(file, std::ios::app);
        add << "character anna 9 Bad pw 0\n"                      // slot out of range
            << "character anna 1 " << std::string(40, 'x') << " pw 0\n"  // name too long
            << "character anna 2 Short\n"                          // missing fields
            << "character anna 3 Old pw 1\n"                       // written before the choices were kept
            << "character bob 0 Odd pw 0 1 2 3 4 5 6 7 8 9 1000 9 1100 0 0 0 0\n"  // hair style 9: choices dropped
            << "nonsense\n";
    }
    CharacterStore loaded(file.string());
    ASSERT_TRUE(loaded.load());
    EXPECT_EQ(loaded.account("anna")[0].name, "Tam");
    EXPECT_EQ(loaded.account("anna")[0].password, "pw");
    EXPECT_EQ(loaded.account("anna")[1].name, "");
    EXPECT_EQ(loaded.account("anna")[2].name, "");
    EXPECT_EQ(loaded.account("two words")[4].name, "Ida Long");
    EXPECT_EQ(loaded.account("two words")[4].sex, 1);
    const CharacterChoices& looks = loaded.account("two words")[4].choices;
    EXPECT_EQ(looks.stats, (std::array<uint8_t, 3>{10, 70, 20}));
    EXPECT_EQ(looks.skinHue, 1011);
    EXPECT_EQ(looks.hairStyle, 3);
    EXPECT_EQ(looks.town, 4);
    EXPECT_EQ(loaded.account("anna")[3].name, "Old");
    EXPECT_EQ(loaded.account("anna")[3].choices.hairStyle, 1);  // a woman's long hair, as before
    EXPECT_EQ(loaded.account("bob")[0].name, "Odd");
    // Hair style 9 is rejected, so this character keeps its name but gets default choices.
    EXPECT_EQ(loaded.account("bob")[0].choices.skinHue, CharacterChoices{}.skinHue);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ks::server
