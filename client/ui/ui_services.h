#pragma once
// What windows need from the rest of the client: the art they draw, the
// fonts and hues, the clock, the pointer, sounds and the server. The shell
// fills it once at start-up; tests fill what they use. Every hook may be
// left empty.

#include <cstdint>
#include <functional>
#include <string>

#include "common/types.h"
#include "net/message_writer.h"

namespace ks {
class ArtReader;
class CFontSet;
class CJournal;
class GumpReader;
class HueTable;
}  // namespace ks

namespace ks::ui {

// What a target pick found, for target actions armed by windows.
struct TargetPick {
    bool found = false;
    bool isMobile = false;
    Serial serial = kNoSerial;  // kNoSerial for land and statics
};
using TargetAction = std::function<void(const TargetPick&)>;

struct UiServices {
    const GumpReader* gumps = nullptr;
    const ArtReader* art = nullptr;
    const HueTable* hues = nullptr;
    CFontSet* fonts = nullptr;
    CJournal* journal = nullptr;
    bool use565 = false;

    // The system's millisecond tick count.
    std::function<uint32_t()> ticks;
    uint32_t doubleClickMs = 500;
    // The mouse position in client coordinates.
    std::function<void(int& x, int& y)> mousePosition;
    // Forces a pointer shape (0 automatic, 17 window, 19 target, 20 busy);
    // endBusy ends one busy request.
    std::function<void(int slot)> requestPointer;
    std::function<void()> endBusy;
    // Real-time modifier keys at the moment of asking.
    std::function<bool()> altHeld, ctrlHeld, shiftHeld;
    // A sound effect by number (81 is the refusal).
    std::function<void(int sound)> playSound;
    // An error box ("Missing ClientCfg GUMP art!", "Error").
    std::function<void(const std::string& text, const std::string& caption)> errorBox;
    // The speech line is told when a window takes or gives up the keyboard.
    std::function<void(bool windowHasFocus)> focusChanged;

    // A system text at the bottom of the screen (and in the journal).
    std::function<void(const std::string& text)> systemText;
    // Sends a message to the server.
    std::function<void(const CMessage& message)> send;
    // Ends the client with this exit code (a fatal message, the quit question).
    std::function<void(int exitCode)> quit;
    // Target mode: whether it is on; arming it with an action of the
    // caller's, which runs once with the next pick (the target code switches
    // target mode off afterwards). armTarget returns a token; disarmTarget
    // with it switches target mode off when that action is still armed.
    std::function<bool()> targetModeOn;
    std::function<uint32_t(TargetAction action)> armTarget;
    std::function<void(uint32_t token)> disarmTarget;

    uint32_t now() const { return ticks ? ticks() : 0; }
    void pointer(int slot) const {
        if (requestPointer) requestPointer(slot);
    }
    void mouse(int& x, int& y) const {
        x = y = 0;
        if (mousePosition) mousePosition(x, y);
    }
    void sound(int n) const {
        if (playSound) playSound(n);
    }
};

}  // namespace ks::ui
