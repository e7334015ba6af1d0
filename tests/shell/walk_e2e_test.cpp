// Walking through the client program's own parts: walking keys and step
// requests go through the shell, the network and the walker to the local
// server, which checks them against the same installation's map.
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "client_server_fixture.h"
#include "data/art.h"
#include "data/map.h"
#include "shell/game_data.h"
#include "move/walker.h"
#include "net/message_ids.h"
#include "platform/keys.h"
#include "worldbuilder/world_layout.h"

namespace ks::test {
namespace {

namespace L = wb::layout;

// Map directions.
constexpr uint8_t North = 0, East = 2, SouthEast = 3, South = 4;
constexpr int kWalkPasses = 6000;  // several steps at four frames a step

struct Request {
    uint8_t direction = 0;
    uint8_t sequence = 0;
    bool operator==(const Request&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Request& r) {
    return os << "{" << int(r.direction) << ", " << int(r.sequence) << "}";
}

class WalkE2eTest : public ClientServerTest {
protected:
    void adjustServer(server::ServerOptions& options) override {
        options.dataDir = sharedData().string();
        options.wanderMs = 0;  // the mobiles move when a test asks
    }
    void SetUp() override {
        ClientServerTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server->terrainFromData());
        ASSERT_TRUE(runUntil([&] { return state.inWorld && server->inWorldCount() == 1; }));
        ASSERT_EQ(player().direction(), South);
        server->clearReceived();
    }

    move::CWalker& walker() { return app->world().walker(); }
    world::CPlayer& player() { return app->world().world().player(); }
    server::PlayerView onServer() { return server->players().at(0); }

    void press(int key) {
        plat::Event e;
        e.type = plat::Event::Type::KeyDown;
        e.key = key;
        app->handleEvent(e);
    }

    // The step requests the server got since the last call (run flag dropped).
    std::vector<Request> takeRequests() {
        std::vector<Request> out;
        for (const server::RecordedMessage& m : server->received())
            if (m.game && m.bytes.size() >= 3 && m.bytes[0] == msg::WalkRequest)
                out.push_back({uint8_t(m.bytes[1] & 7), m.bytes[2]});
        server->clearReceived();
        return out;
    }

