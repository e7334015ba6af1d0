// The game world's answers to requests, without sockets: numbering, hostile
// messages, wandering.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "common/bytes.h"
#include "game_world.h"
#include "net/builders.h"
#include "net/message_ids.h"
#include "net/message_table.h"
#include "worldbuilder/sound_ids.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/world_layout.h"

namespace ks::server {
namespace {

namespace L = wb::layout;

struct Sent {
    int session;
    std::vector<uint8_t> bytes;
};

class Rules : public ::testing::Test {
protected:
    Rules() {
        WorldTerrain flat;
        std::string error;
        EXPECT_TRUE(loadTerrain("", flat, error));
        world = std::make_unique<GameWorld>(std::move(flat),
                                            [this](int s, const std::vector<uint8_t>& b) { sent.push_back({s, b}); });
        world->setWanderInterval(0);
        world->enter(1, 0x100, "Tam", 0);
        sent.clear();
    }
    std::vector<uint8_t> bytes(const CMessage& m) { return {m.bytes().begin(), m.bytes().end()}; }
    uint8_t lastId() const { return sent.empty() ? 0 : sent.back().bytes[0]; }

    std::vector<Sent> sent;
    std::unique_ptr<GameWorld> world;
};

// Ground falling 20 to the east across one cell, and a table standing 20
// above the foot of the slope.
constexpr int kSlopeX = 3000, kSlopeY = 3000;
constexpr uint16_t kSlopeLand = 0x10, kTable = 0x100;

class SlopeTiles : public world::TileInfoSource {
public:
    world::StaticTileInfo staticTile(uint16_t g) const override {
        world::StaticTileInfo t;
        if (g == kTable) t.flags = world::TileFlag::Surface, t.height = 4;
        return t;
    }
    world::LandTileInfo landTile(uint16_t g) const override { return {0, uint16_t(g == kSlopeLand ? 1 : 0)}; }
    std::string staticName(uint16_t) const override { return {}; }
};

class SlopeMap : public world::MapSource {
public:
    world::LandCellInfo land(int x, int y) const override {
        bool high = x == kSlopeX && (y == kSlopeY || y == kSlopeY + 1);
        return {kSlopeLand, int8_t(high ? 20 : 0)};
    }
    size_t statics(int x, int y, size_t start, world::StaticInfo* out, size_t max) const override {
        if (x != kSlopeX + 1 || y != kSlopeY || start > 0 || max == 0) return 0;
        out[0] = {kTable, 20, 0};
        return 1;
    }
};

TEST(RulesOnTerrain, ThePlayersOwnStandInNeverBlocksItsStep) {
    WorldTerrain terrain;
    terrain.tiles = std::make_unique<SlopeTiles>();
    terrain.map = std::make_unique<SlopeMap>();
    std::vector<Sent> sent;
    GameWorld world(std::move(terrain), [&](int s, const std::vector<uint8_t>& b) { sent.push_back({s, b}); });
    world.setWanderInterval(0);
    world.enter(1, 0x100, "Tam", 0);
    world.teleport(kSlopeX, kSlopeY, 10);
    for (uint8_t sequence : {0, 1}) {  // a turn to the east, then the step down
        sent.clear();
        CMessage request = buildWalkRequest(East, sequence);
        ASSERT_TRUE(world.handle(1, {request.bytes().begin(), request.bytes().end()}));
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().bytes[0], msg::WalkAcknowledged) << int(sequence);
    }
    EXPECT_EQ(world.player(1)->x, kSlopeX + 1);
    EXPECT_EQ(world.player(1)->z, 0);
}

TEST_F(Rules, NumberingSkipsZeroAfterTheFirstRound) {
    // Turn east, then walk; after 255 the client numbers on from 1.
    for (int i = 0; i < 300; ++i) {
        uint8_t expected = world->player(1)->expectedSequence;
        ASSERT_TRUE(world->handle(1, bytes(buildWalkRequest(i % 2 ? East : West, expected))));
        ASSERT_EQ(lastId(), msg::WalkAcknowledged) << i;
        EXPECT_EQ(sent.back().bytes[1], expected);
        uint8_t next = world->player(1)->expectedSequence;
        EXPECT_EQ(next, expected == 255 ? 1 : expected + 1);
    }
}

TEST_F(Rules, HostileOrForeignMessagesAreIgnored) {
    const std::vector<std::vector<uint8_t>> bad = {
        {msg::WalkRequest},                              // cut short
        {msg::UseObject, 0x40},                          // cut short
        {msg::Speak, 0, 8, 0, 0, 0, 0, 'h', 'i'},        // no terminator
        {msg::Speak, 0, 5, 0, 0},                        // nothing but the header
        {msg::LookAtObject, 0x40, 0},                    // cut short
        {msg::PickUpItem, 0x40, 0, 0, 1, 0},             // cut short
        {msg::DropItem, 0x40, 0, 0, 1, 0, 1, 0, 1, 0},   // no target
        {msg::EquipRequest, 0x40, 0, 0, 1, 5},           // no mobile
        {msg::QueryRequest, 0xED, 0xED, 0xED, 0xED, 4},  // no serial
        {msg::TargetResponse, 0, 0, 0, 0, 1},            // cut short
        {},
    };
    for (const auto& m : bad) world->handle(1, m);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(world->requests().empty());
    EXPECT_TRUE(world->targetAnswers().empty());
    // Only players in the world are answered.
    EXPECT_FALSE(world->handle(2, bytes(buildWalkRequest(South, 0))));
    EXPECT_FALSE(world->handle(1, bytes(buildKeepAlive())));
    EXPECT_TRUE(sent.empty());
    // A speech as long as the limit is still echoed, a longer one is not.
    world->handle(1, bytes(buildSpeak(0, 0, 3, std::string(512, 'a'))));
    EXPECT_EQ(lastId(), msg::SpeechMessage);
    sent.clear();
    world->handle(1, bytes(buildSpeak(0, 0, 3, std::string(513, 'a'))));
    EXPECT_TRUE(sent.empty());
}

TEST_F(Rules, MobilesWanderNearHomeAndNeverOntoAPlayer) {
    auto home = world->mobiles();
    // Put the player right beside the cat so it has a cell it must not take.
    world->teleport(uint16_t(home[3].x + 1), home[3].y, 0);
    PlayerView p = *world->player(1);
    for (int i = 0; i < 300; ++i) {
        world->wander();
        for (size_t m = 0; m < home.size(); ++m) {
            MobileView now = world->mobiles()[m];
            ASSERT_LE(std::max(std::abs(now.x - home[m].x), std::abs(now.y - home[m].y)), 4);
            ASSERT_FALSE(now.x == p.x && now.y == p.y);
        }
    }
    size_t moves = 0;
    for (const Sent& s : sent) moves += s.bytes[0] == msg::MobileMoved;
    EXPECT_GT(moves, 300u);
}

// The serials listed in a mobile-with-equipment message.
std::vector<uint32_t> equipmentOf(const std::vector<uint8_t>& m) {
    ByteReader r(m.data(), m.size());
    r.skip(3 + 15);
    std::vector<uint32_t> out;
    for (;;) {
        uint32_t s = r.u32be();
        if (!r.ok() || s == 0) break;
        uint16_t g = r.u16be();
        r.u8();
        if (g & 0x8000) r.u16be();
        out.push_back(s);
    }
    return out;
}

TEST_F(Rules, LeavingTakesThePlayersThingsAlong) {
    auto playerEquipment = [&] {
        std::vector<uint32_t> worn;
        for (const Sent& s : sent)
            if (s.bytes[0] == msg::MobileWithEquipment && s.bytes[3] == 0 && s.bytes[4] == 0 && s.bytes[5] == 1 &&
                s.bytes[6] == 0)
                worn = equipmentOf(s.bytes);
        return worn;
    };
    world->leave(1);
    world->enter(1, 0x100, "Tam", 0);
    std::vector<uint32_t> first = playerEquipment();
    ASSERT_EQ(first.size(), 5u);  // shirt, pants, shoes, hair, backpack
    sent.clear();
    world->leave(1);
    EXPECT_FALSE(world->player(1));
    EXPECT_FALSE(world->handle(1, bytes(buildResyncRequest())));
    // Entering again dresses the player afresh, not twice over.
    world->enter(1, 0x100, "Tam", 0);
    std::vector<uint32_t> second = playerEquipment();
    ASSERT_EQ(second.size(), 5u);
    EXPECT_NE(first, second);
}

TEST_F(Rules, PlayersSeeEachOtherArriveMoveSpeakAndLeave) {
    auto idsFor = [&](int session) {
        std::vector<uint8_t> ids;
        for (const Sent& s : sent)
            if (s.session == session) ids.push_back(s.bytes[0]);
        return ids;
    };
    auto serialOf = [](const Sent& s) {
        return uint32_t(s.bytes[s.bytes[0] == msg::MobileWithEquipment ? 3 : 1]) << 24 |
               uint32_t(s.bytes[s.bytes[0] == msg::MobileWithEquipment ? 4 : 2]) << 16 |
               uint32_t(s.bytes[s.bytes[0] == msg::MobileWithEquipment ? 5 : 3]) << 8 |
               s.bytes[s.bytes[0] == msg::MobileWithEquipment ? 6 : 4];
    };
    auto lastFor = [&](int session) {
        Sent last{};
        for (const Sent& s : sent)
            if (s.session == session) last = s;
        return last;
    };
    world->enter(2, 0x101, "Ria", 1);
    // Each is told of the other.
    bool oneSeesTwo = false, twoSeesOne = false;
    for (const Sent& s : sent) {
        if (s.bytes[0] != msg::MobileWithEquipment) continue;
        oneSeesTwo |= s.session == 1 && serialOf(s) == 0x101;
        twoSeesOne |= s.session == 2 && serialOf(s) == 0x100;
    }
    EXPECT_TRUE(oneSeesTwo);
    EXPECT_TRUE(twoSeesOne);

    // A step of one is a move of a mobile for the other; the other stands in the way.
    sent.clear();
    world->handle(1, bytes(buildWalkRequest(South, 0)));
    EXPECT_EQ(idsFor(1), (std::vector<uint8_t>{msg::WalkAcknowledged}));
    ASSERT_EQ(idsFor(2), (std::vector<uint8_t>{msg::MobileMoved}));
    EXPECT_EQ(serialOf(lastFor(2)), 0x100u);
    sent.clear();
    world->handle(2, bytes(buildWalkRequest(South, 0)));  // from the start cell into player 1
    EXPECT_EQ(idsFor(2), (std::vector<uint8_t>{msg::WalkRefused}));

    // Speech is heard by both; leaving deletes the leaver for the other.
    sent.clear();
    world->handle(2, bytes(buildSpeak(0, 0, 3, "hi")));
    EXPECT_EQ(idsFor(1), (std::vector<uint8_t>{msg::SpeechMessage}));
    EXPECT_EQ(idsFor(2), (std::vector<uint8_t>{msg::SpeechMessage}));
    sent.clear();
    world->leave(2);
    ASSERT_EQ(idsFor(1), (std::vector<uint8_t>{msg::DeleteObject}));
    EXPECT_EQ(serialOf(lastFor(1)), 0x101u);
    // Its cell is free again.
    sent.clear();
    world->handle(1, bytes(buildWalkRequest(North, 1)));  // a turn
    world->handle(1, bytes(buildWalkRequest(North, 2)));
    EXPECT_EQ(idsFor(1), (std::vector<uint8_t>{msg::WalkAcknowledged, msg::WalkAcknowledged}));
    EXPECT_EQ(world->player(1)->y, L::kStartY);
}

TEST_F(Rules, WhatComesBackIntoSightIsSentAgain) {
    auto objectUpdates = [&] {
        size_t n = 0;
        for (const Sent& s : sent) n += s.bytes[0] == msg::ObjectUpdate || s.bytes[0] == msg::MobileWithEquipment;
        return n;
    };
    world->teleport(L::kStartX + 40, L::kStartY, 0);
    EXPECT_EQ(objectUpdates(), 0u);  // nothing out there
    world->teleport(L::kStartX, L::kStartY, 0);
    EXPECT_EQ(objectUpdates(), 11u + 9u);  // the eleven ground items and the nine mobiles
    sent.clear();
    world->teleport(L::kStartX + 1, L::kStartY, 0);
    EXPECT_EQ(objectUpdates(), 0u);  // all still in sight
}

std::vector<uint8_t> be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
// The serial a message starts with (after its length when it has one).
Serial serialOf(const std::vector<uint8_t>& b) {
    ByteReader r(b.data(), b.size());
    r.skip(bodyOffset(b[0]));
    return r.u32be();
}

// Message 0x54 played at a place: mode 1, the sound, 0, x, y, z.
std::vector<uint8_t> soundAt(uint16_t sound, uint16_t x, uint16_t y, int z) {
    return {msg::PlaySound, 1,       uint8_t(sound >> 8), uint8_t(sound), 0, 0, uint8_t(x >> 8), uint8_t(x),
            uint8_t(y >> 8), uint8_t(y), uint8_t(uint16_t(z) >> 8), uint8_t(z)};
}

TEST_F(Rules, EntryStartsATownPiece) {
    world->enter(2, 0x101, "Lia", 1);
    bool music = false;
    for (const Sent& m : sent) music = music || (m.session == 2 && m.bytes == std::vector<uint8_t>{msg::PlayMusic, 0, 9});
    EXPECT_TRUE(music);
}

TEST_F(Rules, WarModeIsAnsweredWithTheStateAndStyleAndShownToOthers) {
    world->enter(2, 0x101, "Lia", 1);
    sent.clear();
    const uint8_t style[3] = {1, 40, 60};
    ASSERT_TRUE(world->handle(1, bytes(buildWarModeRequest(7, style))));
    // The requester: 0x72 with the war state (any non-zero is war) and its fighting style.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].session, 1);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{msg::WarMode, 1, 1, 40, 60}));
    // The other player: 0x77 with the war flag.
    EXPECT_EQ(sent[1].session, 2);
    ASSERT_EQ(sent[1].bytes.size(), 16u);
    EXPECT_EQ(sent[1].bytes[0], msg::MobileMoved);
    EXPECT_EQ(serialOf(sent[1].bytes), 0x100u);
    EXPECT_EQ(sent[1].bytes[15], 0x40);
    // Both hear the blade drawn where the requester stands.
    PlayerView p = *world->player(1);
    std::vector<uint8_t> drawn = soundAt(wb::sounds::kWarOn, p.x, p.y, p.z);
    EXPECT_EQ(sent[2].bytes, drawn);
    EXPECT_EQ(sent[3].bytes, drawn);
    EXPECT_NE(sent[2].session, sent[3].session);
    // The requester's music turns to combat.
    EXPECT_EQ(sent[4].session, 1);
    EXPECT_EQ(sent[4].bytes, (std::vector<uint8_t>{msg::PlayMusic, 0, 38}));
    sent.clear();
    ASSERT_TRUE(world->handle(1, bytes(buildWarModeRequest(0, style))));
    EXPECT_EQ(sent.at(0).bytes, (std::vector<uint8_t>{msg::WarMode, 0, 1, 40, 60}));
    EXPECT_EQ(sent.at(1).bytes[15], 0);
    EXPECT_EQ(sent.at(2).bytes, soundAt(wb::sounds::kWarOff, p.x, p.y, p.z));
    EXPECT_EQ(sent.size(), 4u);  // no music: the client chooses a peace piece itself
}

TEST_F(Rules, TheShowBowsDiesLeavesADressedCorpseAndRises) {
    auto ids = [&] {
        std::vector<uint8_t> v;
        for (const Sent& m : sent) v.push_back(m.bytes[0]);
        return v;
    };
    Serial warrior = world->warrior();
    MobileView before{};
    for (const MobileView& m : world->mobiles())
        if (m.serial == warrior) before = m;
    ASSERT_EQ(before.body, wb::tiles::kBodyMale);

    // A bow: serial, action 32, 7 frames, once, forward, no return, delay 1.
    EXPECT_EQ(world->showNow(), ShowStep::ManBows);
    ASSERT_EQ(sent.size(), 2u);
    std::vector<uint8_t> bow = {msg::MobileAnimation};
    std::vector<uint8_t> man = be32(world->mobiles()[0].serial);
    bow.insert(bow.end(), man.begin(), man.end());
    bow.insert(bow.end(), {0, 32, 0, 7, 0, 1, 0, 0, 1});
    EXPECT_EQ(sent[0].bytes, bow);
    EXPECT_EQ(bow.size(), 14u);
    MobileView bower = world->mobiles()[0];
    EXPECT_EQ(sent[1].bytes, soundAt(wb::sounds::kBow, bower.x, bower.y, bower.z));
    sent.clear();

    // The warrior falls (action 21, six frames) with the sound of a fall.
    EXPECT_EQ(world->showNow(), ShowStep::WarriorDies);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(serialOf(sent[0].bytes), warrior);
    EXPECT_EQ((std::vector<uint8_t>(sent[0].bytes.begin() + 5, sent[0].bytes.end())),
              (std::vector<uint8_t>{0, 21, 0, 6, 0, 1, 0, 0, 1}));
    EXPECT_EQ(sent[1].bytes, soundAt(wb::sounds::kDeath, before.x, before.y, before.z));
    sent.clear();

    // The corpse (0x2006, amount = body) with its seven worn things put into
    // it, their serials by layer, then the warrior as a ghost.
    EXPECT_EQ(world->showNow(), ShowStep::WarriorLeavesACorpse);
    Serial corpse = world->warriorCorpse();
    ASSERT_NE(corpse, 0u);
    std::vector<uint8_t> want = {msg::ObjectUpdate};
    for (int i = 0; i < 7; ++i) want.push_back(msg::AddToContainer);
    want.push_back(msg::CorpseEquipment);
    want.push_back(msg::MobileMoved);
    ASSERT_EQ(ids(), want);
    ByteReader o(sent[0].bytes.data(), sent[0].bytes.size());
    o.skip(1);
    EXPECT_EQ(o.u32be(), corpse);
    EXPECT_EQ(o.u16be(), wb::tiles::kCorpse);
    o.u8();
    EXPECT_EQ(o.u16be(), wb::tiles::kBodyMale);
    EXPECT_EQ(o.u16be(), before.x);
    EXPECT_EQ(o.u16be(), before.y);
    std::map<uint8_t, Serial> layers;  // from 0x89
    const std::vector<uint8_t>& eq = sent[8].bytes;
    ASSERT_EQ(eq.size(), 109u);
    EXPECT_EQ(serialOf(eq), corpse);
    for (int layer = 0; layer < 26; ++layer) {
        ByteReader r(eq.data() + 5 + 4 * layer, 4);
        if (Serial s = r.u32be()) layers[uint8_t(layer)] = s;
    }
    std::set<Serial> added;
    for (int i = 1; i <= 7; ++i) {
        const std::vector<uint8_t>& a = sent[size_t(i)].bytes;
        ASSERT_EQ(a.size(), 20u);
        ByteReader r(a.data() + 14, 4);
        EXPECT_EQ(r.u32be(), corpse);  // into the corpse
        added.insert(serialOf(a));
    }
    EXPECT_EQ(layers.size(), 7u);
    for (uint8_t layer : {wb::tiles::kLayerShirt, wb::tiles::kLayerCloak, wb::tiles::kLayerHair, wb::tiles::kLayerTwoHanded})
        EXPECT_TRUE(layers.count(layer) && added.count(layers[layer])) << int(layer);
    ByteReader m(sent[9].bytes.data() + 5, 2);
    EXPECT_EQ(m.u16be(), wb::tiles::kBodyGhostMale);
    sent.clear();

    EXPECT_EQ(world->showNow(), ShowStep::ManBowsAgain);
    sent.clear();
    // The corpse goes and the warrior stands again, dressed.
    EXPECT_EQ(world->showNow(), ShowStep::WarriorRises);
    EXPECT_EQ(world->warriorCorpse(), 0u);
    ASSERT_EQ(ids(), (std::vector<uint8_t>{msg::DeleteObject, msg::MobileWithEquipment}));
    EXPECT_EQ(serialOf(sent[0].bytes), corpse);
    EXPECT_EQ(serialOf(sent[1].bytes), warrior);
    ByteReader r(sent[1].bytes.data() + 7, 2);
    EXPECT_EQ(r.u16be(), wb::tiles::kBodyMale);
    size_t worn = 0;
    for (Serial s : added) {
        std::vector<uint8_t> serial = be32(s);
        worn += std::search(sent[1].bytes.begin(), sent[1].bytes.end(), serial.begin(), serial.end()) != sent[1].bytes.end();
    }
    EXPECT_EQ(worn, 7u);
    EXPECT_EQ(world->showNow(), ShowStep::ManBows);  // and round again
}

}  // namespace
}  // namespace ks::server
