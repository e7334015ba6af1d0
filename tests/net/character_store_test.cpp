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
        EXPECT_EQ(encodeField(s).find_first_of(" \t\n"), std::string::npos);
    }
    std::string out;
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
        ASSERT_TRUE(store.save());
    }
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    {
        std::ofstream add(file, std::ios::app);
        add << "character anna 9 Bad pw 0\n"                      // slot out of range
            << "character anna 1 " << std::string(40, 'x') << " pw 0\n"  // name too long
            << "character anna 2 Short\n"                          // missing fields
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
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ks::server
