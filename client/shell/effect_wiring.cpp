/*
 * Adapts the shell's world, view and sound host to the effects' host interface. The effects object
 * receives this object as its host, then follows the world's mobiles. The other methods forward
 * lookups, placement, sounds and animations to the world and the view.
 */
#include "shell/effect_wiring.h"

namespace ks {

EffectWiring::EffectWiring(ui::CGumpManager& gumps, world::CWorld& world, render::WorldView& view,
                           world::WorldHost& sounds, DataStore& store, const AnimDataTable& animData,
                           const world::TileInfoSource& tiles)
    : world_(world), view_(view), sounds_(sounds), gumpArt_(store), effects_(gumps, *this, animData, tiles) {
    effects_.followMobilesOf(world);
}

world::CMobile* EffectWiring::knownMobile(Serial serial) {
    if (world_.isPlayerSerial(serial)) return &world_.player();
    world::CItem* o = world_.find(serial);
    // A serial naming an item that is not a mobile yields null, just as an unknown serial does.
    return o && o->isMobile() ? static_cast<world::CMobile*>(o) : nullptr;
}

bool EffectWiring::mobileScreenBounds(const world::CMobile& mobile, ClipRect& out) {
    return view_.screenBounds(mobile, out);
}

int EffectWiring::random(int below) {
    // Bounds of zero, one or below all give 0. This also keeps the modulo from dividing by zero.
    if (below <= 1) return 0;
    return int(random_() % uint32_t(below));
}

void EffectWiring::startAnimation(world::CMobile& mobile, const world::AnimationRequest& request) {
    world_.animations().start(mobile, request);
}

}  // namespace ks
