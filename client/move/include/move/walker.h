#pragma once
// CWalker: the player walks ahead of the server. Each step is checked here,
// sent as a numbered request and animated at once; the server acknowledges or
// refuses it. The walker also plays the other mobiles' queued moves, runs the
// auto-walk along a found path and follows another mobile.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "move/pathfinder.h"
#include "move/walkability.h"
#include "world/handlers.h"
#include "world/host.h"
#include "world/world.h"

namespace ks {
class AnimInfo;
}

namespace ks::move {

// The idle action a standing mobile of this body may play now and then
// (variant 0 or 1), without a serial.
world::AnimationRequest idleAnimation(uint16_t body, int variant);

// Frames a step takes for a body (walk and run); 0 or less counts as 1.
class MoveSpeedSource {
public:
    virtual ~MoveSpeedSource() = default;
    virtual int walkFrames(uint16_t body) const { return 4; }
    virtual int runFrames(uint16_t body) const { return 2; }
};

// The speeds of "animinfo.kdt".
class CAnimInfoSpeeds : public MoveSpeedSource {
public:
    explicit CAnimInfoSpeeds(const AnimInfo& info) : info_(info) {}
    int walkFrames(uint16_t body) const override;
    int runFrames(uint16_t body) const override;

private:
    const AnimInfo& info_;
};

// What walking shows beyond the world host's services.
class WalkerHost {
public:
    virtual ~WalkerHost() = default;
    // Steps may be sent: the player is in the world and the connection is open.
    virtual bool connected() { return true; }
    // The pointer in screen coordinates (the run decision looks at it).
    virtual void pointer(int& x, int& y) { x = 320, y = 240; }
    virtual int random() { return 2; }
    virtual void overheadText(world::CMobile& mobile, const std::string& text, Hue hue, uint16_t font) {}
    // A sound centred at full volume (the hurt sound of a fall); never the ambient sound.
    virtual void playCentredSound(uint16_t sound) {}
    // The confirmed position moved (acknowledged step, refusal, reset).
    virtual void mapCentreMoved(uint16_t x, uint16_t y, int8_t z) {}
    // The player's screen position changed by (dx, dy): scroll the view and
    // shift the weather. A big jump asks for redrawAll instead.
    virtual void viewScrolled(int dx, int dy) {}
    virtual void redrawAll() {}
    // The player stepped onto another cell (or a refusal put it back on one).
    virtual void refreshView() {}
};

struct WalkStep {
    uint8_t direction = 0;
    uint8_t facingBefore = 0;  // differs from direction: a turn, not a move
    uint8_t sequence = 0;
    bool acknowledged = false;
    bool run = false;
    bool falling = false;
    uint32_t requestTime = 0;
    int8_t z = 0;
    int8_t fromZ = 0;  // height before the step (the drop of a fall)
    bool isMove() const { return direction == facingBefore; }
};

// Screen direction s (0 = up, clockwise) to map direction.
constexpr int mapDirectionOf(int screen) { return (screen - 1) & 7; }
// The screen direction from the screen centre toward the pointer.
int screenDirectionToward(int mx, int my);
// Screen offset of a step f frames of m into direction d.
void stepOffset(int direction, int f, int m, int& ox, int& oy);

class CWalker {
public:
    static constexpr int kMaxPending = 4;
    static constexpr int kFollowNodeLimit = 100;
    static constexpr int kPathNodeLimit = 500;

    CWalker(world::CWorld& world, world::WorldHost& host, world::MessageSink& sink, const CWalkability& walk,
            const MoveSpeedSource& speeds, WalkerHost& walkerHost);

    // The world messages' resync-requested flag (set for an unknown mobile)
    // counts as the walker's own; a reset clears it.
    void attachMessageState(world::WorldMessageState* state) { messageState_ = state; }

    // --- requests -------------------------------------------------------------
    // One step toward screen direction s. False when nothing was sent.
    bool requestStep(int screen);
    // Only when no resync is outstanding and every queued step was animated.
    bool requestStepWhenIdle(int screen);
    // A walking key went down (Up, Prior, Right, Next, Down, End, Left, Home);
    // auto-repeats wait until the previous step was animated. The shell calls
    // this only while the speech line is empty. False for other keys.
    bool onWalkKey(int virtualKey, bool repeat);
    // Mouse walking: the right button held over the world view, every hover
    // tick, with the pointer at (mx, my) in screen coordinates.
    bool walkTowardPointer(int mx, int my) { return requestStepWhenIdle(screenDirectionToward(mx, my)); }

