#include "world/animated_statics.h"

namespace ks::world {

void tickAnimatedStatics(CWorld& world, AnimDataTable& table) {
    table.beginTick();
    world.animatedList().forEach([&](CWorldObject* obj) {
        if (obj->isItem() && static_cast<CItem*>(obj)->hidden()) return;
        // The entry of the base graphic; the increment is what the animation sets.
        std::optional<int8_t> offset = table.step(obj->graphic);
        if (!offset) return;
        world.host().removeFromDrawOrder(*obj);
        obj->increment = static_cast<uint8_t>(*offset);
        world.host().addToDrawOrder(*obj);
    });
}

}  // namespace ks::world
