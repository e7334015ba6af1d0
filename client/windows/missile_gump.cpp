/*
 * Runs one effect, one step per tick. Update first ends an attached effect whose holder mobile is
 * gone. It then moves a flying effect through fly or counts down a fixed one, and stepFrames picks
 * the next picture. refreshPicture copies the picture into the world part or the holder's attached
 * record, and the host draws it again. Destroy tells CEffects that the effect ended.
 */
#include "windows/missile_gump.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/gump_manager.h"
#include "windows/effects.h"

namespace ks::windows {

CMissileGump::CMissileGump(CEffects& effects) : CGump(0, 0, 1, 0, 0), effects_(effects) {}

CMissileGump::~CMissileGump() = default;

void CMissileGump::Destroy() { effects_.ended(*this); }

void CMissileGump::aimAlongStep() {
    // A step straight to the right gives atan2 = 0, so the angle stored is uint8_t(-128) = 128.
    double a = std::atan2(stepY, stepX) * 128 / 3.14152;
    angle = uint8_t(int(a) - 128);
}

void CMissileGump::refreshPicture() {
    // An attached effect also hands its current graphic to the holder's record, which the holder
    // mobile draws.
    if (holder != kNoSerial) attached.graphic = current;
    if (!part) return;
    render::EffectPicture& p = part->picture;
    p.pointX = pointX, p.pointY = pointY;
    p.graphic = current;
    p.lightning = lightning;
    p.angle = angle;
}

void CMissileGump::Update() {
    if (closed()) return;
    EffectHost& host = effects_.host();
    world::CMobile* h = nullptr;
    // h is set only when the effect has a holder; for other effects it stays null.
    if (holder != kNoSerial && !(h = host.knownMobile(holder))) {
        manager()->destroy(this);  // its mobile went away
        return;
    }
    uint16_t before = current;
    // When fly returns true the effect has already been destroyed, so nothing else may touch it
    // this tick.
    if (!fixed && fly()) return;
    stepFrames();
    if (fixed) {
        // A fixed effect that starts with remaining 0 or 1 ends on its first tick.
        if (remaining > 0) --remaining;
        if (remaining == 0) {
            manager()->destroy(this);
            return;
        }
        // The picture and the redraw are skipped on ticks where the frame did not change.
        if (current == before) return;
        refreshPicture();
        if (h)
            host.redraw(*h);
        else if (part)
            host.place(*part);
        return;
    }
    // A flying effect's world part moves by its own map steps, which fly keeps in proportion to
    // the screen steps.
    part->posX += part->stepX, part->posY += part->stepY, part->posZ += part->stepZ;
    part->settle();
    refreshPicture();
    host.place(*part);
}

bool CMissileGump::fly() {
    EffectHost& host = effects_.host();
    // A flight to a place lasts a set number of ticks and moves on each one. With remaining 3, the
    // third move brings it to 0, and the effect explodes (if set) and ends. With 0 it moves once
    // and ends.
    if (target == kNoSerial) {
        curX += stepX, curY += stepY;
        pointX = int(curX), pointY = int(curY);
        if (remaining > 0) --remaining;
        if (remaining > 0) return false;
        if (explodes) effects_.explode(kExplosionAtPlace, targetMapX, targetMapY, targetMapZ, 13);
        manager()->destroy(this);
        return true;
    }
    world::CMobile* t = host.knownMobile(target);
    if (!t) {
        manager()->destroy(this);  // nothing left to fly to
        return true;
    }
    // Steps are worked out again only when the target mobile has moved on the map. With dx = 30,
    // dy = 40 and stepLength 10, len is 50 and k is 0.2, so the screen step becomes (6, 8).
    if (t->x != targetMapX || t->y != targetMapY || t->z != targetMapZ) {
        targetMapX = t->x, targetMapY = t->y, targetMapZ = t->z;
        double tx, ty;
        mobilePoint(host, *t, tx, ty);
        targetX = int(tx), targetY = int(ty);
        double dx = targetX - curX, dy = targetY - curY;
        double len = std::sqrt(dx * dx + dy * dy);
        // The map step keeps pace with the screen step; a zero vector moves nothing.
        double k = len > 0 ? stepLength / len : 0;
        stepX = dx * k, stepY = dy * k;
        part->stepX = (t->x - part->posX) * k;
        part->stepY = (t->y - part->posY) * k;
        part->stepZ = (t->z - part->posZ) * k;
        if (turns) aimAlongStep();
    }
    // Coming within 24 pixels on both axes counts as reaching the mobile.
    if (std::abs(targetX - pointX) <= 24 && std::abs(targetY - pointY) <= 24) {
        if (explodes) effects_.explode(kExplosionAtMobile, t->x, t->y, t->z + 1, 9);
        manager()->destroy(this);
        return true;
    }
    curX += stepX, curY += stepY;
    pointX = int(curX), pointY = int(curY);
    return false;
}

void CMissileGump::stepFrames() {
    ++frameCounter;
    // A frameDelay of 0 acts as 1, so the frame then advances every tick.
    if (frameCounter < std::max<uint8_t>(frameDelay, 1)) return;
    frameCounter = 0;
    if (animated) {
        // An animated effect takes its next frame, and its next delay, from the animation data of
        // first. The count is clamped to 1 through kMaxEffectFrames so frameIndex stays inside
        // offsets.
        const AnimDataEntry& a = effects_.animData().entry(first);
        frameDelay = a.interval;
        int count = std::clamp<int>(a.frameCount, 1, kMaxEffectFrames);
        frameIndex = (frameIndex + 1) % count;
        current = uint16_t(first + a.offsets[size_t(frameIndex)]);
        return;
    }
    if (lightning) {
        // Lightning picks a random graphic from first to last, both ends included.
        current = uint16_t(first + effects_.host().random(last - first + 1));
        return;
    }
    // With first 10 and last 12, bounce plays 10, 11, 12, 11, 10, 11, 12 and so on; without bounce
    // it wraps: 10, 11, 12, 10.
    if (!reverse) {
        if (current < last) {
            ++current;
        } else if (bounce) {
            reverse = true;
            current = uint16_t(std::max<int>(first, last - 1));
        } else {
            current = first;
        }
    } else {
        if (current > first) {
            --current;
        } else if (bounce) {
            reverse = false;
            current = uint16_t(std::min<int>(last, first + 1));
        } else {
            current = last;
        }
    }
    // Keeps current in range even when it started outside first to last.
    current = std::clamp(current, first, last);
}

}  // namespace ks::windows
