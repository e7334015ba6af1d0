// The ignore list file and the friend and permit lists from the server.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speech/friend_lists.h"
#include "speech/user_lists.h"
#include "temp_dir.h"

namespace ks::speech {
namespace {

// Builds one ignore-file record of kRecordSize bytes. The name fills the first 30 bytes, is cut at
// 30 and is padded with zeros. The serial follows at offset 30, low byte first.
std::string record(const std::string& name, Serial serial) {
    std::string r(CIgnoreList::kRecordSize, '\0');
    r.replace(0, std::min(name.size(), size_t(30)), name.substr(0, 30));
    // For example, 0x01020304 is stored as bytes 04 03 02 01.
    for (int i = 0; i < 4; ++i) r[30 + size_t(i)] = char(uint8_t(serial >> (8 * i)));
    return r;
}

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(IgnoreList, RecordsFromFileBytes) {
    const struct {
        std::string bytes;
        std::vector<IgnoreEntry> expect;
    } cases[] = {
        {"", {}},
        {record("Bob", 0x42), {{"Bob", 0x42}}},
        {record("Bob", 0x42) + record("Ann", 0x01020304), {{"Bob", 0x42}, {"Ann", 0x01020304}}},
        {record("Bob", 0x42) + std::string(20, 'x'), {{"Bob", 0x42}}},  // a partial record is dropped
        {record(std::string(30, 'n'), 7), {{std::string(29, 'n'), 7}}},  // no terminator: 29 characters
    };
    // Each case goes through parse. An empty file gives no entries. A trailing partial record is
    // dropped. A name that fills all 30 bytes with no zero comes back as 29 characters.
    for (const auto& c : cases) EXPECT_EQ(CIgnoreList::parse(bytesOf(c.bytes)), c.expect);

    // 25 records, named p0 to p24, with serials 0 to 24.
    std::string many;
    for (int i = 0; i < 25; ++i) many += record("p" + std::to_string(i), Serial(i));
    std::vector<IgnoreEntry> capped = CIgnoreList::parse(bytesOf(many));
    // parse stops at kMaxListEntries. With the last entry kept being "p19", the first 20 records
    // in file order are kept and the rest are dropped.
    ASSERT_EQ(capped.size(), kMaxListEntries);
    EXPECT_EQ(capped.back().name, "p19");
}

TEST(IgnoreList, CreatedEmptySavedAndLoadedBack) {
    test::TempDir dir;
    CIgnoreList list;
    // Loading a file that does not exist still succeeds, and it creates the file empty.
    ASSERT_TRUE(list.load(dir.path() / "ignore.lst"));
    EXPECT_TRUE(dir.exists("ignore.lst"));
    EXPECT_EQ(dir.read("ignore.lst"), "");
    ASSERT_TRUE(list.add("Bob", 0x42));
    // A 40-character name is accepted here and is cut to 29 characters on save, as checked below.
    ASSERT_TRUE(list.add(std::string(40, 'L'), 0x43));
    EXPECT_TRUE(list.isIgnored(0x42));
    EXPECT_FALSE(list.isIgnored(0x44));
    ASSERT_TRUE(list.save(dir.path() / "ignore.lst"));
    // Records are saved in the order they were added. Each name is cut to 29 characters, so every
    // record keeps at least one zero byte after the name.
    EXPECT_EQ(dir.read("ignore.lst"), record("Bob", 0x42) + record(std::string(29, 'L'), 0x43));
    CIgnoreList again;
    ASSERT_TRUE(again.load(dir.path() / "ignore.lst"));
    EXPECT_EQ(again.entries(), list.entries());
    // The add results are not checked. Adding stops at kMaxListEntries, so only some of these 30
    // entries get in.
    for (int i = 0; i < 30; ++i) again.add("x", Serial(100 + i));
    EXPECT_EQ(again.entries().size(), kMaxListEntries);
    // remove goes by serial, not by name.
    again.remove(0x42);
    EXPECT_FALSE(again.isIgnored(0x42));
}

// A 0x69 or 0x6A message from its body.
std::vector<uint8_t> message(uint8_t id, std::vector<uint8_t> body, bool variable = true) {
    // The id comes first. Variable messages then reserve two length bytes, which are filled in
    // once the body is appended.
    std::vector<uint8_t> m = {id};
    if (variable) m.push_back(0), m.push_back(0);
    m.insert(m.end(), body.begin(), body.end());
    // The length is big-endian and counts the whole message, id and length bytes included. A
    // two-byte body gives 69 00 05 00 00, which matches the request checked at the end of this
    // file.
    if (variable) m[1] = uint8_t(m.size() >> 8), m[2] = uint8_t(m.size());
    return m;
}

// Appends a zero-terminated name and then the serial, high byte first. This is the reverse of the
// byte order in the ignore file.
void named(std::vector<uint8_t>& body, const std::string& name, Serial s) {
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
    for (int i = 3; i >= 0; --i) body.push_back(uint8_t(s >> (8 * i)));
}

class FriendListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Captures the system text lines so that online and offline notices can be compared.
        lists.systemText = [this](const std::string& t) { lines.push_back(t); };
    }
    // The reader covers the whole message, id included. A first byte of 0x69 goes to onLists;
    // anything else goes to onFriendOnline.
    void run(const std::vector<uint8_t>& m) {
        ByteReader r(m.data(), m.size());
        if (m[0] == 0x69) lists.onLists(r);
        else lists.onFriendOnline(r);
    }
    void friends(int count) {
        // Subcommand 2 is the friends list. Its count byte is followed by named records whose
        // serials are 0x100 plus the index.
        std::vector<uint8_t> body = {2, uint8_t(count)};
        for (int i = 0; i < count; ++i) named(body, "friend" + std::to_string(i), Serial(0x100 + i));
        run(message(0x69, body));
    }
    CFriendLists lists;
    std::vector<std::string> lines;
};

