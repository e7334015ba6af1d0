#pragma once
// Graphic effects (message 0x70) and effect sequences (0x7B): missiles flying
// between places and mobiles, animations at a place, lightning, effects
// stuck to a mobile, explosions on arrival, and recorded sequences of
// effects, sounds and animations played back step by step.
//
// Every effect is a CMissileGump: a top-level window of no size that the
// window manager ticks. Effects and sequence steps name mobiles by serial and
// look them up whenever they use them, so a mobile that goes away never
// leaves anything dangling: the effect that needs it ends.

#include <cstdint>
#include <memory>
#include <vector>

#include "common/types.h"
#include "data/anim.h"
#include "world/host.h"
#include "world/objects.h"
#include "world/sources.h"
#include "world/world.h"

namespace ks::ui {
class CGumpManager;
}

namespace ks::windows {

class CMissileGump;

// What effects need from the world, the world view and the shell.
class EffectHost {
public:
    virtual ~EffectHost() = default;
    virtual int cameraX() const = 0;
    virtual int cameraY() const = 0;
    // The placed mobile with this serial, or null.
    virtual world::CMobile* knownMobile(Serial serial) = 0;
    // The mobile's drawn rectangle on screen; false when it is not drawn.
    virtual bool mobileScreenBounds(const world::CMobile& mobile, ClipRect& out) = 0;
    // Files an effect's world part in the draw order (again), or takes it out.
    virtual void place(world::CWorldObject& part) = 0;
    virtual void unplace(world::CWorldObject& part) = 0;
    // The mobile's picture changed (its attached effects).
    virtual void redraw(world::CMobile& mobile) = 0;
    // A number from 0 to below - 1.
    virtual int random(int below) = 0;
    virtual void playSound(const world::SoundRequest& sound) = 0;
    virtual void startAnimation(world::CMobile& mobile, const world::AnimationRequest& request) = 0;
};

// The screen point effects fly from or to at a mobile: the centre of its
// drawn rectangle, or the bottom of its cell when it is not drawn.
void mobilePoint(EffectHost& host, const world::CMobile& mobile, double& x, double& y);

// The kind (0 to 8) a sequence step is recorded as: 0 fixed, 1 attached,
// 2 lightning, 3 to 6 moving (place to place, place to mobile, mobile to
// place, mobile to mobile), 7 animation, 8 sound.
int sequenceStepKind(const world::SequenceStep& step);

// Graphics of the explosions a missile leaves where it arrives.
constexpr uint16_t kExplosionAtMobile = 14027;
constexpr uint16_t kExplosionAtPlace = 14001;
constexpr uint16_t kFirstLightning = 20000;
constexpr int kLightningPictures = 10;
// Animation data steps through at most this many frames.
constexpr int kMaxEffectFrames = 64;

class CEffects {
public:
    CEffects(ui::CGumpManager& gumps, EffectHost& host, const AnimDataTable& animData,
             const world::TileInfoSource& tiles);
    ~CEffects();
    CEffects(const CEffects&) = delete;
    CEffects& operator=(const CEffects&) = delete;

    // Starts an effect as message 0x70 asks: ends naming a mobile must name
    // a known one. False when nothing was started.
    bool startEffect(const world::GraphicEffect& e) { return start(e, 0); }
    // Plays a closed sequence's steps one after the other, repeat times.
    void playSequence(std::vector<world::SequenceStep> steps, uint8_t repeat);

    // Once a tick, before the windows' updates: follows the camera and ends
    // sequence steps whose animation stopped.
    void tick();
    // Every effect's points move by (dx, dy) screen pixels.
    void shiftEffects(double dx, double dy);
    // The player was set somewhere else: every effect and sequence ends.
    void destroyAllEffects();
    // The mobile is going away: effects flying to it or stuck to it end.
    void mobileGone(Serial serial);
    // Calls mobileGone for every mobile that leaves this store, until the effects go.
    void followMobilesOf(world::CWorld& world);

    int effectCount() const { return int(effects_.size()); }
    int sequenceCount() const { return int(sequences_.size()); }
    // The open effects, oldest first (tests, drawing checks).
    std::vector<CMissileGump*> effects() const;

    // --- for CMissileGump ---------------------------------------------------
    EffectHost& host() { return host_; }
    const AnimDataTable& animData() const { return animData_; }
    void ended(CMissileGump& effect);
    // Starts the explosion a missile leaves behind.
    void explode(uint16_t graphic, uint16_t x, uint16_t y, int z, uint8_t duration);

private:
    struct Sequence {
        uint32_t id = 0;
        std::vector<world::SequenceStep> steps;
        size_t at = 0;          // the step being played
        uint8_t repeat = 1;     // plays left, this one included
        Serial animated = kNoSerial;  // the mobile whose animation the step waits for
    };

    bool start(const world::GraphicEffect& e, uint32_t sequence);
    CMissileGump* add(std::unique_ptr<CMissileGump> effect);
    // Plays steps from the current one until one is under way or the
    // sequence ends. Never recursive: a step that cannot start is skipped.
    void run(uint32_t sequence);
    bool startStep(Sequence& s);
    void stepDone(uint32_t sequence);
    Sequence* findSequence(uint32_t id);

    ui::CGumpManager& gumps_;
    EffectHost& host_;
    const AnimDataTable& animData_;
    const world::TileInfoSource& tiles_;
    std::vector<uint32_t> effects_;  // window ids, oldest first
    std::vector<Sequence> sequences_;
    uint32_t nextSequence_ = 1;
    bool cameraKnown_ = false;
    int cameraX_ = 0, cameraY_ = 0;
    bool running_ = false;   // run() is under way: stepDone only moves on
    bool ending_ = false;    // destroyAllEffects: nothing starts
    world::CWorld::Subscription mobilesGone_;  // last: ends first
};

}  // namespace ks::windows
