/*
 * Runs the player's walking. Each requested step is checked against CWalkability from the
 * predicted position, queued with a sequence number and sent; animatePlayer then plays it frame by
 * frame, while the server's acknowledge or refuse moves the confirmed centre. steps_[0, count_) is
 * the queue: entries below performed_ are animated but unacknowledged, and a step leaves once it
 * is both animated and acknowledged. updateMobiles plays other mobiles' received steps and idle
 * animations, and tick runs both each frame. Paths come from finder_ over the cells_ cache, and
 * autoWalk feeds them through requestStep one node at a time.
 */
#include "move/walker.h"

#include <algorithm>
#include <cstdlib>

#include "common/screen_direction.h"
#include "data/anim.h"
#include "net/builders.h"
#include "platform/keys.h"

namespace ks::move {

using world::CMobile;
using world::CPlayer;

namespace {

constexpr Hue kSystemHue = 0;
constexpr uint16_t kSystemFont = 3;
constexpr int kFollowDistance = 3;

// Wraps by one world size only, and only in the main world.
int wrapIfMain(int v, int size, bool main) {
    if (!main) return v;
    return v < 0 ? v + size : v >= size ? v - size : v;
}

// In the main world, the alias of coordinate v nearest to `from`: searches
// and distances run over unwrapped cells around the player. A coordinate
// stored across the west or north edge is negative as 16 bits.
int nearestAlias(int v, int from, int size, bool main) {
    if (!main) return v;
    // Example with size W, from 5 and v W - 2: d is W - 7, which is at least W/2, so it becomes -7
    // and the result is -2.
    if (v >= 0x8000) v -= 0x10000;
    int d = (v - from) % size;
    if (d < -size / 2) d += size;
    else if (d >= size / 2) d -= size;
    return from + d;
}

// The direction whose step is (dx, dy), or -1.
int directionOf(int dx, int dy) {
    for (int d = 0; d < 8; ++d)
        if (kDirectionDx[d] == dx && kDirectionDy[d] == dy) return d;
    return -1;
}

}  // namespace

int CAnimInfoSpeeds::walkFrames(uint16_t body) const { return info_.walkFrames(body); }
int CAnimInfoSpeeds::runFrames(uint16_t body) const { return info_.runFrames(body); }

// Measures relative to (320, 240), the same point runDecision measures the pointer from.
int screenDirectionToward(int mx, int my) { return screenDirection(int64_t(mx) - 320, int64_t(my) - 240); }

void stepOffset(int d, int f, int m, int& ox, int& oy) {
    if (m <= 0) m = 1;
    // After f of m frames, even directions move h = f*22/m on both axes and odd ones w = f*44/m
    // along one axis. With m 4 and f 2, h is 11 and w is 22, so d 1 gives (22, 0).
    int h = f * 22 / m, w = f * 44 / m;
    switch (d & 7) {
    case 0: ox = h, oy = -h; break;
    case 1: ox = w, oy = 0; break;
    case 2: ox = h, oy = h; break;
    case 3: ox = 0, oy = w; break;
    case 4: ox = -h, oy = h; break;
    case 5: ox = -w, oy = 0; break;
    case 6: ox = -h, oy = -h; break;
    default: ox = 0, oy = -w; break;
    }
}

CWalker::CWalker(world::CWorld& world, world::WorldHost& host, world::MessageSink& sink, const CWalkability& walk,
                 const MoveSpeedSource& speeds, WalkerHost& walkerHost)
    : world_(world),
      host_(host),
      sink_(sink),
      walk_(walk),
      speeds_(speeds),
      walkerHost_(walkerHost),
      cells_(walk),
      finder_([this](int x, int y, int z, int nx, int ny, int d, int& nz) {
          // finder_'s step test goes through cells_, so a search reuses each cell's surfaces.
          // searchPath begins the cache before every search.
          return cells_.stepHeight(x, y, z, nx, ny, d, nz);
      }) {}

// ---------------------------------------------------------------------------
// Requests

void CWalker::predictedPosition(int& x, int& y, int& z) const {
    // Starts from the server-confirmed centre and replays each unacknowledged move in the queue,
    // taking its z. Acknowledged steps are already in the centre. Outside the main world nothing
    // wraps.
    x = centreX_, y = centreY_, z = centreZ_;
    bool main = centreX_ < kMainWorldWidth;
    for (int i = 0; i < count_; ++i) {
        const WalkStep& s = steps_[size_t(i)];
        if (s.acknowledged || !s.isMove()) continue;
        x = wrapIfMain(x + kDirectionDx[s.direction], kMainWorldWidth, main);
        y = wrapIfMain(y + kDirectionDy[s.direction], kMainWorldHeight, main);
        z = s.z;
    }
}

bool CWalker::runDecision() {
    int mx = 320, my = 240;
    walkerHost_.pointer(mx, my);
    int64_t a = mx - 320, b = my - 240;
    // An ellipse around (320, 240): (214, 0) runs and (213, 0) walks; vertically, (0, 161) runs
    // and (0, 160) walks.
    return 9 * a * a + 16 * b * b >= 409601;
}

bool CWalker::stepsHeld() {
    // An action animation holds the steps, unless it could never end.
    return resyncing() || world_.player().animation.willEnd() || count_ >= kMaxPending || !walkerHost_.connected();
}

bool CWalker::requestStep(int screen) {
    CPlayer& p = world_.player();
    // Returns false with nothing queued or sent when steps are held or the check refuses.
    if (stepsHeld()) return false;
    int d = mapDirectionOf(screen);
    int x, y, z;
    predictedPosition(x, y, z);
    // Checking against the last queued step's facing and the predicted position lets a burst of
    // requests chain. checkStep may turn the step into a turn in place or a slide to a
    // neighbouring direction.
    int facing = count_ > 0 ? steps_[size_t(count_ - 1)].direction : p.direction();
    StepResult r = walk_.checkStep(x, y, z, d, facing, stepperFor(p), centreX_ < kMainWorldWidth);
    if (!r.allowed) return false;
    d = r.direction & 7;
    WalkStep s;
    s.sequence = nextSequence_;
    s.run = runDecision();
    s.facingBefore = uint8_t(facing);
    s.direction = uint8_t(d);
    s.requestTime = host_.ticks();
    s.fromZ = int8_t(z);
    s.z = int8_t(s.isMove() ? r.z : z);
    // A step that is not a move keeps z. A move counts as a fall when it drops more than 10.
    s.falling = s.isMove() && z - r.z > 10;
    steps_[size_t(count_++)] = s;
    // The run flag goes in the top bit of the direction byte.
    sink_.send(buildWalkRequest(uint8_t(d | (s.run ? 0x80 : 0)), s.sequence));
    // Sequences run 1 to 255 and wrap back to 1. 0 is used only for the first request after reset
    // or refuse.
    nextSequence_ = uint8_t(nextSequence_ + 1);
    if (nextSequence_ == 0) nextSequence_ = 1;
    return true;
}

bool CWalker::requestStepWhenIdle(int screen) {
    // Key repeats and server-sent steps wait until every queued step has been animated, so they do
    // not pile up ahead of the animation.
    if (resyncing() || performed_ != count_) return false;
    return requestStep(screen);
}

bool CWalker::onWalkKey(int vk, bool repeat) {
    int s;
    // The navigation keys give screen directions 0–7, going round from Up through Right, Down and
    // Left. Any of them is consumed, even when no step goes out.
    switch (vk) {
    case plat::key::Up: s = 0; break;
    case plat::key::Prior: s = 1; break;
    case plat::key::Right: s = 2; break;
    case plat::key::Next: s = 3; break;
    case plat::key::Down: s = 4; break;
    case plat::key::End: s = 5; break;
    case plat::key::Left: s = 6; break;
    case plat::key::Home: s = 7; break;
    default: return false;
    }
    if (repeat)
        requestStepWhenIdle(s);
    else
        requestStep(s);
    return true;
}

// ---------------------------------------------------------------------------
// Server answers

void CWalker::clearQueue() {
    count_ = 0;
    performed_ = 0;
}

void CWalker::resynchronise() {
    // resync_ holds further steps through stepsHeld until reset or refuse clears it.
    sink_.send(buildResyncRequest());
    resync_ = true;
    clearQueue();
}

void CWalker::acknowledge(uint8_t sequence) {
    int i = 0;
    while (i < count_ && steps_[size_t(i)].sequence != sequence) ++i;
    // An unknown sequence means client and server disagree on the queue, so everything is dropped
    // and a resync is requested.
    if (i == count_) {
        resynchronise();
        return;
    }
    WalkStep& s = steps_[size_t(i)];
    // The confirmed centre moves on acknowledgement, whether or not the step has been animated
    // yet.
    if (s.isMove()) {
        bool main = centreX_ < kMainWorldWidth;
        centreX_ = wrapIfMain(centreX_ + kDirectionDx[s.direction], kMainWorldWidth, main);
        centreY_ = wrapIfMain(centreY_ + kDirectionDy[s.direction], kMainWorldHeight, main);
        centreZ_ = s.z;
        walkerHost_.mapCentreMoved(uint16_t(centreX_), uint16_t(centreY_), int8_t(centreZ_));
    }
    // A step not yet animated is only marked, and animatePlayer removes it when it finishes. An
    // animated step can be acknowledged only at the front, where it is removed at once; one
    // further back means acknowledgements arrived out of order, which resynchronises.
    if (i >= performed_) {
        s.acknowledged = true;
    } else if (i == 0) {
        std::copy(steps_.begin() + 1, steps_.begin() + count_, steps_.begin());
        --count_;
        --performed_;
    } else {
        resynchronise();
    }
}

void CWalker::refuse(uint8_t, uint16_t x, uint16_t y, uint8_t facing, int8_t z) {
    CPlayer& p = world_.player();
    host_.removeFromDrawOrder(p);
    // Snaps to the server's position: the queue, any path, the frame counters and any pending
    // resync are cleared, and sequences restart at 0. The sequence argument is not read.
    clearQueue();
    stopPath();
    frame_ = 0;
    totalFrames_ = 0;
    nextSequence_ = 0;
    resync_ = false;
    if (messageState_) messageState_->resyncRequested = false;
    p.motion.offsetX = p.motion.offsetY = 0;
    centreX_ = x, centreY_ = y, centreZ_ = z;
    walkerHost_.mapCentreMoved(x, y, z);
    uint16_t oldX = p.x, oldY = p.y;
    // Outside the world the player is only placed. Between main-world cells the target is taken as
    // the alias nearest the player, so movePlayer can shift across the edge. A move into or out of
    // the second region is made as given.
    if (p.location != world::Location::World)
        world_.place(p, x, y, z);
    else if (p.x < kMainWorldWidth && x < kMainWorldWidth)
        movePlayer(nearestAlias(x, p.x, kMainWorldWidth, true), nearestAlias(y, p.y, kMainWorldHeight, true), z);
    else
        world_.moveObject(p, x, y, z);  // into or out of the second region: nothing wraps
    p.facing = facing & 7;
    p.walkZ = z;
    host_.addToDrawOrder(p);
    screenKnown_ = false;
    // Put back on another cell: what is around it is brought up to date.
    if (p.x != oldX || p.y != oldY) walkerHost_.refreshView();
    walkerHost_.redrawAll();
}

void CWalker::reset() {
    // Takes the player's current position as the confirmed centre and starts over with no queue,
    // no path, counters and sequence at 0, and no resync pending.
    CPlayer& p = world_.player();
    clearQueue();
    // The player is somewhere else now: a path from before leads nowhere.
    stopPath();
    frame_ = 0;
    totalFrames_ = 0;
    nextSequence_ = 0;
    resync_ = false;
    if (messageState_) messageState_->resyncRequested = false;
    p.motion.offsetX = p.motion.offsetY = 0;
    centreX_ = p.x, centreY_ = p.y, centreZ_ = p.z;
    p.lastUpdate = host_.ticks();
    screenKnown_ = false;
}

// ---------------------------------------------------------------------------
// Animation

int CWalker::movesPerTile(const CMobile& m, bool run, bool falling, int drop) {
    // A mounted player takes half the run frames. A fall adds 2 frames per 11 of drop, so drop 33
    // with walk 8 gives 14. Otherwise it takes run or walk frames.
    int walk = speeds_.walkFrames(m.graphic), runFrames = speeds_.runFrames(m.graphic);
    int v;
    if (m.isPlayer() && m.mounted)
        v = runFrames / 2;
    else if (falling)
        v = walk + (drop / 11) * 2;
    else
        v = run ? runFrames : walk;
    if (v <= 0) {
        // A data fault, not the player's: say it once and walk at one frame a tile.
        if (!zeroSpeedBoxShown_) {
            zeroSpeedBoxShown_ = true;
            host_.messageBox("UpdateMovement:", "MovesPerTile()==0");
        }
        v = 1;
    }
    return v;
}

void CWalker::movePlayer(int x, int y, int z) {
    CPlayer& p = world_.player();
    // Crossing the main world's edge: the player's cell wraps and everything
    // around shifts with it, so the neighbourhood stays whole.
    bool main = p.x < kMainWorldWidth;
    // Example: stepping west from x 0 gives -1, which wraps to kMainWorldWidth - 1. The player is
    // moved to -1 as 16 bits, then everything is shifted by kMainWorldWidth. Off the world, the
    // wrapped value is stored directly.
    int shiftX = main ? wrapIfMain(x, kMainWorldWidth, true) - x : 0;
    int shiftY = main ? wrapIfMain(y, kMainWorldHeight, true) - y : 0;
    if (p.location == world::Location::World) {
        world_.moveObject(p, uint16_t(x), uint16_t(y), int16_t(z));
        if (shiftX || shiftY) world_.shiftAll(shiftX, shiftY);
    } else {
        p.x = uint16_t(x + shiftX), p.y = uint16_t(y + shiftY), p.z = int16_t(z);
    }
}

void CWalker::trackScreenPosition() {
    const CPlayer& p = world_.player();
    // Projects the cell to pixels: 22 per cell along each axis and 4 per z unit up, plus the step
    // offset.
    int sx = (int(p.x) - int(p.y) + 6144) * 22 + p.motion.offsetX;
    int sy = (int(p.x) + int(p.y)) * 22 - 4 * p.z + p.motion.offsetY;
    // Only the change since the last call matters. A jump of more than 639 across or 319 down
    // redraws everything, and anything smaller scrolls by that amount. The first call after
    // screenKnown_ is cleared only records the position.
    if (screenKnown_ && (sx != screenX_ || sy != screenY_)) {
        int dx = sx - screenX_, dy = sy - screenY_;
        if (std::abs(dx) > 639 || std::abs(dy) > 319)
            walkerHost_.redrawAll();
        else
            walkerHost_.viewScrolled(dx, dy);
    }
    screenKnown_ = true;
    screenX_ = sx;
    screenY_ = sy;
}

void CWalker::animatePlayer() {
    CPlayer& p = world_.player();
    p.motion.idle = count_ == 0;
    int i = performed_;
    // With waitForAck_ set, a step is animated only after the server has acknowledged it.
    if (i < count_ && (!waitForAck_ || steps_[size_t(i)].acknowledged)) {
        WalkStep s = steps_[size_t(i)];
        int drop = s.fromZ - s.z;
        int m = movesPerTile(p, s.run, s.falling, drop);
        ++frame_;
        ++totalFrames_;
        p.motion.movesPerTile = m;
        // A move finishes when frame_ reaches m: with m 4, frames 1–3 only offset the player and
        // frame 4 moves it. A step that is not a move finishes on its first frame.
        if (frame_ >= m || !s.isMove()) {
            // Only a fall of more than 21 gives the cry and one of five sounds, with the set
            // chosen by whether the body graphic is odd.
            if (s.falling && !p.isGhost() && drop > 21) {
                walkerHost_.overheadText(p, "ouch!", 0, 0);
                static constexpr uint16_t kEven[5] = {340, 341, 342, 343, 344};
                static constexpr uint16_t kOdd[5] = {331, 332, 333, 334, 335};
                int r = std::abs(walkerHost_.random()) % 5;
                walkerHost_.playCentredSound((p.graphic & 1) ? kOdd[r] : kEven[r]);
            }
            frame_ = 0;
            running_ = s.run;
            p.running = s.run;
            p.facing = s.direction & 7;
            uint16_t oldX = p.x, oldY = p.y;
            if (s.isMove()) {
                p.motion.prevX = p.x, p.motion.prevY = p.y, p.motion.prevZ = p.z;
                movePlayer(p.x + kDirectionDx[s.direction], p.y + kDirectionDy[s.direction], s.z);
                p.walkZ = s.z;
            }
            p.lastUpdate = host_.ticks();
            // An acknowledged step has nothing left to wait for and leaves the queue. An
            // unacknowledged one stays, counted in performed_, until acknowledge removes it.
            if (s.acknowledged) {
                std::copy(steps_.begin() + i + 1, steps_.begin() + count_, steps_.begin() + i);
                --count_;
            } else {
                ++performed_;
            }
            p.motion.offsetX = p.motion.offsetY = 0;
            if (p.x != oldX || p.y != oldY) walkerHost_.refreshView();
        } else {
            stepOffset(s.direction, frame_, m, p.motion.offsetX, p.motion.offsetY);
        }
    }
    trackScreenPosition();
}

void CWalker::idleAction(CMobile& m) {
    // Idle frames advance for bodies 13, 15 and 16, and for a body of 400 or more whose layer-2
    // item's tile is a light source.
    uint32_t now = host_.ticks();
    uint16_t body = m.graphic;
    bool idleAnimated = body == 13 || body == 15 || body == 16;
    if (!idleAnimated && body >= 400 && m.layers[2]) {
        idleAnimated = (world::staticTileOf(world_.tiles(), m.layers[2]->lookupGraphic()).flags &
                        world::TileFlag::LightSource) != 0;
    }
    if (idleAnimated) ++m.motion.idleFrame;
    // A mobile with no update for 2000 ticks is idle. An idle animation starts only after 15000
    // ticks, and then on 2 calls in 60: r 0 or 1, which also picks the variant.
    if (now - m.lastUpdate > 2000) m.motion.idle = true;
    if (!m.motion.idle || m.warMode || m.animation.active) return;
    if (now - m.lastUpdate <= 15000) return;
    int r = std::abs(walkerHost_.random()) % 60;
    if (r > 1) return;
    world::AnimationRequest a = idleAnimation(body, r);
    a.serial = m.isPlayer() ? world_.player().serial : m.serial;
    world_.animations().start(m, a);
}

world::AnimationRequest idleAnimation(uint16_t body, int variant) {
    // Each body range picks one of two neighbouring actions by variant. Only the range from 400 up
    // repeats, and only for the non-zero variant.
    const bool first = variant == 0;
    world::AnimationRequest a;
    a.repeatCount = 1;
    if (body < 150) {
        a.action = first ? 18 : 17;
        a.frameCount = 5;
    } else if (body < 200) {
        a.action = first ? 4 : 3;
        a.frameCount = first ? 20 : 15;
    } else if (body < 400) {
        a.action = first ? 10 : 9;
        a.frameCount = first ? 3 : 5;
    } else {
        a.action = first ? 6 : 5;
        a.frameCount = 5;
        a.repeat = !first;
    }
    return a;
}

void CWalker::updateMobiles() {
    // Advances every other mobile one frame: remaining counts the frames left of its step, and at
    // 0 the next entry of its step list is applied. The player gets only an idle action here, and
    // only with nothing queued.
    world_.sweepByDistance();
    uint32_t now = host_.ticks();
    CPlayer& player = world_.player();
    std::vector<CMobile*> mobiles;
    world_.mobileList().forEach([&](world::CWorldObject* o) { mobiles.push_back(static_cast<CMobile*>(o)); });
    for (CMobile* m : mobiles) {
        if (m == &player) {
            if (player.motion.idle && count_ == 0) idleAction(player);
            continue;
        }
        world::MotionState& mo = m->motion;
        if (mo.remaining == 0 && m->steps.count == 0) {
            idleAction(*m);
        } else {
            mo.idle = false;
        }
        if (mo.remaining > 0) {
            m->moving = true;
            host_.redraw(*m);
            m->lastUpdate = now;
            --mo.remaining;
        }
        if (mo.remaining == 0 && m->steps.count > 0) {
            world::StepEntry e = m->steps.entries[0];
            std::copy(m->steps.entries.begin() + 1, m->steps.entries.begin() + m->steps.count,
                      m->steps.entries.begin());
            --m->steps.count;
            mo.prevX = m->x, mo.prevY = m->y, mo.prevZ = m->z;
            int drop = m->z - e.z;
            // A drop of more than 21 is a fall, and a fall slows the step by 2 frames per 11 of
            // drop.
            mo.falling = drop > 21;
            mo.drop = mo.falling ? drop : 0;
            m->facing = e.facing & 7;
            // The entry's facing byte carries the run flag in its top bit, and flag 0x40 is war
            // mode.
            m->running = (e.facing & 0x80) != 0;
            m->graphic = e.graphic;
            m->flags = e.flags;
            m->warMode = (e.flags & 0x40) != 0;
            int dx = int(e.x) - int(m->x), dy = int(e.y) - int(m->y);
            bool adjacent = std::abs(dx) < 2 && std::abs(dy) < 2 && (dx != 0 || dy != 0);
            if (m->location == world::Location::World)
                world_.moveObject(*m, e.x, e.y, e.z);
            else
                m->x = e.x, m->y = e.y, m->z = e.z;
            // A move to a neighbouring cell is animated over movesPerTile frames; a jump farther,
            // or no move at all, takes effect at once.
            if (adjacent) {
                int mpt = movesPerTile(*m, m->running, mo.falling, mo.drop);
                mo.movesPerTile = mpt;
                mo.remaining = mpt - 1;
            } else {
                mo.remaining = 0;
            }
        }
        m->moving = mo.remaining > 0;
        if (mo.remaining > 0) {
            // The offset points from the new cell back toward the old one. With mpt 8 and
            // remaining 7 the mobile is drawn 7/8 of a tile behind its cell, shrinking to 0.
            stepOffset(m->facing, mo.remaining, mo.movesPerTile, mo.offsetX, mo.offsetY);
            mo.offsetX = -mo.offsetX;
            mo.offsetY = -mo.offsetY;
        } else {
            mo.offsetX = mo.offsetY = 0;
        }
    }
}

void CWalker::tick() {
    // The player goes first, so updateMobiles sees this frame's idle state when it gives the
    // player its idle action.
    animatePlayer();
    updateMobiles();
}

MovingPose CWalker::pose(const CMobile& m) const {
    MovingPose pose;
    // Builds the MovingPose that drawingHeight reads. Other mobiles report their own cells and
    // remaining frames.
    pose.facing = m.direction();
    pose.movesPerTile = std::max(1, m.motion.movesPerTile);
    pose.falling = m.motion.falling;
    if (!m.isPlayer()) {
        pose.x = m.x, pose.y = m.y, pose.z = m.z;
        pose.prevX = m.motion.prevX, pose.prevY = m.motion.prevY, pose.prevZ = m.motion.prevZ;
        pose.remaining = m.motion.remaining;
        return pose;
    }
    // The player stays on its cell until its step is complete.
    pose.x = pose.prevX = m.x, pose.y = pose.prevY = m.y, pose.z = pose.prevZ = m.z;
    // A move in progress is drawn heading to the next cell: with m 8 and frame_ 3, remaining is 5.
    if (performed_ < count_ && frame_ > 0) {
        const WalkStep& s = steps_[size_t(performed_)];
        if (s.isMove()) {
            pose.facing = s.direction;
            pose.x = m.x + kDirectionDx[s.direction];
            pose.y = m.y + kDirectionDy[s.direction];
            pose.z = s.z;
            pose.falling = s.falling;
            pose.remaining = std::max(0, pose.movesPerTile - frame_);
        }
    }
    return pose;
}

// ---------------------------------------------------------------------------
// Paths and following

void CWalker::stopPath() {
    pathActive_ = false;
    path_.clear();
    pathIndex_ = 0;
}

void CWalker::followPath(const std::vector<PathCell>& path) {
    path_ = path;
    pathIndex_ = 0;
    // An empty path leaves nothing active.
    pathActive_ = !path_.empty();
}

bool CWalker::searchPath(int sx, int sy, int sz, int gx, int gy, int gz, int limit, int tolerance,
                         std::vector<PathCell>& out) {
    // In the main world the goal is taken as seen from the start, and every
    // step test is wrapped back onto the map.
    bool main = sx < kMainWorldWidth;
    gx = nearestAlias(gx, sx, kMainWorldWidth, main);
    gy = nearestAlias(gy, sy, kMainWorldHeight, main);
    // The step cache is reset for the player before each search.
    cells_.begin(stepperFor(world_.player()), main);
    return finder_.search(sx, sy, sz, gx, gy, gz, limit, tolerance, out);
}

void CWalker::autoWalk() {
    // While steps are held (a resync, an action) the path waits rather than
    // runs through its nodes without moving.
    if (!pathActive_ || count_ >= 3 || stepsHeld()) return;
    // The last node reached, or an empty path, ends it.
    if (pathIndex_ + 1 >= path_.size()) {
        stopPath();
        return;
    }
    const PathCell& at = path_[pathIndex_];
    const PathCell& to = path_[pathIndex_ + 1];
    int d = directionOf(to.x - at.x, to.y - at.y);
    if (d < 0) {
        // Not a neighbour: the path cannot be walked any further.
        stopPath();
        return;
    }
    // Move on to the next node only when the request went out as a move
    // there; after a turn the move follows. A step the check refuses, or one
    // that slides off the path, leaves the player off it: the path is over,
    // as when the server refuses a step.
    if (!requestStep((d + 1) & 7)) {
        stopPath();
        return;
    }
    // A slide to a neighbouring direction leaves the path. After a turn, pathIndex_ stays put so
    // the next call sends the move.
    const WalkStep& sent = steps_[size_t(count_ - 1)];
    if (sent.direction != d)
        stopPath();
    else if (sent.isMove())
        ++pathIndex_;
}

bool CWalker::walkTo(int x, int y, int z) {
    int sx, sy, sz;
    predictedPosition(sx, sy, sz);
    std::vector<PathCell> found;
    stopPath();
    // Tries an exact search first, then one with tolerance 1, reusing the same vector.
    if (!searchPath(sx, sy, sz, x, y, z, kPathNodeLimit, 0, found) &&
        !searchPath(sx, sy, sz, x, y, z, kPathNodeLimit, 1, found)) {
        host_.systemText("Can't get there", kSystemHue, kSystemFont);
        return false;
    }
    followPath(found);
    host_.systemText("Pathfinding!", kSystemHue, kSystemFont);
    return true;
}

void CWalker::serverPathfind(int x, int y, int z) {
    // After a search the counter is set to 20, and the next 18 calls return early, so at most
    // every 19th call searches.
    if (--pathfindCounter_ > 1) return;
    pathfindCounter_ = 20;
    CPlayer& p = world_.player();
    walkerHost_.overheadText(p, std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z), 0, 0);
    int sx, sy, sz;
    predictedPosition(sx, sy, sz);
    std::vector<PathCell> found;
    stopPath();
    if (!searchPath(sx, sy, sz, x, y, z, kPathNodeLimit, 1, found)) return;
    followPath(found);
    walkerHost_.overheadText(p, "Pathfinding to " + std::to_string(x) + ", " + std::to_string(y) + ", " +
                                    std::to_string(z) + ".", 0, 0);
}

