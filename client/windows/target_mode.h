#pragma once
// Target mode: the server (or a typed command) asked the player to pick an
// object or a place, and the next single click on the world answers it. One
// per client. An armed action runs with the pick (which may be none) and says
// whether it completed; only a completed action switches target mode off.

#include <cstdint>
#include <functional>

#include "common/types.h"
#include "ui/ui_services.h"
#include "world/host.h"
#include "world/objects.h"

namespace ks::windows {

class TargetMode {
public:
    // Runs with the pick (null: nothing under the point); true when done.
    using Action = std::function<bool(world::CWorldObject* pick)>;

    bool on() const { return on_; }
    uint8_t kind() const { return kind_; }
    uint32_t cursorId() const { return cursorId_; }
    // Kind 1 asks for a location: bare land may be picked.
    bool wantsLand() const { return on_ && kind_ == 1; }

    // The server asks (0x6C, 0x99): the answer 0x6C goes to it.
    void serverRequest(uint8_t kind, uint32_t cursorId, world::MessageSink& sink);
    // A typed command's target (scrolls): kind 1 sends the target's place,
    // kind 2 the target mobile's serial, both with the scroll's serial.
    void scrollRequest(int kind, Serial scroll, world::MessageSink& sink);
    // Arms an action of the caller's. Returns a token for disarm.
    uint32_t arm(Action action, uint8_t kind = 0, uint32_t cursorId = 0);
    // A window's action (the mobile picker): runs once with any pick, then
    // target mode goes off.
    uint32_t armForWindow(ui::TargetAction action);
    // Switches target mode off when the action armed with this token is still armed.
    void disarm(uint32_t token);
    // Hands a pick to the armed action.
    void answer(world::CWorldObject* pick);

private:
    bool on_ = false;
    uint8_t kind_ = 0;
    uint32_t cursorId_ = 0;
    Action action_;
    uint32_t token_ = 0;
    uint32_t nextToken_ = 1;
};

// The 0x6C answer for a pick: land (kind 1, serial 0, graphic 0), an object
// with a serial (kind 0) or a static (kind 1 with its graphic).
CMessage buildTargetAnswer(uint32_t cursorId, const world::CWorldObject& pick);

}  // namespace ks::windows
