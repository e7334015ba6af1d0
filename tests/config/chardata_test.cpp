// The per-slot chat colours file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "config/chardata.h"
#include "temp_dir.h"

namespace ks {
namespace {

// Low values, zero and top-bit colours in five slots each, so a byte-order slip shows in the
// encoded bytes.
ChatColours sample() {
    ChatColours c;
    c.speech = {0x0001, 0x0203, 0x0405, 0x0607, 0xFFFF};
    c.emote = {0x1234, 0, 5, 6, 0x8000};
    return c;
}

TEST(CharData, LittleEndianSpeechThenEmote) {
    auto bytes = encodeChatColours(sample());
    // Each colour takes two bytes, low first: the five speech colours, then the five emote ones,
    // 20 bytes in all (0x0203 becomes 03 02).
    const std::array<uint8_t, 20> expected = {0x01, 0x00, 0x03, 0x02, 0x05, 0x04, 0x07, 0x06, 0xFF, 0xFF,
                                              0x34, 0x12, 0x00, 0x00, 0x05, 0x00, 0x06, 0x00, 0x00, 0x80};
    EXPECT_EQ(bytes, expected);
    ChatColours back;
    EXPECT_EQ(parseChatColours(bytes, back), CharDataStatus::Loaded);
    EXPECT_EQ(back, sample());
}

// With no file, reading reports Missing and fills every slot of both lists with 2.
TEST(CharData, MissingFileLeavesTwo) {
    test::TempDir dir;
    ChatColours c;
    EXPECT_EQ(readChatColours(dir.path(), c), CharDataStatus::Missing);
    for (size_t i = 0; i < kCharacterSlots; ++i) {
        EXPECT_EQ(c.speech[i], 2);
        EXPECT_EQ(c.emote[i], 2);
    }
}

// 19 bytes, one short of a full file, give Invalid and leave the default-constructed colours as
// they were.
TEST(CharData, ShortFileChangesNothing) {
    test::TempDir dir;
    dir.write("chardata.kdt", std::string(19, '\x07'));
    ChatColours c;
    EXPECT_EQ(readChatColours(dir.path(), c), CharDataStatus::Invalid);
    EXPECT_EQ(c, ChatColours{});
}

TEST(CharData, WriteThenReadAndExtraBytesIgnored) {
    test::TempDir dir;
    ASSERT_TRUE(writeChatColours(dir.path(), sample()));
    // The write leaves exactly kCharDataBytes and no other file in the folder.
    EXPECT_EQ(dir.read("chardata.kdt").size(), kCharDataBytes);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"chardata.kdt"});
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() / "chardata.kdt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);  // not secret: readable like the other game files
    // Appending "tail" checks that reading takes the first kCharDataBytes and ignores the rest.
    dir.write("chardata.kdt", dir.read("chardata.kdt") + "tail");
    ChatColours c;
    EXPECT_EQ(readChatColours(dir.path(), c), CharDataStatus::Loaded);
    EXPECT_EQ(c, sample());
}

TEST(CharData, UnwritableTargetReported) {
    test::TempDir dir;
    EXPECT_FALSE(writeChatColours(dir.path() / "no-such-dir", sample()));
}

}  // namespace
}  // namespace ks