    // --- server ---------------------------------------------------------------
    void acknowledge(uint8_t sequence);                                           // 0x22
    void refuse(uint8_t sequence, uint16_t x, uint16_t y, uint8_t facing, int8_t z);  // 0x21
    // After a teleport (0x20), an object update of the player or entering the
    // world: the queue empties and the player's placed position becomes the
    // confirmed one.
    void reset();
    void setWaitForAck(bool on) { waitForAck_ = on; }  // 0x15
    void serverPathfind(int x, int y, int z);          // 0x38

    // --- world update ------------------------------------------------------------
    // Auto-walk: one step along the active path (first in the world update).
    void autoWalk();
    // The player's step animation, then the other mobiles (every world update).
    void tick();

    // --- following and paths ---------------------------------------------------
    // Alt + click on a mobile: follow it, or stop following when it is the player.
    void followClick(world::CMobile& target);
    // Alt + double-click: asks the server to follow.
    void followRequest(world::CMobile& target);
    // An update moved the followed mobile (WorldHost::followedMobileUpdated).
    void followedMobileUpdated(world::CMobile& mobile);
    // Walks to a cell by path search (double right-click): tolerance 0, then 1.
    // False when no path was found ("Can't get there" was shown).
    bool walkTo(int x, int y, int z);
    // Whether a double right-click may start a path now.
    bool readyForPath() const { return !pathActive_ && !resyncing() && performed_ == count_; }
    void stopPath();

    // --- state ----------------------------------------------------------------------
    int pendingCount() const { return count_; }
    int performedIndex() const { return performed_; }
    const WalkStep& pending(int i) const { return steps_[size_t(i)]; }
    uint8_t nextSequence() const { return nextSequence_; }
    bool resyncing() const { return resync_ || (messageState_ && messageState_->resyncRequested); }
    bool waitForAck() const { return waitForAck_; }
    bool pathActive() const { return pathActive_; }
    const std::vector<PathCell>& path() const { return path_; }
    void predictedPosition(int& x, int& y, int& z) const;
    int centreX() const { return centreX_; }
    int centreY() const { return centreY_; }
    int centreZ() const { return centreZ_; }
    int frame() const { return frame_; }
    // Where a mobile (or the player) is within its step, for drawing it at
    // the right height (CWalkability::drawingHeight).
    MovingPose pose(const world::CMobile& m) const;
    // Moves per tile of a mobile for a walking, running or falling step.
    int movesPerTile(const world::CMobile& m, bool run, bool falling, int drop);

private:
    // No step can be requested now (a resync, an action, a full queue, no connection).
    bool stepsHeld();
    void resynchronise();
    void clearQueue();
    void animatePlayer();
    // Moves the player to (x, y), given as seen from where it stands.
    void movePlayer(int x, int y, int z);
    void updateMobiles();
    void idleAction(world::CMobile& m);
    void followPath(const std::vector<PathCell>& path);
    bool searchPath(int sx, int sy, int sz, int gx, int gy, int gz, int limit, int tolerance,
                    std::vector<PathCell>& out);
    void trackScreenPosition();
    bool runDecision();

    world::CWorld& world_;
    world::WorldHost& host_;
    world::MessageSink& sink_;
    const CWalkability& walk_;
    const MoveSpeedSource& speeds_;
    WalkerHost& walkerHost_;
    world::WorldMessageState* messageState_ = nullptr;
    CStepCache cells_;  // the surfaces of the cells the current search touched
    CPathFinder finder_;

    std::array<WalkStep, kMaxPending> steps_{};
    int count_ = 0;
    int performed_ = 0;
    uint8_t nextSequence_ = 0;
    int frame_ = 0;
    uint32_t totalFrames_ = 0;
    bool resync_ = false;
    bool waitForAck_ = false;
    bool running_ = false;
    int centreX_ = 0, centreY_ = 0, centreZ_ = 0;

    bool pathActive_ = false;
    std::vector<PathCell> path_;
    size_t pathIndex_ = 0;

    bool screenKnown_ = false;
    int screenX_ = 0, screenY_ = 0;
    int pathfindCounter_ = 20;
    bool zeroSpeedBoxShown_ = false;
    int followOffsetX_ = 0, followOffsetY_ = 0;
};

// Hands the walking messages (0x21, 0x22, 0x38, 0x97) to the dispatcher.
void registerWalkHandlers(const world::HandlerRegistrar& reg, CWalker& walker);

}  // namespace ks::move
