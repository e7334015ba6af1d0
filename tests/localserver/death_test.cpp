// A player's death and resurrection in the game world, without sockets.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "common/bytes.h"
#include "game_world.h"
#include "net/builders.h"
#include "net/message_ids.h"
#include "worldbuilder/tile_ids.h"

namespace ks::server {
namespace {

namespace T = wb::tiles;

// One outgoing message caught by the world's send callback, with the session it was for; the tests
// read the message id from bytes[0].
struct Sent {
    int session;
    std::vector<uint8_t> bytes;
};

// Session 1 enters as kTam and session 2 as kLia. Every request in these tests comes from session
// 1, so Tam is always the one who dies.
constexpr Serial kTam = 0x100, kLia = 0x101;

class Death : public ::testing::Test {
public:  // the cases reach in
    // Both players enter before known is filled, so every item that exists at the start, worn
    // clothes included, is left out of corpses(). sent is cleared last, so each case sees only the
    // traffic its own steps cause.
    void SetUp() override {
        WorldTerrain flat;
        std::string error;
        ASSERT_TRUE(loadTerrain("", flat, error));
        world = std::make_unique<GameWorld>(std::move(flat),
                                            [this](int s, const std::vector<uint8_t>& b) { sent.push_back({s, b}); });
        world->setWanderInterval(0);
        world->setShowInterval(0);
        world->enter(1, kTam, "Tam", 0);
        world->enter(2, kLia, "Lia", 1);
        for (const ItemView& i : world->items()) known.insert(i.serial);
        sent.clear();
    }
    // Speech always comes from session 1. The tests use the words die and resurrect in it as
    // commands.
    void say(const char* text) { send(buildSpeak(0, 0, 3, text)); }
    void send(const CMessage& m) { world->handle(1, {m.bytes().begin(), m.bytes().end()}); }

    // Speech echoes are dropped, so the die command's own echo does not change checks such as
    // ids.front() being the fall animation.
    std::vector<uint8_t> idsFor(int session) const {
        std::vector<uint8_t> ids;
        for (const Sent& s : sent)
            if (s.session == session && s.bytes[0] != msg::SpeechMessage) ids.push_back(s.bytes[0]);
        return ids;
    }
    // The pointer goes into sent, so it is invalid after sent.clear() or any later push.
    const std::vector<uint8_t>* firstOf(int session, uint8_t id) const {
        for (const Sent& s : sent)
            if (s.session == session && s.bytes[0] == id) return &s.bytes;
        return nullptr;
    }
    // The body a player update (0x20) or mobile message (0x78) names.
    static Graphic bodyIn(const std::vector<uint8_t>& b) {
        ByteReader r(b.data(), b.size());
        // Skips 5 bytes for a player update and 7 for a mobile message, then reads the body
        // big-endian.
        r.skip(b[0] == msg::PlayerUpdate ? 5 : 7);
        return r.u16be();
    }
    // A corpse is any item with the corpse graphic whose serial was not there at setup.
    std::vector<ItemView> corpses() const {
        std::vector<ItemView> out;
        for (const ItemView& i : world->items())
            if (i.graphic == T::kCorpse && !known.count(i.serial)) out.push_back(i);
        return out;
    }
    // Layer 0 entries are left out, and the list is sorted, so the worn layers of two holders can
    // be joined and compared with plain vector equality.
    std::vector<uint8_t> layersOn(Serial holder) const {
        std::vector<uint8_t> layers;
        for (const ItemView& i : world->items())
            if (i.parent == holder && i.layer != 0) layers.push_back(i.layer);
        std::sort(layers.begin(), layers.end());
        return layers;
    }

