#include "ui/click_tracker.h"

#include <cstdlib>

namespace ks::ui {

int ClickTracker::press(int x, int y, uint32_t now) {
    // Still dragging means the last drag's release went to another window:
    // this press starts afresh instead of being spent on ending that drag.
    if (dragging_) dragging_ = false, count_ = 0;
    held_ = true;
    if (count_ == 1) {
        count_ = 2;
    } else {
        count_ = 1;
        pressTime_ = now;
    }
    pressX_ = x, pressY_ = y;
    return count_;
}

void ClickTracker::move(int x, int y) {
    if (!held_ || count_ == 0) return;
    if (std::abs(x - pressX_) > kDragDistance || std::abs(y - pressY_) > kDragDistance) startDrag();
}

void ClickTracker::release(int x, int y) {
    if (!held_) return;  // the press went elsewhere
    held_ = false;
    if (dragging_) {
        dragging_ = false;
        count_ = 0;
    } else if (count_ == 2) {
        count_ = 0;
        listener_.onDoubleClick(x, y);
    }
}

void ClickTracker::tick(uint32_t now) {
    if (count_ != 1 || now - pressTime_ <= doubleClickMs_) return;
    if (held_) {
        startDrag();
    } else {
        count_ = 0;
        listener_.onSingleClick(pressX_, pressY_);
    }
}

void ClickTracker::reset() {
    held_ = dragging_ = false;
    count_ = 0;
}

void ClickTracker::startDrag() {
    dragging_ = true;
    count_ = 0;
    listener_.onDragStart(pressX_, pressY_);
}

}  // namespace ks::ui
