/*
 * Answers which world object lies under a screen point, passing the look-up to the drawn world
 * view.
 */
#include "windows/world_links.h"

#include "render/world_view.h"
#include "ui/gump.h"

namespace ks::windows {

world::CWorldObject* ViewPicker::objectAt(int x, int y, bool includeLand) const {
    return view_.objectAt(x, y, includeLand);
}

world::CWorldObject* WorldLinks::pick(int x, int y, bool includeLand) const {
    // The bounds are half-open, so x equal to kScreenWidth already picks nothing.
    if (x < 0 || y < 0 || x >= ui::kScreenWidth || y >= ui::kScreenHeight) return nullptr;
    return picker.objectAt(x, y, includeLand);
}

}  // namespace ks::windows
