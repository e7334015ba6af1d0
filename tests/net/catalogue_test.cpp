/*
 * Checks the message table and the outgoing builders against each other. Lengths are tested for
 * well-known ids, and each builder's output must either equal its id's fixed length or carry its
 * own big-endian total length. Field layouts are checked for two builders, and messages past the
 * 16-bit length field must fail both to build and to send. Received bytes must be split by the
 * same table, with each message handed to the handler registered for its id.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "net/builders.h"
#include "net/connection.h"
#include "net/message_ids.h"
#include "peer.h"

namespace ks {
namespace {

TEST(MessageTable, LengthsOfWellKnownIds) {
    struct Case {
        uint8_t id;
        uint16_t length;  // kVariableLength for variable ones
    };
    const Case cases[] = {{0x00, 98},  {0x03, kVariableLength}, {0x0B, 266}, {0x1B, 37},  {0x33, 2},
                          {0x35, 653}, {0x44, 713},             {0x55, 1},   {0x80, 62},  {0x81, kVariableLength},
                          {0x8C, 11},  {0x9B, 2},               {0x9C, 53},  {0x9D, 51},  {0x5D, 73}};
    for (const Case& c : cases) {
        if (c.length == kVariableLength)
            EXPECT_TRUE(isVariableLength(c.id)) << int(c.id);
        else
            EXPECT_EQ(fixedLength(c.id), c.length) << int(c.id);
    }
    EXPECT_FALSE(isKnownMessageId(0x9E));
    int variable = 0;
    // Variable entries carry kVariableLength as a flag bit, so masking each entry counts them; the
    // table has 48.
    for (uint16_t e : kMessageLengths) variable += (e & kVariableLength) ? 1 : 0;
    EXPECT_EQ(variable, 48);
}

TEST(Builders, EveryOutgoingMessageMatchesTheTable) {
    const uint8_t style[3] = {1, 2, 3};
    const uint16_t answers[4] = {1, 2, 3, 4};
    const std::vector<std::string> lines = {"one", "two"};
    const std::vector<BuyEntry> buys = {{0x1A, 0x40000001, 2}};
    const std::vector<FriendEntry> friends = {{"Ida", 5}};
    CreateCharacterChoices create;
    create.name = "Tam";
    // The list holds one builder per outgoing id, and the set of ids collected from it must reach
    // 36 distinct values.
    const std::vector<CMessage> all = {
        buildCreateCharacter(create, 1),
        buildLeaveCharacterList(),
        buildWalkRequest(2, 9),
        buildSpeak(0, 0x3B2, 3, "hello"),
        buildAttackRequest(7),
        buildUseObject(0x40000001),
        buildPickUpItem(0x40000001, 5),
        buildDropItem(0x40000001, 10, 20, 0, 0xFFFFFFFF),
        buildLookAtObject(7),
        buildTextCommand(0x24, "21 0"),
        buildEquipRequest(0x40000001, 2, 7),
        buildResyncRequest(),
        buildDeathMenuChoice(1),
        buildQueryRequest(4, 7),
        buildFollowRequest(1, 7),
        buildBuyItems(9, buys),
        buildVersionRequest(1, 2),
        buildMapPinEdit(0x40000003, 1, 0, 100, 200),
        buildPlayCharacter("Tam", "", 0, 1),
        buildBookPageRequest(0x40000004, 1, false, {}),
        buildFriendListsUpdate(2, friends),
        buildTargetResponse(0, 1, 7, 1, 2, -3, 0x0EED),
        buildTradeAction(1, 2, 3, 4),
        buildBulletinBoardRequest(3, 0x40000005, 0x40000006),
        buildWarModeRequest(1, style),
        buildKeepAlive(),
        buildRenameMobile(7, "Rex"),
        buildQuestionMenuResponse(9, answers),
        buildAccountLogin("a", "b", 0),
        buildDeleteCharacter("pw", 1, 1),
        buildChangeCharacterPassword("old", "new", 1, 1),
        buildGameServerLogin(),
        buildBookHeaderUpdate(0x40000004, "Title", "Author"),
        buildHuePickerResponse(0x40000007, 1, 0x21),
        buildNameRequest(7),
        buildHelpRequest(),
    };
    std::set<uint8_t> ids;
    for (const CMessage& m : all) {
        SCOPED_TRACE(int(m.id()));
        ids.insert(m.id());
        ASSERT_TRUE(m.ok());
        if (isVariableLength(m.id())) {
            ASSERT_GE(m.size(), 3u);
            // A variable message stores its total size high byte first in bytes 1 and 2: a
            // 300-byte message would hold 0x01, 0x2C.
            EXPECT_EQ((size_t(m.bytes()[1]) << 8 | m.bytes()[2]), m.size());
        } else {
            EXPECT_EQ(m.size(), fixedLength(m.id()));
        }
    }
    EXPECT_EQ(ids.size(), 36u);
    // These two variable messages with text lines are checked only for being built.
    EXPECT_TRUE(buildBulletinBoardPost(1, 0, "subject", lines).ok());
    EXPECT_TRUE(buildBookPageRequest(1, 2, true, lines).ok());
}

TEST(Builders, FieldsAreBigEndianAndTextsZeroTerminated) {
    CMessage m = buildPlayCharacter(std::string(40, 'n'), "pw", 3, 0x7F000001);
    ByteReader r(m.bytes());
    EXPECT_EQ(r.u8(), 0x5D);
    EXPECT_EQ(r.u32be(), 0xEDEDEDEDu);
    EXPECT_EQ(r.fixedString(30), std::string(29, 'n'));  // cut so its zero fits
    EXPECT_EQ(r.fixedString(30), "pw");
    EXPECT_EQ(r.u32be(), 3u);
    EXPECT_EQ(r.u32be(), 0x7F000001u);
    EXPECT_TRUE(r.ok());

    CMessage c = buildCreateCharacter([] {
        CreateCharacterChoices ch;
        ch.skinHue = 0x3EA;
        ch.townIndex = 2;
        return ch;
    }(), 0);
    // Worked number: skin hue 0x3EA plus one is 0x3EB, written at offset 80 high byte first; the
    // town index is a single byte at offset 88.
    EXPECT_EQ(c.bytes()[80], 0x03);  // skin hue + 1, big-endian
    EXPECT_EQ(c.bytes()[81], 0xEB);
    EXPECT_EQ(c.bytes()[88], 2);
}

TEST(Builders, VariableMessageLongerThanTheLengthFieldIsNeverBuilt) {
    // 70000 characters exceed the 65535 a 16-bit length can hold, so the build fails, while 65000
    // fits.
    EXPECT_FALSE(buildSpeak(0, 0, 3, std::string(70000, 'x')).ok());
    EXPECT_TRUE(buildSpeak(0, 0, 3, std::string(65000, 'x')).ok());
    std::vector<std::string> many(2000, std::string(40, 'l'));
    // 2000 lines of 40 characters come to at least 80000 bytes, too many for one message.
    EXPECT_FALSE(buildBookPageRequest(1, 1, true, many).ok());
    CNetInfo info(1);
    CDispatcher d;
    CConnection c(info, d, true);
    // A message that failed to build is refused by sendMessage, and nothing is counted as sent.
    EXPECT_FALSE(c.sendMessage(buildSpeak(0, 0, 3, std::string(70000, 'x'))));
    EXPECT_EQ(c.sendCount(), 0u);
}

TEST(Dispatcher, EveryIdReachesItsOwnSlot) {
    CNetInfo info(1);
    CDispatcher d;
    CConnection c(info, d, true);
    std::vector<std::pair<int, size_t>> calls;
    // The Hold id is skipped both when handlers are registered and when messages are sent.
    for (int id = 0; id <= kLastMessageId; ++id)
        if (id != msg::Hold)
            d.setHandler(uint8_t(id), [&calls, id](ByteReader& r) { calls.push_back({id, r.size()}); });
    for (int id = 0; id <= kLastMessageId; ++id) {
        if (id == msg::Hold) continue;
        calls.clear();
        // Variable ids get a length of 3 + id, so every message size differs and the size each
        // handler sees shows where the stream was cut.
        size_t length = isVariableLength(uint8_t(id)) ? 3 + size_t(id) : fixedLength(uint8_t(id));
        std::vector<uint8_t> m = test::makeMessage(uint8_t(id), length);
        c.receivePlain(m);
        ASSERT_EQ(calls.size(), 1u) << id;
        EXPECT_EQ(calls[0].first, id);
        EXPECT_EQ(calls[0].second, length);
        EXPECT_EQ(d.lastId(), id);
    }
}

TEST(Dispatcher, UnregisteredIdsAreCutAndIgnored) {
    CNetInfo info(1);
    CDispatcher d;
    CConnection c(info, d, true);
    int seen = 0;
    d.setHandler(0x29, [&](ByteReader&) { ++seen; });
    // 0x0E and 0x10 have no handler, yet they are cut at 300 and 215 bytes, so both single-byte
    // 0x29 messages after them still reach their handler.
    std::vector<uint8_t> stream =
        test::concat({test::makeMessage(0x0E, 300), {0x29}, test::makeMessage(0x10, 215), {0x29}});
    c.receivePlain(stream);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(c.receivedCount(), 0u);
}

}  // namespace
}  // namespace ks
