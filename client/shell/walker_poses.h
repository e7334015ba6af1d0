#pragma once
// Where each mobile is within its step, as the walker keeps it, for drawing:
// the world view's pose source, and the camera that follows the player.

#include "move/walkability.h"
#include "move/walker.h"
#include "render/view_types.h"

namespace ks {

class WalkerPoses final : public render::PoseSource {
public:
    WalkerPoses(const move::CWalker& walker, move::CWalkability& walkability)
        : walker_(walker), walkability_(walkability) {}

    // The offsets are those the anchor subtracts: a mobile is drawn at its
    // cell moved by the walker's screen offset.
    render::MobilePose pose(const world::CMobile& mobile) const override;
    // One world update passed: walking figures show their next frame.
    void advance() { ++walkFrames_; }
    // The world pixel at screen (0, 0): the player's cell near (319, 239).
    void camera(const world::CPlayer& player, int& x, int& y) const;

private:
    const move::CWalker& walker_;
    move::CWalkability& walkability_;  // drawing heights read the map
    int walkFrames_ = 0;
};

}  // namespace ks
