#pragma once
// The two places of a window that minimises (the backpack, the paperdoll):
// where it stands open and where it stands small, each remembered when the
// window leaves it.

#include "ui/gump.h"
#include "ui/gump_manager.h"

namespace ks::windows {

struct MinimisePlaces {
    int normalX = 0, normalY = 0, smallX = 0, smallY = 0;

    void reset(int x, int y) {
        normalX = smallX = x;
        normalY = smallY = y;
    }
    // Moves the window to its other place (kept on screen), shows frame 1 and
    // the alternate size while small, and hides the children meanwhile.
    void apply(ui::CGump& window, bool minimise) {
        ui::CGumpManager* gumps = window.manager();
        if (!gumps) return;
        if (minimise) {
            normalX = window.x, normalY = window.y;
            gumps->MoveBy(&window, smallX - window.x, smallY - window.y, true);
        } else {
            smallX = window.x, smallY = window.y;
            gumps->MoveBy(&window, normalX - window.x, normalY - window.y, true);
        }
        window.alternateState = minimise ? 1 : 0;
        window.currentFrame = minimise ? 1 : 0;
        for (ui::CGump* child : window.children()) child->visible = !minimise;
        window.invalidate();
        gumps->markChanged();
    }
};

}  // namespace ks::windows
