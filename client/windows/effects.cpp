/*
 * Runs visual effects as missile windows held by the gump manager, keeping their ids and tying
 * them to the world through the host. start builds one effect of four types, places its world
 * object and may attach it to a mobile. ended undoes all of that and moves its sequence on.
 * Sequences run sound, animation and effect steps in order, waiting on an effect's end or a
 * mobile's animation. tick moves effects with the camera and advances sequences whose animation
 * stopped. While destroyAllEffects runs, the ending_ flag blocks new effects and sequences.
 */
#include "windows/effects.h"

#include <algorithm>
#include <cmath>

#include "render/view_types.h"
#include "ui/gump_manager.h"
#include "windows/missile_gump.h"

namespace ks::windows {

namespace {

// The screen point of a place: the bottom of its cell's diamond.
void placePoint(const EffectHost& host, int x, int y, int z, double& px, double& py) {
    px = render::worldPixelX(x, y) - host.cameraX();
    py = render::worldPixelY(x, y, z) - host.cameraY() + 43;
}

}  // namespace

void mobilePoint(EffectHost& host, const world::CMobile& m, double& px, double& py) {
    ClipRect r;
    // The centre of the mobile's bounds when the host knows them; the halving is a shift, e.g.
    // left 100 and right 141 give 120. Otherwise the place point of its cell is used.
    if (host.mobileScreenBounds(m, r)) {
        px = (r.left + r.right) >> 1;
        py = (r.top + r.bottom) >> 1;
        return;
    }
    placePoint(host, m.x, m.y, m.z, px, py);
}

// Kinds: sound 8, animation 7, effect type 2 is 0, type 3 is 1 and type 1 is 2. Any other type
// gives 3, plus 1 for an object target and plus 2 for an object source. Type 0 with both objects
// gives 6.
int sequenceStepKind(const world::SequenceStep& step) {
    if (std::holds_alternative<world::SoundRequest>(step)) return 8;
    if (std::holds_alternative<world::AnimationRequest>(step)) return 7;
    const auto& e = std::get<world::GraphicEffect>(step);
    switch (e.type) {
    case 2: return 0;
    case 3: return 1;
    case 1: return 2;
    default: return 3 + (e.target.isObject ? 1 : 0) + (e.source.isObject ? 2 : 0);
    }
}

CEffects::CEffects(ui::CGumpManager& gumps, EffectHost& host, const AnimDataTable& animData,
                   const world::TileInfoSource& tiles)
    : gumps_(gumps), host_(host), animData_(animData), tiles_(tiles) {}

CEffects::~CEffects() { destroyAllEffects(); }

std::vector<CMissileGump*> CEffects::effects() const {
    std::vector<CMissileGump*> out;
    // Ids the manager no longer finds are skipped, so the result holds live windows only.
    for (uint32_t id : effects_)
        if (auto* g = static_cast<CMissileGump*>(gumps_.find(id))) out.push_back(g);
    return out;
}

// ---------------------------------------------------------------------------
// Starting

namespace {

// Frames from the animation data when the graphic has them, else the run of
// graphics its tile quality counts (a single one for a fixed direction).
void setFrames(CMissileGump& g, uint16_t graphic, bool single, const AnimDataTable& animData,
               const world::TileInfoSource& tiles) {
    const AnimDataEntry& a = animData.entry(graphic);
    g.first = graphic;
    // With animation data, the first frame is graphic plus the first offset, with the data's start
    // delay. Without it, the frames run through quality graphics: graphic 100 with quality 4 gives
    // 100 to 103. A quality of 0, or a single frame, gives just 100; the last frame is capped at
    // 0xFFFF.
    if (a.frameCount > 0) {
        g.animated = true;
        g.frameIndex = 0;
        g.current = uint16_t(graphic + a.offsets[0]);
        g.frameDelay = a.startDelay;
        g.last = graphic;
        return;
    }
    int quality = world::staticTileOf(tiles, graphic).quality;
    int last = single ? graphic : graphic + std::max(quality, 1) - 1;
    g.current = graphic;
    g.last = uint16_t(std::min(last, 0xFFFF));
    g.frameDelay = 1;
}

}  // namespace

bool CEffects::start(const world::GraphicEffect& e, uint32_t sequence) {
    if (ending_ || e.type > 3) return false;
    world::CMobile* source = e.source.isObject ? host_.knownMobile(e.source.serial) : nullptr;
    world::CMobile* target = e.target.isObject ? host_.knownMobile(e.target.serial) : nullptr;
    // Type 2 ignores any source object. Other types need a source that is known when one is named,
    // and types 1 and 3 need a source mobile in every case. Only type 0 needs a named target to be
    // known.
    bool needsSource = e.type != 2 && e.source.isObject;
    bool needsTarget = e.type == 0 && e.target.isObject;
    if ((needsSource && !source) || (needsTarget && !target)) return false;
    if ((e.type == 1 || e.type == 3) && !source) return false;

    const uint8_t* p = e.params;
    auto g = std::make_unique<CMissileGump>(*this);
    g->sequence = sequence;
    double partX = e.source.x, partY = e.source.y, partZ = e.source.z;
    bool withPart = true;

    switch (e.type) {
    case 0: {
        // Pixels moved per tick: 2 * p[0] + 6, e.g. p[0] = 2 gives 10.
        g->stepLength = uint8_t(2 * p[0] + 6);
        double sx, sy, tx, ty;
        if (source) {
            mobilePoint(host_, *source, sx, sy);
            partX = source->x, partY = source->y, partZ = source->z;
        } else {
            placePoint(host_, e.source.x, e.source.y, e.source.z, sx, sy);
        }
        int mapX = e.target.x, mapY = e.target.y, mapZ = e.target.z;
        if (target) {
            mobilePoint(host_, *target, tx, ty);
            mapX = target->x, mapY = target->y, mapZ = target->z;
        } else {
            placePoint(host_, e.target.x, e.target.y, e.target.z, tx, ty);
        }
        g->targetMapX = uint16_t(mapX), g->targetMapY = uint16_t(mapY), g->targetMapZ = int16_t(mapZ);
        double dx = tx - sx, dy = ty - sy;
        double mx = mapX - partX, my = mapY - partY, mz = mapZ - partZ;
        g->part = std::make_unique<render::CEffectObject>();
        if (target) {
            // Tracks the mobile: a fixed length per tick, the map step in proportion.
            g->target = target->serial;
            // Example: dx 30, dy 40 gives len 50; with stepLength 10, k = 0.2 and the step is (6,
            // 8). The map step is scaled by the same k, so the world object keeps pace with the
            // picture.
            double len = std::sqrt(dx * dx + dy * dy);
            double k = len > 0 ? g->stepLength / len : 0;
            g->stepX = dx * k, g->stepY = dy * k;
            g->part->stepX = mx * k, g->part->stepY = my * k, g->part->stepZ = mz * k;
        } else {
            // At least one step, however close the two places lie.
            int n = std::max(1, int(std::sqrt(dx * dx + dy * dy)) / (2 * p[0] + 10));
            g->stepX = dx / n, g->stepY = dy / n;
            g->remaining = uint8_t(n + 1);
            g->part->stepX = mx / n, g->part->stepY = my / n, g->part->stepZ = mz / n;
        }
        // A non-zero p[4] keeps a single fixed picture with no turning; zero lets the missile aim
        // along its step.
        setFrames(*g, e.graphic, p[4] != 0, animData_, tiles_);
        g->turns = p[4] == 0;
        if (g->turns) g->aimAlongStep();
        g->explodes = p[5] != 0;
        g->curX = sx, g->curY = sy;
        g->targetX = int(tx), g->targetY = int(ty);
        break;
    }
    case 1: {
        g->first = kFirstLightning;
        g->last = kFirstLightning + kLightningPictures - 1;
        // Starts at a random one of the lightning pictures, shown for six ticks at the source
        // mobile's cell.
        g->current = uint16_t(kFirstLightning + host_.random(kLightningPictures));
        g->lightning = g->fixed = true;
        g->remaining = 6;
        g->frameDelay = 1;
        g->curX = render::worldPixelX(source->x, source->y) - host_.cameraX();
        g->curY = render::worldPixelY(source->x, source->y, source->z) - host_.cameraY();
        partX = source->x, partY = source->y, partZ = source->z;
        break;
    }
    case 2:
    case 3: {
        setFrames(*g, e.graphic, false, animData_, tiles_);
        // p[1] is the number of ticks and the delay is 11 - p[0], e.g. p[0] = 10 gives a delay of
        // 1.
        g->remaining = p[1];
        g->frameDelay = uint8_t(11 - p[0]);
        g->reverse = p[2] != 0;
        g->bounce = p[3] != 0;
        g->fixed = true;
        if (e.type == 2) {
            placePoint(host_, e.source.x, e.source.y, e.source.z, g->curX, g->curY);
        } else {
            // Type 3 gets no world object; it is drawn as an attached picture on its source
            // mobile.
            withPart = false;
            g->holder = source->serial;
            g->attached.graphic = g->current;
        }
        break;
    }
    }
    g->pointX = int(g->curX), g->pointY = int(g->curY);
    if (withPart) {
        if (!g->part) g->part = std::make_unique<render::CEffectObject>();
        g->part->posX = partX, g->part->posY = partY, g->part->posZ = partZ;
        g->part->settle();
        g->part->location = world::Location::World;
        g->refreshPicture();
    }
    // The world object is placed and the attachment made only after the manager accepts the
    // window. A refusal returns false with nothing placed.
    CMissileGump* added = add(std::move(g));
    if (!added) return false;
    if (added->part) host_.place(*added->part);
    if (e.type == 3) {
        source->attachedEffects.push_back(&added->attached);
        host_.redraw(*source);
    }
    return true;
}

CMissileGump* CEffects::add(std::unique_ptr<CMissileGump> effect) {
    // The manager takes ownership; only the id is kept, and effects() looks the window up again.
    auto* g = static_cast<CMissileGump*>(gumps_.AddGump(std::move(effect)));
    if (g) effects_.push_back(g->id());
    return g;
}

void CEffects::explode(uint16_t graphic, uint16_t x, uint16_t y, int z, uint8_t duration) {
    world::GraphicEffect e;
    e.type = 2;
    e.graphic = graphic;
    // The height is clamped into the signed byte range, e.g. 200 becomes 127. Sequence 0 marks an
    // effect that belongs to no sequence.
    e.source.x = x, e.source.y = y, e.source.z = int8_t(std::clamp(z, -128, 127));
    e.params[0] = 10;
    e.params[1] = duration;
    start(e, 0);
}

// ---------------------------------------------------------------------------
// Ending

void CEffects::ended(CMissileGump& g) {
    // Each step here can be safely repeated. Holder and sequence are cleared after use, so a
    // second call neither detaches again nor advances the sequence twice.
    std::erase(effects_, g.id());
    if (g.part) {
        host_.unplace(*g.part);
        g.part->location = world::Location::None;
    }
    if (g.holder != kNoSerial) {
        if (world::CMobile* h = host_.knownMobile(g.holder)) {
            std::erase(h->attachedEffects, &g.attached);
            host_.redraw(*h);
        }
        g.holder = kNoSerial;
    }
    if (g.sequence != 0) stepDone(g.sequence);
    g.sequence = 0;
}

void CEffects::destroyAllEffects() {
    // Sequences are cleared first, so an effect ended during destruction finds no sequence to
    // advance. ending_ keeps any start during this from adding new effects.
    ending_ = true;
    sequences_.clear();
    // Destroying an effect edits the list: walk a copy.
    std::vector<uint32_t> ids = effects_;
    for (uint32_t id : ids) gumps_.destroy(id);
    effects_.clear();
    ending_ = false;
}

void CEffects::followMobilesOf(world::CWorld& world) {
    // The subscription is held in mobilesGone_.
    mobilesGone_ = world.onMobileGone([this](Serial serial) { mobileGone(serial); });
}

void CEffects::mobileGone(Serial serial) {
    // Effects riding on, or aimed at, the mobile that went away are destroyed.
    for (CMissileGump* g : effects())
        if (g->holder == serial || g->target == serial) gumps_.destroy(g);
}

// ---------------------------------------------------------------------------
// The tick

void CEffects::tick() {
    int cx = host_.cameraX(), cy = host_.cameraY();
    // Effects sit in screen coordinates, so a camera move of +5 in x moves each effect by -5. The
    // first tick only records the camera.
    if (cameraKnown_ && (cx != cameraX_ || cy != cameraY_)) shiftEffects(cameraX_ - cx, cameraY_ - cy);
    cameraKnown_ = true;
    cameraX_ = cx, cameraY_ = cy;

    std::vector<uint32_t> finished;
    for (const Sequence& s : sequences_) {
        // Sequences waiting on an animation move on once the mobile is unknown or its animation
        // has stopped. Their ids are gathered first because stepDone edits the sequence list.
        if (s.animated == kNoSerial) continue;
        const world::CMobile* m = host_.knownMobile(s.animated);
        if (!m || !m->animation.active) finished.push_back(s.id);
    }
    for (uint32_t id : finished) stepDone(id);
}

void CEffects::shiftEffects(double dx, double dy) {
    for (CMissileGump* g : effects()) {
        g->curX += dx, g->curY += dy;
        g->pointX = int(g->curX), g->pointY = int(g->curY);
        g->targetX += int(dx), g->targetY += int(dy);
        g->refreshPicture();
    }
}

// ---------------------------------------------------------------------------
// Sequences

CEffects::Sequence* CEffects::findSequence(uint32_t id) {
    auto it = std::find_if(sequences_.begin(), sequences_.end(), [&](const Sequence& s) { return s.id == id; });
    return it == sequences_.end() ? nullptr : &*it;
}

void CEffects::playSequence(std::vector<world::SequenceStep> steps, uint8_t repeat) {
    if (steps.empty() || repeat == 0 || ending_) return;
    Sequence s;
    // Id 0 is skipped on wrap because an effect uses sequence 0 for "no sequence".
    s.id = nextSequence_++;
    if (nextSequence_ == 0) nextSequence_ = 1;
    s.steps = std::move(steps);
    s.repeat = repeat;
    sequences_.push_back(std::move(s));
    // The first step starts at once, before returning.
    run(sequences_.back().id);
}

void CEffects::stepDone(uint32_t id) {
    Sequence* s = findSequence(id);
    if (!s) return;
    s->animated = kNoSerial;
    ++s->at;
    run(id);
}

// When the steps run out, a repeat above 1 starts again from step 0 with one fewer repeat;
// otherwise the sequence is removed. Example: 3 steps with repeat 2 run 6 steps.
void CEffects::run(uint32_t id) {
    for (;;) {
        Sequence* s = findSequence(id);
        if (!s) return;
        if (s->at >= s->steps.size()) {
            if (s->repeat <= 1) {
                std::erase_if(sequences_, [&](const Sequence& q) { return q.id == id; });
                return;
            }
            --s->repeat;
            s->at = 0;
        }
        if (startStep(*s)) return;
        // Started and done at once (a sound), or unable to start: the next step.
        s = findSequence(id);
        if (!s) return;
        ++s->at;
    }
}

// True when the step is left running: an animation waits for tick and an effect for ended. A
// sound, an unknown mobile, an animation that did not start or an effect that failed gives false,
// so run moves to the next step.
bool CEffects::startStep(Sequence& s) {
    const world::SequenceStep& step = s.steps[s.at];
    uint32_t id = s.id;
    if (const auto* sound = std::get_if<world::SoundRequest>(&step)) {
        host_.playSound(*sound);
        return false;
    }
    if (const auto* a = std::get_if<world::AnimationRequest>(&step)) {
        world::CMobile* m = host_.knownMobile(a->serial);
        if (!m) return false;
        host_.startAnimation(*m, *a);
        if (!m->animation.active) return false;
        s.animated = a->serial;
        return true;
    }
    // Starting may move the sequence list: s is not used after this.
    world::GraphicEffect e = std::get<world::GraphicEffect>(step);
    return start(e, id);
}

}  // namespace ks::windows
