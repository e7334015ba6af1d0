// Texts over heads in the world as the client draws them: two people talking
// (one of them three times, the oldest line stacked highest), the player's own
// line and the system lines at the bottom left, all received as speech (0x1C)
// from the local server.
#include "common/bytes.h"
#include "ui/text_gump.h"
#include "world_golden_fixture.h"

namespace ks::test {
namespace {

std::vector<uint8_t> speech(Serial serial, uint8_t mode, Hue hue, const std::string& name, const std::string& text) {
    ByteWriter w;
    w.u8(0x1C);
    w.u16be(0);
    w.u32be(serial);
    w.u16be(0);
    w.u8(mode);
    w.u16be(hue);
    w.u16be(3);
    w.fixedString(name, 30);
    for (char c : text) w.u8(uint8_t(c));
    w.u8(0);
    std::vector<uint8_t> b = w.data();
    b[1] = uint8_t(b.size() >> 8);
    b[2] = uint8_t(b.size());
    return b;
}

class BarkGoldenTest : public WorldGoldenTest {};

TEST_F(BarkGoldenTest, AChainOfTextsOverHeads) {
    const int px = L::kHouseLotX, py = L::kHouseLotY;
    teleport(px, py, 0);
    settle();
    app->world().texts().barks().destroyAll();  // the start-up lines
    const Serial mira = 0x7101, tobin = 0x7102;
    server->sendToAll(server::mobileWithEquipment(mira, T::kBodyMale, uint16_t(px - 4), uint16_t(py + 4), 0, 3,
                                                  0x3EB, 0, {{0x40007101, T::kShirt, T::kLayerShirt, 0x59}}));
    server->sendToAll(server::mobileWithEquipment(tobin, T::kBodyMale, uint16_t(px + 2), uint16_t(py - 3), 0, 5,
                                                  0x3EB, 0, {{0x40007102, T::kTunic, T::kLayerChest, 0x2A}}));
    ASSERT_TRUE(runUntil([&] { return app->world().world().find(tobin) != nullptr; }));
    const Serial player = app->world().world().player().serial;
    server->sendToAll(speech(mira, 0, 0x35, "Mira", "Good morrow, traveller!"));
    server->sendToAll(speech(mira, 0, 0x35, "Mira",
                             "The road north is closed until the bridge is mended, so take the ferry at the "
                             "river mouth instead."));
    server->sendToAll(speech(tobin, 0, 0x59, "Tobin", "Fresh bread! Two coins a loaf."));
    server->sendToAll(speech(mira, 2, 0x35, "Mira", "*waves*"));
    server->sendToAll(speech(player, 0, 0x3B2, "You", "Thank you, I will."));
    server->sendToAll(speech(kNoSerial, 1, 0x22, "", "The ferry leaves at dusk."));
    ASSERT_TRUE(runUntil([&] { return app->gumps().slot(ui::GumpSlot::SystemText) != nullptr; }));
    EXPECT_NE(app->world().texts().barks().newest(mira), nullptr);
    EXPECT_TRUE(frameMatches("texts_over_heads"));
    const auto& entries = app->textJournal().entries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].text, "You: Thank you, I will.");
    EXPECT_EQ(entries.back().text, "[System]: The ferry leaves at dusk.");
}

// The journal window over the world, opened by its gump id after the same
// conversation: the newest entries at its bottom, long ones wrapped and
// indented.
TEST_F(BarkGoldenTest, TheJournalWindow) {
    settle();
    const Serial player = app->world().world().player().serial;
    server->sendToAll(speech(player, 0, 0x3B2, "You", "Where does the ferry leave from?"));
    server->sendToAll(speech(kNoSerial, 1, 0x22, "", "The ferry leaves at dusk from the river mouth, south of the "
                                                     "old mill; bring two coins for the crossing."));
    server->sendToAll(speech(player, 0, 0x3B2, "You", "Thank you!"));
    ASSERT_TRUE(runUntil([&] { return app->textJournal().entries().back().text == "You: Thank you!"; }));
    ui::CGump* journal = app->gumps().OpenGump(kNoSerial, ui::kTextGumpId);
    ASSERT_NE(journal, nullptr);
    ASSERT_TRUE(journal->IsText());
    app->gumps().MoveBy(journal, 20, 240, true);
    EXPECT_TRUE(frameMatches("journal_window"));
}

}  // namespace
}  // namespace ks::test
