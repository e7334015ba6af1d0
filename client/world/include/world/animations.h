#pragma once
// Requested animations: the 20 slots of the mobiles whose requested animation
// runs, and the stepping of each animation through its frames, repeats and
// return run until it stops.

#include <array>
#include <cstdint>

#include "world/host.h"
#include "world/objects.h"

namespace ks::world {

class CAnimationSlots {
public:
    static constexpr int kSlots = 20;

    explicit CAnimationSlots(WorldHost& host) : host_(host) {}
    CAnimationSlots(const CAnimationSlots&) = delete;
    CAnimationSlots& operator=(const CAnimationSlots&) = delete;

    // Starts the animation on the mobile. A request without frames is ignored,
    // and so is one that finds every slot taken.
    void start(CMobile& mobile, const AnimationRequest& request);
    // Once a frame: every slotted animation waits out its delay, then steps.
    void tick();
    // The mobile is going away: its slot is freed.
    void forget(CMobile& mobile);

    const CMobile* inSlot(int i) const { return slots_[size_t(i)]; }

private:
    bool holdsSlot(const CMobile& mobile) const;
    int freeSlot() const;  // the lowest free slot, or -1
    void step(CMobile& mobile);
    void stop(CMobile& mobile);

    WorldHost& host_;
    std::array<CMobile*, kSlots> slots_{};
};

}  // namespace ks::world
