// Graphic effect (0x70) and sequence (0x7B) messages, with the sounds,
// animations, deletions and moves around them, through the world handlers
// into the effects, ticking between messages: nothing may crash, divide by
// zero or keep a mobile's effect after the mobile is gone.
//
// Input: records of a kind byte and its bytes. Kinds (mod 8): 0 a 0x70 body
// (27 bytes), 1 a 0x7B mode, 2 a 0x54 body (11 bytes), 3 a 0x6E body (13
// bytes), 4 delete mobile n, 5 move mobile n by a byte's steps, 6 tick n
// times, 7 a new position (every effect ends).

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/anim.h"
#include "render/effect_object.h"
#include "ui/gump_manager.h"
#include "windows/effects.h"
#include "world/handlers.h"
#include "world_fixture.h"

using namespace ks;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

constexpr Serial kMobiles[] = {0x10, 0x11, 0x12, 0x13};

// The world's side: effects and sequences go to the effects.
class WorldSide : public world::test::RecordingHost {
public:
    windows::CEffects* effects = nullptr;

    void graphicEffect(const world::GraphicEffect& e) override { effects->startEffect(e); }
    bool playSequence(std::vector<world::SequenceStep>& steps, uint8_t repeat) override {
        effects->playSequence(std::move(steps), repeat);
        return true;
    }
};

class EffectSide : public windows::EffectHost {
public:
    world::CWorld* world = nullptr;
    int seed = 0;

    int cameraX() const override { return 0; }
    int cameraY() const override { return 0; }
    world::CMobile* knownMobile(Serial s) override {
        world::CItem* o = world->isPlayerSerial(s) ? &world->player() : world->find(s);
        return o && o->isMobile() ? static_cast<world::CMobile*>(o) : nullptr;
    }
    bool mobileScreenBounds(const world::CMobile& m, ClipRect& out) override {
        out = {m.x * 3, m.y * 2, m.x * 3 + 40, m.y * 2 + (seed & 63)};
        return (seed & 1) != 0;
    }
    // Every world part placed has a finite position and step.
    void place(world::CWorldObject& part) override {
        check(part.isEffect());
        const auto& e = static_cast<const render::CEffectObject&>(part);
        for (double v : {e.posX, e.posY, e.posZ, e.stepX, e.stepY, e.stepZ}) check(std::isfinite(v));
    }
    void unplace(world::CWorldObject&) override {}
    void redraw(world::CMobile&) override {}
    int random(int below) override { return below > 0 ? (seed++ & 0x7FFF) % below : 0; }
    void playSound(const world::SoundRequest&) override {}
    void startAnimation(world::CMobile& m, const world::AnimationRequest& a) override {
        world->animations().start(m, a);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    world::test::FakeTiles tiles;
    world::StaticTileInfo t;
    t.quality = 3;
    tiles.statics[100] = t;
    AnimDataTable animData;
    AnimDataEntry animated;
    animated.frameCount = 200;
    animated.interval = 0;
    for (int i = 0; i < 64; ++i) animated.offsets[size_t(i)] = int8_t(-i);
    animData.setEntry(101, animated);

    WorldSide host;
    EffectSide effectHost;
    world::test::RecordingSink sink;
    world::CWorld world(tiles, host, sink);
    world::CWorldHandlers handlers(world, host, sink);
    ScreenBuffer screen;
    ui::CGumpManager gumps(screen, ui::UiServices{});
    windows::CEffects effects(gumps, effectHost, animData, tiles);
    effectHost.world = &world;
    host.effects = &effects;
    effects.followMobilesOf(world);
    world.setPlayerSerial(1);
    world.place(world.player(), 100, 100, 0);
    for (Serial s : kMobiles) {
        world::CItem* m = world.createItem(s, 400, 0);
        if (m) world.place(*m, uint16_t(100 + s % 4), uint16_t(100 + s / 4 % 4), 0);
    }

    auto run = [&](void (world::CWorldHandlers::*handler)(ByteReader&), uint8_t id, const uint8_t* body, size_t n) {
        std::vector<uint8_t> m{id};
        m.insert(m.end(), body, body + n);
        // Serials name the mobiles above (or none) more often than not.
        if (id == 0x70 && m.size() >= 10)
            for (size_t at : {2u, 6u}) m[at] = m[at + 1] = m[at + 2] = 0, m[at + 3] &= 0x13;
        ByteReader r(m.data(), m.size());
        (handlers.*handler)(r);
    };
    size_t pos = 0;
    while (pos < size) {
        uint8_t kind = data[pos++] % 8;
        size_t left = size - pos;
        const uint8_t* p = data + pos;
        auto take = [&](size_t n) {
            n = std::min(n, left);
            pos += n;
            return n;
        };
        switch (kind) {
        case 0: run(&world::CWorldHandlers::graphicEffect, 0x70, p, take(27)); break;
        case 1: run(&world::CWorldHandlers::sequenceBracket, 0x7B, p, take(1)); break;
        case 2: run(&world::CWorldHandlers::playSound, 0x54, p, take(11)); break;
        case 3: run(&world::CWorldHandlers::mobileAnimation, 0x6E, p, take(13)); break;
        case 4:
            if (take(1)) {
                world::CItem* m = world.find(kMobiles[p[0] % 4]);
                if (m) world.destroy(m);
            }
            break;
        case 5:
            if (take(2) == 2) {
                world::CItem* m = world.find(kMobiles[p[0] % 4]);
                if (m) world.moveObject(*m, uint16_t(m->x + int8_t(p[1]) % 5), uint16_t(m->y + p[1] % 3), m->z);
            }
            break;
        case 6:
            if (take(1))
                for (int i = 0; i < p[0] % 32; ++i) {
                    effects.tick();
                    gumps.Tick();
                    world.animations().tick();
                }
            break;
        case 7: effects.destroyAllEffects(); break;
        }
        // A mobile's attached effects belong to running effects.
        for (Serial s : kMobiles)
            if (auto* m = static_cast<world::CMobile*>(world.find(s))) check(m->attachedEffects.size() <= size_t(effects.effectCount()));
        check(effects.sequenceCount() <= 1024);
    }
    return 0;
}