    // Every step answered and animated, and the player at (x, y) facing
    // `facing` in the client's world, in the walker and on the server.
    bool settlesAt(int x, int y, uint8_t facing) {
        return runUntil(
            [&] {
                server::PlayerView s = onServer();
                return walker().pendingCount() == 0 && player().x == x && player().y == y &&
                       player().direction() == facing && walker().centreX() == x && walker().centreY() == y &&
                       s.x == x && s.y == y && s.facing == facing;
            },
            kWalkPasses);
    }
};

TEST_F(WalkE2eTest, NumberedStepsAreAcknowledgedAndBothSidesAgree) {
    const int x = L::kStartX, y = L::kStartY;
    // Facing south: the first press of a new direction turns, the next ones move.
    press(plat::key::Next);  // east on the map
    press(plat::key::Next);
    press(plat::key::Next);
    ASSERT_TRUE(settlesAt(x + 2, y, East));
    EXPECT_EQ(takeRequests(), (std::vector<Request>{{East, 0}, {East, 1}, {East, 2}}));
    EXPECT_EQ(walker().nextSequence(), 3);
    EXPECT_EQ(onServer().expectedSequence, 3);
    EXPECT_EQ(player().z, 0);
    EXPECT_EQ(onServer().z, 0);

    // Steps asked by the program itself are numbered on.
    ASSERT_TRUE(walker().requestStep(1));  // north on the map: a turn
    ASSERT_TRUE(walker().requestStep(1));
    ASSERT_TRUE(settlesAt(x + 2, y - 1, North));
    EXPECT_EQ(takeRequests(), (std::vector<Request>{{North, 3}, {North, 4}}));
    EXPECT_EQ(onServer().expectedSequence, 5);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(WalkE2eTest, ARefusedStepPutsTheClientBackAndRestartsTheNumbering) {
    press(plat::key::Next);  // turn east
    ASSERT_TRUE(settlesAt(L::kStartX, L::kStartY, East));
    ASSERT_EQ(walker().nextSequence(), 1);
    takeRequests();

    struct Case {
        const char* what;
        std::function<void(int x, int y)> arrange;
    };
    const Case cases[] = {
        {"the next request refused", [&](int, int) { server->refuseStepRequest(1); }},
        {"the cell ahead refused", [&](int x, int y) { server->refuseStepsInto(uint16_t(x + 1), uint16_t(y)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int x = player().x, y = player().y;
        const uint8_t sequence = walker().nextSequence();
        c.arrange(x, y);
        press(plat::key::Next);  // a move east, shown at once
        ASSERT_TRUE(runUntil([&] { return walker().nextSequence() == 0 && walker().pendingCount() == 0; },
                             kWalkPasses));
        EXPECT_EQ(takeRequests(), (std::vector<Request>{{East, sequence}}));
        ASSERT_TRUE(settlesAt(x, y, East));
        EXPECT_EQ(onServer().expectedSequence, 0);

        // Walking on starts again at 0: a turn to the south-east, a move, a turn back east.
        press(plat::key::Down);
        press(plat::key::Down);
        press(plat::key::Next);
        ASSERT_TRUE(settlesAt(x + 1, y + 1, East));
        EXPECT_EQ(takeRequests(), (std::vector<Request>{{SouthEast, 0}, {SouthEast, 1}, {East, 2}}));
        EXPECT_EQ(onServer().expectedSequence, 3);
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(WalkE2eTest, ATeleportMovesThePlayerAndRestartsTheNumbering) {
    press(plat::key::Next);
    press(plat::key::Next);
    ASSERT_TRUE(settlesAt(L::kStartX + 1, L::kStartY, East));
    ASSERT_EQ(walker().nextSequence(), 2);
    takeRequests();

    const int x = L::kStartX + 5, y = L::kStartY;
    server->teleport(uint16_t(x), uint16_t(y), 0);
    ASSERT_TRUE(settlesAt(x, y, East));
    EXPECT_EQ(walker().nextSequence(), 0);
    EXPECT_EQ(walker().centreZ(), 0);

    press(plat::key::Prior);  // north on the map: a turn, then a move
    press(plat::key::Prior);
    ASSERT_TRUE(settlesAt(x, y - 1, North));
    EXPECT_EQ(takeRequests(), (std::vector<Request>{{North, 0}, {North, 1}}));
    EXPECT_EQ(onServer().expectedSequence, 2);
}

TEST_F(WalkE2eTest, WanderingMobilesMovesArePlayedInTheClientsWorld) {
    const std::vector<server::MobileView> before = server->mobiles();
    ASSERT_FALSE(before.empty());
    for (const server::MobileView& m : before)
        ASSERT_TRUE(runUntil([&] { return app->world().world().find(m.serial) != nullptr; })) << m.serial;

    for (int i = 0; i < 6; ++i) server->wanderNow();
    const std::vector<server::MobileView> after = server->mobiles();
    ASSERT_EQ(after.size(), before.size());
    bool moved = false;
    for (size_t i = 0; i < after.size(); ++i) moved |= after[i].x != before[i].x || after[i].y != before[i].y;
    ASSERT_TRUE(moved);

    // Every queued move is played: each mobile stands where the server has it.
    auto standsWhereTheServerHasIt = [&](const server::MobileView& m) {
        world::CItem* o = app->world().world().find(m.serial);
        if (!o || !o->isMobile()) return false;
        auto* mobile = static_cast<world::CMobile*>(o);
        return mobile->steps.count == 0 && mobile->motion.remaining == 0 && mobile->x == m.x && mobile->y == m.y &&
               mobile->z == m.z;
    };
    for (const server::MobileView& m : after)
        EXPECT_TRUE(runUntil([&] { return standsWhereTheServerHasIt(m); }, kWalkPasses)) << m.serial;
    // Nothing unknown came: the client asked for no resynchronisation.
    EXPECT_EQ(server->receivedCount(msg::ResyncRequest), 0u);
}

// Minimum and typical installations read through the disk cache, whose
// blocks lie at any byte of "cache.ks": the hill's stretched land is drawn
// from textures read in place there while the player walks up it.
class CachedWalkE2eTest : public WalkE2eTest {
protected:
    void prepareInstallation() override {
        std::ofstream(installDir / "ks.cfg", std::ios::binary | std::ios::app) << "CacheSize=2\r\n";
        // Tile data (which land is textured) is read from the installation folder.
        std::filesystem::copy_file(sharedData() / "tiledata.kdt", installDir / "tiledata.kdt");
    }
};

TEST_F(CachedWalkE2eTest, WalkingUpTheHillDrawsItsTexturedLandFromTheCache) {
    ASSERT_EQ(std::filesystem::file_size(installDir / "cache.ks"), 2'000'000u);
    // A statics block of an odd length (7 bytes a static), cached before the
    // walk as by earlier play, puts the blocks cut after it at odd addresses.
    DataStore& store = app->data().store;
    const uint32_t column = uint32_t(L::kTownX0 / 8) * kMapBlocksY;
    bool odd = false;
    for (uint32_t b = column; b < column + kMapBlocksY && !odd; ++b)
        odd = store.variableRecord(StaIdx0, Statics0, b).length % 2 == 1;
    ASSERT_TRUE(odd);

    const int x = L::kHillX - 6, y = L::kHillY - 6, z = app->data().map->landZ(x, y);
    server->teleport(uint16_t(x), uint16_t(y), int8_t(z));
    ASSERT_TRUE(settlesAt(x, y, South));
    // Toward the hill (the walker goes round what is too steep) and up its slope.
    for (int i = 0; i < 5; ++i) press(plat::key::Down);
    ASSERT_TRUE(runUntil(
        [&] {
            server::PlayerView s = onServer();
            return walker().pendingCount() == 0 && (player().x != x || player().y != y) && s.x == player().x &&
                   s.y == player().y;
        },
        kWalkPasses));
    EXPECT_GT(player().z, z);
    EXPECT_TRUE(boxes().empty());

    // The stretched land around was drawn from textures at odd addresses.
    ArtReader art(store);
    bool oddTexture = false;
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -8; dx <= 8; ++dx) {
            const LandCell cell = app->data().map->cell(player().x + dx, player().y + dy);
            const uint16_t id = app->data().tiles.land(cell.graphic).textureId;
            if (id != 0) oddTexture |= reinterpret_cast<uintptr_t>(art.texture(id).texels) % 2 == 1;
        }
    EXPECT_TRUE(oddTexture);
}

}  // namespace
}  // namespace ks::test
