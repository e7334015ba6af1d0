#pragma once
// The timing of left clicks that the world view and the windows with click
// actions share. A press that sees no second press within the double-click
// time is a single click, acted on at the first tick after that time (at the
// press point); a second press within it makes a double click, acted on at its
// release; a press that moves the pointer more than 4 pixels from the press
// point, or is still held when the time has passed, starts a drag there.
// A second press counts wherever it lands. Times are the system's millisecond
// tick count, so they may wrap.

#include <cstdint>

namespace ks::ui {

// More than this many pixels from the press point, in x or in y, makes a press a drag.
constexpr int kDragDistance = 4;

class ClickListener {
public:
    virtual ~ClickListener() = default;
    virtual void onSingleClick(int x, int y) = 0;  // the press point
    virtual void onDoubleClick(int x, int y) = 0;  // the second release point
    virtual void onDragStart(int x, int y) = 0;    // the press point
};

class ClickTracker {
public:
    ClickTracker(ClickListener& listener, uint32_t doubleClickMs)
        : listener_(listener), doubleClickMs_(doubleClickMs) {}

    // Returns the click count the press makes: 1 for a first press (the
    // world view remembers the object under it then), 2 for a second.
    int press(int x, int y, uint32_t now);
    void move(int x, int y);
    void release(int x, int y);
    // Called on every game tick while the owner is under the pointer or holds the capture.
    void tick(uint32_t now);
    // Forgets the press in progress: the pointer went to another window (an
    // item picked up, a window pulled off), which now sees the release.
    void reset();

    bool held() const { return held_; }
    bool dragging() const { return dragging_; }
    int clickCount() const { return count_; }
    int pressX() const { return pressX_; }
    int pressY() const { return pressY_; }
    uint32_t doubleClickMs() const { return doubleClickMs_; }
    void setDoubleClickMs(uint32_t ms) { doubleClickMs_ = ms; }

private:
    void startDrag();

    ClickListener& listener_;
    uint32_t doubleClickMs_;
    bool held_ = false;
    bool dragging_ = false;
    int count_ = 0;  // 0 idle, 1 one press pending, 2 second press seen
    uint32_t pressTime_ = 0;
    int pressX_ = 0, pressY_ = 0;
};

}  // namespace ks::ui