    std::vector<Sent> sent;
    std::unique_ptr<GameWorld> world;
    std::set<Serial> known;  // the items before anyone died
};

// Death splits Tam's worn layers between the ghost and the corpse without losing or copying any.
// The joined, sorted layers of both must equal the layers worn before.
TEST_F(Death, DieLeavesAGhostBesideACorpseWithItsClothes) {
    std::vector<uint8_t> dressed = layersOn(kTam);
    say("die");

    ASSERT_EQ(corpses().size(), 1u);
    ItemView corpse = corpses()[0];
    EXPECT_EQ(corpse.amount, T::kBodyMale);  // a corpse's amount is the body
    EXPECT_EQ(layersOn(kTam), (std::vector<uint8_t>{T::kLayerHair, T::kLayerBackpack}));  // what stays on a ghost
    std::vector<uint8_t> both = layersOn(kTam);
    for (uint8_t l : layersOn(corpse.serial)) both.push_back(l);
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, dressed);

    // The dying player: the fall, the corpse, the ghost body, the death state last.
    std::vector<uint8_t> ids = idsFor(1);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), msg::MobileAnimation);
    EXPECT_EQ(ids.back(), msg::DeathState);
    // The death state's second byte is 0 on dying. The resurrection checks expect 1.
    EXPECT_EQ(firstOf(1, msg::DeathState)->at(1), 0);
    ASSERT_TRUE(firstOf(1, msg::PlayerUpdate));
    EXPECT_EQ(bodyIn(*firstOf(1, msg::PlayerUpdate)), T::kBodyGhostMale);
    // Someone near sees the corpse and the ghost, and is not told it died.
    ASSERT_TRUE(firstOf(2, msg::ObjectUpdate));
    ASSERT_TRUE(firstOf(2, msg::MobileWithEquipment));
    EXPECT_EQ(bodyIn(*firstOf(2, msg::MobileWithEquipment)), T::kBodyGhostMale);
    EXPECT_EQ(firstOf(2, msg::DeathState), nullptr);

    // A second die while dead must send nothing to Tam and must add no new corpse.
    sent.clear();
    say("die");  // already dead
    EXPECT_EQ(idsFor(1), std::vector<uint8_t>{});
    EXPECT_EQ(corpses().size(), 1u);
}

// Both cases run in turn on one fixture, so the second starts from the player the first brought
// back. For that reason dressed is read again at the start of each round.
TEST_F(Death, ResurrectionBringsThePlayerBackDressed) {
    struct Case {
        const char* how;
        std::function<void(Death&)> resurrect;
    };
    const Case cases[] = {
        {"said", [](Death& t) { t.say("resurrect"); }},
        {"death menu", [](Death& t) { t.send(buildDeathMenuChoice(1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::vector<uint8_t> dressed = layersOn(kTam);
        say("die");
        Serial corpse = corpses().at(0).serial;
        sent.clear();
        send(buildDeathMenuChoice(0));  // a ghost's choice before war mode: nothing happens
        EXPECT_EQ(idsFor(1), std::vector<uint8_t>{});

        c.resurrect(*this);
        EXPECT_TRUE(corpses().empty());
        EXPECT_EQ(layersOn(kTam), dressed);
        ASSERT_TRUE(firstOf(1, msg::DeleteObject));
        EXPECT_EQ(firstOf(1, msg::DeathState)->at(1), 1);
        EXPECT_EQ(bodyIn(*firstOf(1, msg::PlayerUpdate)), T::kBodyMale);
        ASSERT_TRUE(firstOf(2, msg::MobileWithEquipment));
        EXPECT_EQ(bodyIn(*firstOf(2, msg::MobileWithEquipment)), T::kBodyMale);
        // Lia's delete message holds the corpse's serial in the four bytes after the id.
        ByteReader r(firstOf(2, msg::DeleteObject)->data() + 1, 4);
        EXPECT_EQ(r.u32be(), corpse);

        sent.clear();
        say("resurrect");  // alive: nothing to do
        EXPECT_EQ(idsFor(1), std::vector<uint8_t>{});
    }
}

TEST_F(Death, AGhostWhoLeavesTakesItsCorpse) {
    say("die");
    ASSERT_EQ(corpses().size(), 1u);
    sent.clear();
    // Leaving while a ghost removes the corpse from the world, and Lia is sent a delete.
    world->leave(1);
    EXPECT_TRUE(corpses().empty());
    EXPECT_TRUE(firstOf(2, msg::DeleteObject));
}

}  // namespace
}  // namespace ks::server
