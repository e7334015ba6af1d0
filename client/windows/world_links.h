#pragma once
// What the world-coupled windows reach: the world store, the walker, target
// mode and what lies under a point of the world view.

#include "move/walker.h"
#include "windows/target_mode.h"
#include "world/world.h"

namespace ks::render {
class WorldView;
}

namespace ks::windows {

// What lies under a screen point of the world view.
class WorldPicker {
public:
    virtual ~WorldPicker() = default;
    // The front-most object drawn at the point; land only with includeLand.
    virtual world::CWorldObject* objectAt(int x, int y, bool includeLand) const = 0;
};

// The picker of the drawn world view.
class ViewPicker final : public WorldPicker {
public:
    explicit ViewPicker(const render::WorldView& view) : view_(view) {}
    world::CWorldObject* objectAt(int x, int y, bool includeLand) const override;

private:
    const render::WorldView& view_;
};

struct WorldLinks {
    world::CWorld& world;
    move::CWalker& walker;
    const WorldPicker& picker;
    TargetMode& target;

    // The object under a point of the view; points outside it pick nothing.
    world::CWorldObject* pick(int x, int y, bool includeLand) const;
};

}  // namespace ks::windows
