#pragma once
// The effects as the shell wires them: the world view files their world
// parts, the world store names their mobiles, the sound system and the
// animation slots play the sounds and animations of sequences.

#include <random>

#include "data/gump.h"
#include "render/world_view.h"
#include "ui/gump_manager.h"
#include "windows/effects.h"
#include "world/world.h"

namespace ks {

class EffectWiring final : public windows::EffectHost {
public:
    EffectWiring(ui::CGumpManager& gumps, world::CWorld& world, render::WorldView& view, world::WorldHost& sounds,
                 DataStore& store, const AnimDataTable& animData, const world::TileInfoSource& tiles);

    windows::CEffects& effects() { return effects_; }
    // The gump art lightning is drawn from.
    const GumpReader& gumpArt() const { return gumpArt_; }

    int cameraX() const override { return view_.cameraX(); }
    int cameraY() const override { return view_.cameraY(); }
    world::CMobile* knownMobile(Serial serial) override;
    bool mobileScreenBounds(const world::CMobile& mobile, ClipRect& out) override;
    void place(world::CWorldObject& part) override { view_.placeInView(part); }
    void unplace(world::CWorldObject& part) override { view_.removeFromView(part); }
    void redraw(world::CMobile& mobile) override { view_.redraw(mobile); }
    int random(int below) override;
    void playSound(const world::SoundRequest& sound) override { sounds_.playSound(sound); }
    void startAnimation(world::CMobile& mobile, const world::AnimationRequest& request) override;

private:
    world::CWorld& world_;
    render::WorldView& view_;
    world::WorldHost& sounds_;
    GumpReader gumpArt_;
    std::mt19937 random_;
    windows::CEffects effects_;  // last: its effects end before the rest goes
};

}  // namespace ks