void CWalker::followClick(CMobile& target) {
    CPlayer& p = world_.player();
    if (&target == &p) {
        walkerHost_.overheadText(p, p.following ? "Stopped following." : "Not following.", 0, 0);
        p.following = false;
        stopPath();
        return;
    }
    walkerHost_.overheadText(p, "Now following.", 0, 0);
    p.following = true;
    p.followed = target.serial;
    // The offset from the target is recorded when following starts.
    followOffsetX_ = int(p.x) - int(target.x);
    followOffsetY_ = int(p.y) - int(target.y);
}

void CWalker::followRequest(CMobile& target) {
    CPlayer& p = world_.player();
    if (&target == &p) {
        walkerHost_.overheadText(p, "Now following mobile.", 0, 0);
        p.following = true;
        p.followed = p.serial;
        followOffsetX_ = followOffsetY_ = 0;
    }
    // The request always goes out. Following oneself names the player's serial as the target.
    sink_.send(buildFollowRequest(p.serial, target.isPlayer() ? p.serial : target.serial));
}

void CWalker::followedMobileUpdated(CMobile& m) {
    CPlayer& p = world_.player();
    if (&m == &p) return;
    int gx = m.x, gy = m.y, gz = m.z;
    // The goal is the last queued step of the mobile, where it will end up, or else its current
    // cell.
    if (m.steps.count > 0) {
        const world::StepEntry& e = m.steps.entries[size_t(m.steps.count - 1)];
        gx = e.x, gy = e.y, gz = e.z;
    }
    bool main = p.x < kMainWorldWidth;
    gx = nearestAlias(gx, p.x, kMainWorldWidth, main);
    gy = nearestAlias(gy, p.y, kMainWorldHeight, main);
    // Nothing happens while the target is within 3 cells on both axes. Beyond that, any current
    // path is replaced.
    if (std::max(std::abs(gx - p.x), std::abs(gy - p.y)) <= kFollowDistance) return;
    stopPath();
    std::vector<PathCell> found;
    if (!searchPath(p.x, p.y, p.z, gx, gy, gz, kFollowNodeLimit, 1, found)) {
        host_.systemText("Can't get there (follow)", kSystemHue, kSystemFont);
        return;
    }
    followPath(found);
}

// ---------------------------------------------------------------------------
// Messages

void registerWalkHandlers(const world::HandlerRegistrar& reg, CWalker& walker) {
    reg(0x21, [&walker](ByteReader& m) {
        // Each handler skips the first byte and acts only if every read stayed within the message.
        m.seek(1);
        uint8_t seq = m.u8();
        uint16_t x = m.u16be(), y = m.u16be();
        uint8_t facing = m.u8();
        int8_t z = m.i8();
        if (m.ok()) walker.refuse(seq, x, y, facing, z);
    });
    reg(0x22, [&walker](ByteReader& m) {
        m.seek(1);
        uint8_t seq = m.u8();
        if (m.ok()) walker.acknowledge(seq);
    });
    reg(0x38, [&walker](ByteReader& m) {
        m.seek(1);
        uint16_t x = m.u16be(), y = m.u16be();
        // z arrives as 16 bits and is taken as signed.
        int16_t z = int16_t(m.u16be());
        if (m.ok()) walker.serverPathfind(x, y, z);
    });
    reg(0x97, [&walker](ByteReader& m) {
        m.seek(1);
        uint8_t s = m.u8();
        if (m.ok()) walker.requestStepWhenIdle(s);
    });
}

}  // namespace ks::move
