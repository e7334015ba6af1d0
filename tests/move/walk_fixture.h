/*
 * Builds a CWorld, its message handlers, a CWalkability over FakeMap and a CWalker as members. The
 * constructor registers the world and walk handlers into one dispatch table keyed by message id.
 * deliver routes a byte message through that table, the message helpers build the server messages
 * the walker reacts to, and takeRequests and tickUntilAnimated read back what the walker did.
 * ForwardingHost passes world notifications to the walker, while ScriptedWalkerHost and
 * FixedSpeeds give it fixed inputs and record what it shows.
 */
#pragma once
// A walker on a flat hand-made map with a scripted server: the test reads the
// requests the walker sent and feeds acknowledgements, refusals and player
// updates back through the registered handlers.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "map_fixture.h"
#include "move/walker.h"
#include "world/handlers.h"
#include "world_fixture.h"

namespace ks::move::test {

// Records through RecordingHost and also forwards to walker once it is set; until then the walker
// calls are skipped.
class ForwardingHost : public world::test::RecordingHost {
public:
    CWalker* walker = nullptr;
    void resetWalker() override {
        RecordingHost::resetWalker();
        if (walker) walker->reset();
    }
    void followedMobileUpdated(world::CMobile& m) override {
        if (walker) walker->followedMobileUpdated(m);
    }
    void serverFollowingChanged(bool on) override {
        if (walker) walker->setWaitForAck(on);
    }
};

// pointer and random answer fixed, settable values. Text and sounds are recorded, scrolls are
// summed and redraws are counted.
class ScriptedWalkerHost : public WalkerHost {
public:
    int pointerX = 320, pointerY = 240;
    int randomValue = 2;
    std::vector<std::string> overhead;
    std::vector<uint16_t> centredSounds;
    int redrawAlls = 0, refreshes = 0;
    int scrolledX = 0, scrolledY = 0;
    void pointer(int& x, int& y) override { x = pointerX, y = pointerY; }
    int random() override { return randomValue; }
    void overheadText(world::CMobile&, const std::string& t, Hue, uint16_t) override { overhead.push_back(t); }
    void playCentredSound(uint16_t sound) override { centredSounds.push_back(sound); }
    void viewScrolled(int dx, int dy) override { scrolledX += dx, scrolledY += dy; }
    void redrawAll() override { ++redrawAlls; }
    void refreshView() override { ++refreshes; }
};

// Gives the same frame counts for every graphic: 4 per walking step and 2 per running one.
class FixedSpeeds : public MoveSpeedSource {
public:
    int walk = 4, run = 2;
    int walkFrames(uint16_t) const override { return walk; }
    int runFrames(uint16_t) const override { return run; }
};

class WalkerFixture {
public:
    static constexpr uint16_t kWall = 0x102, kCrate = 0x105;

    // host.walker is set before the handlers are registered, so world messages reach the walker.
    // Both registrations fill the same table, so a walk handler would replace a world handler with
    // the same id. The player gets serial 1, body 400 and cell (100, 100, 0) before the walker is
    // reset.
    WalkerFixture() {
        tiles.set(kWall, world::TileFlag::Impassable | world::TileFlag::Wall, 20);
        tiles.set(kCrate, world::TileFlag::Impassable | world::TileFlag::Surface, 10);
        host.walker = &walker;
        walker.attachMessageState(&handlers.state);
        world::registerWorldHandlers(
            [this](uint8_t id, std::function<void(ByteReader&)> fn) { dispatch[id] = std::move(fn); }, handlers);
        registerWalkHandlers(
            [this](uint8_t id, std::function<void(ByteReader&)> fn) { dispatch[id] = std::move(fn); }, walker);
        w.setPlayerSerial(1);
        w.player().graphic = 400;
        w.place(w.player(), 100, 100, 0);
        walker.reset();
    }

    // The server's side: one message to the client.
    void deliver(std::vector<uint8_t> bytes) {
        ByteReader r(bytes.data(), bytes.size());
        auto it = dispatch.find(bytes[0]);
        if (it != dispatch.end()) it->second(r);
    }
    void ack(uint8_t seq) { deliver({0x22, seq}); }
    // x and y go high byte first, so x 0x0102 becomes 0x01, 0x02; z -5 goes as 0xFB.
    void refuse(uint8_t seq, uint16_t x, uint16_t y, uint8_t facing, int8_t z) {
        deliver({0x21, seq, uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y), facing, uint8_t(z)});
    }
    // 0x20 for the player at (x, y, z).
    void playerUpdate(uint16_t x, uint16_t y, int8_t z, uint8_t facing) {
        // Serial 1 and graphic 400 match the fixture's player.
        world::test::Msg m(0x20);
        m.u32(1).u16(400).u8(0).u16(0).u8(0).u16(x).u16(y).u16(0).u8(facing).u8(uint8_t(z));
        deliver(m.bytes());
    }
    void mobileMoved(Serial s, uint16_t x, uint16_t y, int8_t z, uint8_t facing, uint16_t body = 100) {
        world::test::Msg m(0x77);
        m.u32(s).u16(body).u16(x).u16(y).u8(uint8_t(z)).u8(facing).u16(0).u8(0);
        deliver(m.bytes());
    }

    // The walk requests (0x02) sent since the last call, as {direction, sequence}.
    std::vector<std::pair<int, int>> takeRequests() {
        std::vector<std::pair<int, int>> out;
        for (auto& m : sink.sent)
            if (m.size() == 3 && m[0] == 0x02) out.push_back({m[1], m[2]});
        sink.sent.clear();
        return out;
    }
    // Ticks until every queued step has been animated (at most n ticks).
    int tickUntilAnimated(int n = 40) {
        int t = 0;
        while (t < n && walker.performedIndex() < walker.pendingCount()) walker.tick(), ++t;
        return t;
    }

    // Declaration order is construction order: w needs tiles, host and sink; walk needs map,
    // tiles, w and host; and walker needs all of these above it.
    FakeMap map;
    world::test::FakeTiles tiles;
    ForwardingHost host;
    world::test::RecordingSink sink;
    world::CWorld w{tiles, host, sink};
    world::CWorldHandlers handlers{w, host, sink};
    CWalkability walk{map, tiles, w, host};
    FixedSpeeds speeds;
    ScriptedWalkerHost walkerHost;
    CWalker walker{w, host, sink, walk, speeds, walkerHost};
    std::map<uint8_t, std::function<void(ByteReader&)>> dispatch;
};

}  // namespace ks::move::test
