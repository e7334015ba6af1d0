#pragma once
// The software mouse cursor. An arrow points from the view's centre toward the
// mouse in eight directions, in a war and a peace colour set, besides shapes
// the window framework forces (pointer, target, busy). Each frame the main
// thread composes the cursor into the screen buffer before presenting and
// takes it out afterwards; between frames a 25 ms timer thread moves it on the
// screen by patching the window's shown frame.
//
// Locks: the present lock (the shell's, held by present and by the timer's
// drawing) is always taken first; the cursor's own state lock (mouse
// position, slot, current art and its size) only inside it, never the other
// way round.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "data/art.h"
#include "platform/window.h"
#include "render/dib.h"
#include "render/screen_buffer.h"

namespace ks::render {

constexpr int kCursorSlots = 46;
constexpr int kPeaceSlots = 23;  // slot k + 23 is slot k in peace colours
constexpr uint32_t kFirstCursorArt = 0x6053;  // static graphic 0x2053
constexpr int kCursorArtCount = 39;           // records 0x6053 to 0x6079
constexpr uint32_t kPeaceArtOffset = 0x17;
// Art wider or higher than this is no cursor: it is left undrawn.
constexpr int kLargestCursorSide = 128;
// Pure green marks the hotspot: in row 0 at its column, and first in its row.
constexpr Pixel kHotspotMark = 0x03E0;

// Slots the window framework forces; 0 lets the mouse's direction choose.
namespace cursor_slot {
constexpr int kAutomatic = 0;
constexpr int kWindowPointer = 17;  // over a window; animated
constexpr int kTarget = 19;         // target mode
constexpr int kBusy = 20;
}  // namespace cursor_slot

struct CursorShape {
    uint32_t firstArt = 0;
    uint32_t lastArt = 0;  // the last frame of an animated shape, else firstArt
    uint8_t hotspotX = 0;
    uint8_t hotspotY = 0;
    uint8_t frameDelay = 0;  // timer ticks each frame shows; 0 = not animated
    bool hotspotFound = false;
};

// The 46 slots with their art records, hotspots not yet found.
std::array<CursorShape, kCursorSlots> cursorShapeTable();

// Screen direction 0 to 7 (0 up, clockwise) of a point seen from the view's centre.
int cursorDirection(int64_t dx, int64_t dy);
// The slot for the mouse at (x, y): the forced slot when there is one, else
// the direction, plus 8 near the centre, plus 23 out of war mode.
int chooseCursorSlot(int x, int y, bool warMode, int forced);

// The hotspot marks of a cursor art record; false when it has none.
bool findHotspot(const StaticArt& art, int& x, int& y);

class Cursor {
public:
    // Reads every cursor art record: finds the hotspots and decodes the
    // bitmaps (widened to 5-6-5 with use565). Called once, before the timer.
    void init(const ArtReader& art, bool use565);

    // The timer moves the cursor only while enabled.
    void setEnabled(bool on) { enabled_ = on; }
    void setWarMode(bool war);
    // The window framework's shape requests: 0 automatic, 17 over a window, 19
    // target, 20 busy. Busy counts its requests; while the count is above 0
    // every request yields busy. 17 leaves a forced target shape alone.
    void requestShape(int slot);
    void endBusy();

    void setMouse(int x, int y);
    void mousePosition(int& x, int& y) const;
    // Picks the slot for the mouse, the forced shape and the war mode.
    void chooseShape();
    int slot() const;
    uint32_t currentArt() const;
    // The current shape has a bitmap (so the cursor can be seen at all).
    bool shapeDrawable() const;

    // Main thread, with the present lock held: the cursor into the buffer
    // before the frame is presented, and out again after.
    void compose(ScreenBuffer& screen, const plat::Window& window);
    void restore(ScreenBuffer& screen);
    // The timer thread, every 25 ms: follows the mouse and the animation on
    // the window's shown frame. Takes the present lock itself.
    void tick(plat::Window& window, std::mutex& presentLock);

    const CursorShape& shape(int slot) const { return shapes_[static_cast<size_t>(slot)]; }
    // The decoded bitmap of an art record; empty when it has none.
    const Dib& bitmap(uint32_t art) const;
    int largestWidth() const { return background_.width; }
    int largestHeight() const { return background_.height; }

private:
    // Where the current shape goes on screen and which art it shows.
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
        uint32_t art = 0;
        bool touchesView() const;
        friend bool operator==(const Placement&, const Placement&) = default;
    };
    Placement placement() const;
    void chooseShapeLocked();
    bool followMouse(const plat::Window& window);
    bool animate();
    void drawOnScreen(plat::Window& window, const Placement& p);

    std::array<CursorShape, kCursorSlots> shapes_ = cursorShapeTable();
    std::vector<Dib> bitmaps_ = std::vector<Dib>(kCursorArtCount);
    Dib empty_;

    mutable std::mutex stateLock_;  // guards the five below
    int mouseX_ = -1, mouseY_ = -1;
    int slot_ = -1;
    uint32_t art_ = 0;
    int animTicks_ = 0;
    int forced_ = cursor_slot::kAutomatic;
    int busyCount_ = 0;
    std::atomic<bool> warMode_{false};
    std::atomic<bool> enabled_{true};
    std::atomic_flag ticking_ = ATOMIC_FLAG_INIT;  // a tick still drawing

    // Under the present lock.
    Dib background_;  // what the cursor covers, laid out as the cursor's rectangle
    Dib work_;        // background with the cursor over it, for the screen
    Placement composed_;
    Placement drawn_;    // what the screen shows of the cursor
    bool onScreen_ = false;  // the screen shows the cursor at drawn_, background_ holds what it covers
    bool saved_ = false;     // compose saved the buffer under the cursor
};

}  // namespace ks::render