TEST_F(FriendListsTest, ListsReplacedFromTheServer) {
    // After subcommand 0 the lists report pending. The permits list (subcommand 1) that follows
    // clears it.
    run(message(0x69, {0, 0}));
    EXPECT_TRUE(lists.pending());
    std::vector<uint8_t> permits = {1, 2};
    named(permits, "Ann", 1);
    named(permits, "Bob", 2);
    run(message(0x69, permits));
    EXPECT_FALSE(lists.pending());
    EXPECT_EQ(lists.permits(), (std::vector<PermitRecord>{{"Ann", 1}, {"Bob", 2}}));

    friends(4);
    // Subcommand 3 carries a count and then one acceptance flag per friend, in list order.
    run(message(0x69, {3, 4, 1, 0, 1, 1}));
    ASSERT_EQ(lists.friends().size(), 4u);
    EXPECT_TRUE(lists.friends()[0].accepted);
    EXPECT_FALSE(lists.friends()[1].accepted);
    // A friend that is not accepted gets hue 0x21. An accepted friend that is offline gets 0x386.
    // An online friend also gets 0x21, as the next test shows.
    EXPECT_EQ(CFriendLists::lineHue(lists.friends()[1]), 0x21);
    EXPECT_EQ(CFriendLists::lineHue(lists.friends()[2]), 0x386);
}

TEST_F(FriendListsTest, OnlineChangesNameTheFriend) {
    friends(4);
    // The online message is fixed-length: a friend index, then a flag where 1 means online and 0
    // means offline.
    run(message(0x6A, {3, 1}, false));
    run(message(0x6A, {0, 0}, false));
    run(message(0x6A, {4, 1}, false));    // no fifth friend: ignored
    // Index 255 is out of range like index 4, so it adds no line either.
    run(message(0x6A, {255, 1}, false));
    EXPECT_EQ(lines, (std::vector<std::string>{"friend3 is now online.", "friend0 is now offline."}));
    EXPECT_TRUE(lists.friends()[3].online);
    EXPECT_EQ(CFriendLists::lineHue(lists.friends()[3]), 0x21);
}

TEST_F(FriendListsTest, HostileListsAreCappedAndCut) {
    // 30 friends are sent, but only kMaxEntries are stored.
    friends(30);
    EXPECT_EQ(lists.friends().size(), CFriendLists::kMaxEntries);

    std::vector<uint8_t> body = {2, 3};
    named(body, std::string(50, 'n'), 9);
    named(body, "whole", 10);
    // The third record ends inside its serial. Only complete records are kept, and they replace
    // the 20 stored before.
    body.insert(body.end(), {'c', 'u', 't', 0, 0});  // the third ends inside its serial
    run(message(0x69, body));
    ASSERT_EQ(lists.friends().size(), 2u);
    EXPECT_EQ(lists.friends()[0].name, std::string(29, 'n'));
    EXPECT_EQ(lists.friends()[1].serial, 10u);

    // The message claims 200 flags, but only one follows. That flag is applied to the first
    // friend, and the second friend keeps its not-accepted state.
    run(message(0x69, {3, 200, 1}));  // more bytes claimed than sent or friends known
    EXPECT_TRUE(lists.friends()[0].accepted);
    EXPECT_FALSE(lists.friends()[1].accepted);
}

TEST(FriendListsMessages, RequestAndListsSentBack) {
    CFriendLists lists;
    auto req = CFriendLists::requestMessage();
    // The request is subcommand 0 with a zero byte, 5 bytes in all.
    EXPECT_EQ(std::vector<uint8_t>(req.bytes().begin(), req.bytes().end()), (std::vector<uint8_t>{0x69, 0, 5, 0, 0}));
    lists.permits().push_back({"Ann", 0x01020304});
    auto p = lists.permitsMessage();
    EXPECT_EQ(std::vector<uint8_t>(p.bytes().begin(), p.bytes().end()),
              (std::vector<uint8_t>{0x69, 0, 13, 1, 1, 'A', 'n', 'n', 0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace ks::speech
