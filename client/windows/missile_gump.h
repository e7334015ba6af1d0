#pragma once
// CMissileGump: one graphic effect. A top-level window of no size that draws
// nothing; the window manager's tick moves it, steps its frames and ends it.
// Its picture is drawn by its world part (render/effect_object.h), or by its
// holder mobile when it is attached.

#include <cstdint>
#include <memory>

#include "render/effect_object.h"
#include "ui/gump.h"
#include "world/objects.h"

namespace ks::windows {

class CEffects;

class CMissileGump : public ui::CGump {
public:
    explicit CMissileGump(CEffects& effects);
    ~CMissileGump() override;

    bool HitTest(int, int) override { return false; }
    bool IsTransparent() const override { return true; }
    bool IsMissile() const override { return true; }
    bool ClosesOnEscape() const override { return false; }
    void Draw(const ui::ScreenPiece&) override {}
    void SaveUnder(const ClipRect&) override {}
    void Update() override;
    void Destroy() override;

    // Picture, place and steps as startEffect sets them up.
    double curX = 0, curY = 0;      // current point, screen pixels
    int pointX = 0, pointY = 0;     // the same, truncated
    double stepX = 0, stepY = 0;    // per tick
    int targetX = 0, targetY = 0;   // target point, screen pixels
    uint16_t targetMapX = 0, targetMapY = 0;
    int16_t targetMapZ = 0;
    Serial target = kNoSerial;      // the mobile flown to, or none for a place
    Serial holder = kNoSerial;      // attached effects: the mobile they stick to
    std::unique_ptr<render::CEffectObject> part;  // none for an attached effect
    world::AttachedEffect attached;               // what the holder draws
    uint8_t angle = 0;
    uint8_t remaining = 0, frameDelay = 1, frameCounter = 0, stepLength = 0;
    uint16_t first = 0, last = 0, current = 0;
    int frameIndex = 0;
    bool explodes = false, turns = false, fixed = false, reverse = false, bounce = false;
    bool animated = false, lightning = false;
    uint32_t sequence = 0;          // the sequence it plays a step of, or 0

    // Points the angle along the screen step.
    void aimAlongStep();
    // The world part shows the current picture at the current point.
    void refreshPicture();

private:
    // Moves toward the target; true when the effect ended.
    bool fly();
    void stepFrames();

    CEffects& effects_;
};

}  // namespace ks::windows
