/*
 * Holds the one armed target action and builds the answers it sends. Each arm call replaces the
 * action, stores the kind and cursor id and issues a fresh token. answer runs the action on a pick
 * and switches target mode off only when that same arming reports it is done. disarm does the same
 * for a caller holding the current token.
 */
#include "windows/target_mode.h"

#include <string>

#include "net/builders.h"

namespace ks::windows {

namespace {
constexpr uint8_t kScrollCommand = 0x2F;
}

CMessage buildTargetAnswer(uint32_t cursorId, const world::CWorldObject& pick) {
    uint16_t x = pick.x, y = pick.y;
    int16_t z = pick.z;
    if (pick.isLand()) return buildTargetResponse(1, cursorId, 0, x, y, z, 0);
    if (pick.isItem()) {
        const auto& item = static_cast<const world::CItem&>(pick);
        return buildTargetResponse(0, cursorId, item.serial, x, y, z, pick.graphic);
    }
    return buildTargetResponse(1, cursorId, 0, x, y, z, pick.graphic);
}

void TargetMode::serverRequest(uint8_t kind, uint32_t cursorId, world::MessageSink& sink) {
    arm(
        [this, &sink](world::CWorldObject* pick) {
            if (!pick) return false;  // nothing there: the request stays open
            // The cursor id is read when the pick arrives, from the member that arm set.
            sink.send(buildTargetAnswer(cursorId_, *pick));
            return true;
        },
        kind, cursorId);
}

void TargetMode::scrollRequest(int kind, Serial scroll, world::MessageSink& sink) {
    arm([kind, scroll, &sink](world::CWorldObject* pick) {
        // The scroll's serial is written as a signed decimal.
        std::string serial = std::to_string(int32_t(scroll));
        // Kind 1 sends x, y and z for any non-null pick. Kind 2 sends only when a mobile is
        // picked, and every other case sends nothing.
        if (kind == 1 && pick) {
            sink.send(buildTextCommand(kScrollCommand, serial + " " + std::to_string(pick->x) + " " +
                                                           std::to_string(pick->y) + " " + std::to_string(pick->z)));
        } else if (kind == 2 && pick && pick->isMobile()) {
            const auto& mobile = static_cast<const world::CMobile&>(*pick);
            sink.send(buildTextCommand(kScrollCommand, serial + " " + std::to_string(int32_t(mobile.serial))));
        }
        return true;  // a command's target ends with any pick
    });
}

uint32_t TargetMode::arm(Action action, uint8_t kind, uint32_t cursorId) {
    on_ = true;
    kind_ = kind;
    cursorId_ = cursorId;
    action_ = std::move(action);
    token_ = nextToken_++;
    // After wrapping, 0 is skipped, so no arming ever gets token 0.
    if (nextToken_ == 0) nextToken_ = 1;
    return token_;
}

uint32_t TargetMode::armForWindow(ui::TargetAction action) {
    return arm([action = std::move(action)](world::CWorldObject* pick) {
        ui::TargetPick p;
        p.found = pick != nullptr;
        p.isMobile = pick && pick->isMobile();
        // Only items fill in the serial; a picked mobile sets isMobile without one.
        if (pick && pick->isItem()) p.serial = static_cast<world::CItem*>(pick)->serial;
        if (action) action(p);
        return true;
    });
}

void TargetMode::disarm(uint32_t token) {
    if (!on_ || token != token_) return;
    on_ = false;
    action_ = nullptr;
}

void TargetMode::answer(world::CWorldObject* pick) {
    if (!on_ || !action_) return;
    // The action may arm a new target: it runs from a copy, and only its own
    // completion switches target mode off.
    Action action = action_;
    uint32_t token = token_;
    // If the action armed again, token_ has changed and the new arming stays on.
    if (action(pick) && token_ == token) {
        on_ = false;
        action_ = nullptr;
    }
}

}  // namespace ks::windows
