/*
 * Sets up the scene for the effect tests. EffectScene is a test Scene that owns an animation data
 * table, a gump manager, a SceneEffectHost and the CEffects under test. They are declared in that
 * order, so each one is built after the parts it is handed. SceneEffectHost answers CEffects from
 * the scene's view and world, and logs played sounds and started animations as strings such as
 * "sound 41" for the tests to compare. Tests build effects with place, mobileEnd and effect, start
 * them on effects, and then advance them with tick.
 */
#pragma once
// Effects over the world view test scene: a window manager that ticks them,
// a host that files their world parts in the scene's view and records the
// sounds and animations sequences play, and a scripted random source.

#include <memory>
#include <string>
#include <vector>

#include "data/anim.h"
#include "ui/gump_manager.h"
#include "view_fixture.h"
#include "windows/effects.h"
#include "windows/missile_gump.h"

namespace ks::render::test {

class SceneEffectHost : public windows::EffectHost {
public:
    explicit SceneEffectHost(Scene& s) : s_(s) {}
    int cameraX() const override { return s_.view->cameraX(); }
    int cameraY() const override { return s_.view->cameraY(); }
    world::CMobile* knownMobile(Serial serial) override {
        // The player is matched by serial before the world's find is tried. An unknown serial
        // gives null, and so does an object that is not a mobile.
        world::CItem* o = s_.world->isPlayerSerial(serial) ? &s_.world->player() : s_.world->find(serial);
        return o && o->isMobile() ? static_cast<world::CMobile*>(o) : nullptr;
    }
    bool mobileScreenBounds(const world::CMobile& m, ClipRect& out) override { return s_.view->screenBounds(m, out); }
    void place(world::CWorldObject& part) override { s_.view->placeInView(part); }
    void unplace(world::CWorldObject& part) override { s_.view->removeFromView(part); }
    void redraw(world::CMobile& m) override {
        ++redraws;
        s_.view->redraw(m);
    }
    // The answer is scripted: nextRandom modulo below, after which nextRandom advances, so setting
    // nextRandom picks the next answer. A below of zero or less returns 0 without advancing.
    int random(int below) override { return below > 0 ? nextRandom++ % below : 0; }
    void playSound(const world::SoundRequest& sound) override { events.push_back("sound " + std::to_string(sound.sound)); }
    void startAnimation(world::CMobile& m, const world::AnimationRequest& a) override {
        events.push_back("anim " + std::to_string(a.action));
        s_.world->animations().start(m, a);
    }

    std::vector<std::string> events;
    int nextRandom = 0;
    int redraws = 0;

private:
    Scene& s_;
};

struct EffectScene : Scene {
    explicit EffectScene(const ExtraArt& extraArt = {}) : Scene(extraArt) {}

    AnimDataTable animData;
    ui::CGumpManager gumps{screen, ui::UiServices{}};
    SceneEffectHost effectHost{*this};
    windows::CEffects effects{gumps, effectHost, animData, tiles};

    // The body runs before any member or the Scene base is torn down. Every effect therefore ends
    // while the gump manager, host and view are still alive.
    ~EffectScene() { effects.destroyAllEffects(); }

    // One window manager tick, after the effects' own.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            effects.tick();
            gumps.Tick();
        }
    }
    // Null when there are no effects or when there are several.
    windows::CMissileGump* only() {
        auto all = effects.effects();
        return all.size() == 1 ? all[0] : nullptr;
    }
    world::CMobile* mobile(Serial serial, int x, int y, int z = 0) {
        world::CItem* m = world->createItem(serial, 400, 0);
        world->place(*m, uint16_t(x), uint16_t(y), int16_t(z));
        return static_cast<world::CMobile*>(m);
    }
    // A graphic whose frames run through its tile quality.
    void frames(uint16_t g, uint8_t quality) {
        world::StaticTileInfo t;
        t.quality = quality;
        // Tests use the quality as a frame count: a quality of 3 runs g, g + 1 and g + 2.
        tiles.statics[g] = t;
    }
};

inline world::EffectEnd place(int x, int y, int z) {
    world::EffectEnd e;
    e.x = uint16_t(x), e.y = uint16_t(y), e.z = int8_t(z);
    return e;
}
inline world::EffectEnd mobileEnd(Serial s, int x = 0, int y = 0, int z = 0) {
    world::EffectEnd e = place(x, y, z);
    e.isObject = true;
    e.serial = s;
    return e;
}
inline world::GraphicEffect effect(uint8_t type, uint16_t graphic, world::EffectEnd source, world::EffectEnd target,
                                   std::initializer_list<uint8_t> params) {
    world::GraphicEffect e;
    e.type = type;
    e.graphic = graphic;
    e.source = source;
    e.target = target;
    int i = 0;
    // Parameters left out keep their default values.
    for (uint8_t p : params) e.params[i++] = p;
    return e;
}

}  // namespace ks::render::test
