/*
 * Turns a mobile's movement state into the pose the renderer draws, and centres the camera on the
 * player using that same pose. The pose offsets are the negated motion offsets, and the frame
 * counter comes from the idle frame or from the walk frames.
 */
#include "shell/walker_poses.h"

namespace ks {

render::MobilePose WalkerPoses::pose(const world::CMobile& m) const {
    move::MovingPose moving = walker_.pose(m);
    render::MobilePose p;
    p.offsetX = -m.motion.offsetX;
    p.offsetY = -m.motion.offsetY;
    p.drawHeight = walkability_.drawingHeight(moving);
    p.running = m.running;
    p.idle = m.motion.idle;
    p.midStep = moving.remaining > 0;
    // A figure standing still holds its frame until it turns idle.
    if (p.idle)
        p.frameCounter = m.motion.idleFrame;
    else if (p.midStep || m.moving)
        p.frameCounter = walkFrames_;
    return p;
}

void WalkerPoses::camera(const world::CPlayer& player, int& x, int& y) const {
    render::MobilePose p = pose(player);
    x = render::worldPixelX(player.x, player.y) - p.offsetX - 319;
    // Each unit of drawing height raises the camera by 4 pixels; for example, a height of 5 moves
    // it up 20.
    y = (player.x + player.y) * 22 - p.offsetY - 217 - 4 * p.drawHeight;
}

}  // namespace ks
