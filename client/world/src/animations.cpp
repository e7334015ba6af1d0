/*
 * Drives mobile animations through a fixed set of slots. start claims a slot, or reuses the one
 * the mobile already holds, and resets the frame state. tick advances each slotted mobile once its
 * wait passes the delay. step moves the frame forward or backward through repeats and an optional
 * return run, until stop frees the slot. Each change to a mobile's animation fields happens
 * between taking it out of the host's draw order and putting it back.
 */
#include "world/animations.h"

namespace ks::world {

void CAnimationSlots::start(CMobile& m, const AnimationRequest& r) {
    if (r.frameCount == 0) return;  // nothing to show, and it could never step
    // Without a slot it could never step nor end: the mobile would stay frozen
    // in its first frame, so the request is dropped instead.
    int slot = holdsSlot(m) ? m.animation.slot : freeSlot();
    if (slot < 0) return;
    AnimationState& a = m.animation;
    a.startTime = host_.ticks();
    host_.removeFromDrawOrder(m);
    a.active = true;
    a.action = r.action;
    a.frameCount = r.frameCount;
    a.delay = r.delay;
    a.repeatCount = r.repeatCount;
    a.reverse = r.reverse != 0;
    a.returnAfter = r.repeat != 0;
    a.tickCounter = 0;
    // Reverse starts on the last frame and counts repeats down, so a repeat count of 3 gives
    // counters 2, 1 and 0: three runs in all, the same as the forward count-up. A count of 0 wraps
    // to 65535.
    if (a.reverse) {
        a.frame = r.frameCount - 1;
        a.repeatCounter = uint16_t(r.repeatCount - 1);
    } else {
        a.frame = 0;
        a.repeatCounter = 0;
    }
    slots_[size_t(slot)] = &m;
    a.slot = slot;
    host_.addToDrawOrder(m);
    host_.startAnimation(m, r);
}

bool CAnimationSlots::holdsSlot(const CMobile& m) const {
    int slot = m.animation.slot;
    // The stored index alone is not enough: the slot must still point at this mobile, since it may
    // have been freed and taken by another.
    return slot >= 0 && slot < kSlots && slots_[size_t(slot)] == &m;
}

int CAnimationSlots::freeSlot() const {
    for (int i = 0; i < kSlots; ++i)
        if (!slots_[size_t(i)]) return i;
    return -1;
}

void CAnimationSlots::tick() {
    for (CMobile* m : slots_) {
        if (!m) continue;
        // The counter is read before it is incremented, so a delay of 2 steps on the fourth tick
        // after a reset: each frame lasts delay + 2 ticks.
        uint16_t waited = m->animation.tickCounter++;
        if (waited > m->animation.delay) step(*m);
    }
}

void CAnimationSlots::step(CMobile& m) {
    AnimationState& a = m.animation;
    if (a.reverse) {
        if (a.frame > 0 && a.frame <= a.frameCount) {
            --a.frame;
        } else if (a.repeatCounter > 0) {
            --a.repeatCounter;
            a.frame = a.frameCount - 1;
        } else if (a.returnAfter) {
            a.reverse = false;
            a.returnAfter = false;
            ++a.frame;
        } else {
            return stop(m);
        }
    } else {
        if (a.frame < a.frameCount - 1) {
            ++a.frame;
        } else if (a.repeatCount != uint16_t(a.repeatCounter + 1)) {
            // The counter is 16 bits: a repeat count of 0 is never reached.
            ++a.repeatCounter;
            a.frame = 0;
        } else if (a.returnAfter) {
            a.reverse = true;
            a.returnAfter = false;
            --a.frame;
        } else {
            return stop(m);
        }
    }
    host_.removeFromDrawOrder(m);
    a.tickCounter = 0;
    host_.addToDrawOrder(m);
}

void CAnimationSlots::stop(CMobile& m) {
    host_.removeFromDrawOrder(m);
    m.animation.active = false;
    host_.addToDrawOrder(m);
    forget(m);
}

void CAnimationSlots::forget(CMobile& m) {
    if (holdsSlot(m)) slots_[size_t(m.animation.slot)] = nullptr;
    m.animation.slot = -1;
}

}  // namespace ks::world
