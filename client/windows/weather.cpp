/*
 * Runs rain and snow particles as windows added to the gump manager, remembering their window ids
 * in 70 places. setWeather starts, resizes or clears the set, and tick moves each live particle,
 * advances the gust state and respawns particles whose life ends. shift moves the particles with
 * the scrolled view. A place whose window the manager no longer finds counts as free, so particle,
 * particleCount and freePlace all read the manager's state.
 */
#include "windows/weather.h"

#include <algorithm>
#include <memory>

#include "data/colour.h"
#include "ui/controls/control_draw.h"
#include "ui/gump_manager.h"

namespace ks::windows {

namespace {

constexpr int kDropSize = 3;
constexpr Pixel kDropLight = 0x01A5, kDropDark = 0x001E;
constexpr Pixel kDropPicture[kDropSize * kDropSize] = {
    kDropLight, kDropDark, kDropDark,   //
    kDropLight, kDropDark, kDropLight,  //
    kDropDark,  kDropDark, kDropLight,
};
constexpr int kDropSpeed = 16;
constexpr int kGustChance = 25000;
constexpr int kGustWindEvery = 100;

}  // namespace

CWeather::CWeather(ui::CGumpManager& manager, std::function<uint32_t()> random)
    : manager_(manager), random_(std::move(random)) {}

CWeather::~CWeather() { clear(); }

CWeatherParticle* CWeather::particle(int i) const {
    // Out-of-range indices and empty places give null, as does an id the manager no longer holds.
    if (i < 0 || i >= kMaxParticles || places_[size_t(i)] == ui::kNoGump) return nullptr;
    return static_cast<CWeatherParticle*>(manager_.find(places_[size_t(i)]));
}

int CWeather::particleCount() const {
    int n = 0;
    for (int i = 0; i < kMaxParticles; ++i) n += particle(i) != nullptr;
    return n;
}

int CWeather::freePlace() const {
    for (int i = 0; i < kMaxParticles; ++i)
        if (!particle(i)) return i;
    return -1;
}

void CWeather::setWeather(uint8_t type, uint8_t amount) {
    if (kind_ == None) {
        if (type != Drops && type != Flakes) return;
        kind_ = Kind(type);
        count_ = amount;
        for (int i = 0; i < amount; ++i) type == Drops ? addDrop() : addFlake();
        return;
    }
    if (type == 4) {  // asks for nothing visible; the draws keep the random sequence
        r(480), r(640);
        return;
    }
    if (type == None) {
        clear();
        return;
    }
    // The live particles are brought to the amount asked, so a repeated
    // message leaves them as they are.
    count_ = amount;
    int live = particleCount();
    for (int i = live; i < amount; ++i) type == Drops ? addDrop() : addFlake();
    for (int i = amount; i < live; ++i) removeFirst();
}

void CWeather::addDrop() {
    int place = freePlace();
    // When count_ is above 70, no particle is added at all; a full set of places adds none either.
    if (count_ > kMaxParticles || place < 0) return;
    int x = int(r(640));
    int y = int(r(480));
    auto p = std::make_unique<CWeatherParticle>(x, y, kDropSize, kDropSize);
    bool use565 = manager_.services().use565;
    for (int row = 0; row < kDropSize; ++row)
        for (int col = 0; col < kDropSize; ++col) {
            Pixel c = kDropPicture[row * kDropSize + col];
            // Each pixel is placed by the frame's pitch and widened when the screen uses 565
            // colour.
            p->frames[0].pixels[size_t(row * p->frames[0].pitch + col)] = use565 ? widen565(c) : c;
        }
    p->dx = kDropSpeed;
    p->dy = kDropSpeed;
    // Drops live 10 to 19 updates and move 16 pixels left and 16 down on each.
    p->life = int(r(10)) + 10;
    places_[size_t(place)] = manager_.AddGump(std::move(p))->id();
}

void CWeather::addFlake() {
    int place = freePlace();
    if (count_ > kMaxParticles || place < 0) return;
    int x = int(r(640));
    int y = int(r(480));
    int art = kFirstFlakeArt + int(r(3));
    auto p = std::make_unique<CWeatherParticle>(x, y, 0, 0);
    // When the flake art is missing, the new particle is dropped and the place stays free.
    if (!showFlake(*p, art)) return;
    // Flakes move 2 to 5 pixels on each axis and live 40 to 79 updates.
    p->dx = int(r(4)) + 2;
    p->dy = int(r(4)) + 2;
    p->life = int(r(40)) + 40;
    places_[size_t(place)] = manager_.AddGump(std::move(p))->id();
}

bool CWeather::showFlake(CWeatherParticle& p, int art) {
    ui::ControlPainter painter(manager_.services());
    Size size = painter.artSize(art);
    if (size.width <= 0 || size.height <= 0) return false;
    p.width = size.width, p.height = size.height;
    p.frames[0] = ui::GumpBitmap(size.width, size.height);
    painter.art(ui::Canvas::of(p.frames[0]), art, 0, 0);
    p.invalidate();
    return true;
}

void CWeather::removeFirst() {
    for (int i = 0; i < kMaxParticles; ++i)
        if (CWeatherParticle* p = particle(i)) {
            manager_.destroy(p);
            places_[size_t(i)] = ui::kNoGump;
            return;
        }
}

void CWeather::clear() {
    for (int i = 0; i < kMaxParticles; ++i) {
        if (CWeatherParticle* p = particle(i)) manager_.destroy(p);
        places_[size_t(i)] = ui::kNoGump;
    }
    kind_ = None;
    gusting_ = false;
    gustLength_ = gustCount_ = wind_ = windStep_ = gustMaximum_ = 0;
}

void CWeather::advanceGust() {
    // For snow, a gust starts on about one call in 25000. The wind then climbs by 2 every 100
    // calls up to a maximum of 0 to 9. It turns downward after half of the gust's 15000 to 15499
    // calls and ends after the whole length.
    if (kind_ == Flakes && r(kGustChance) == 10) {
        gusting_ = true;
        gustMaximum_ = int(r(10));
        wind_ = 0;
        windStep_ = 2;
        gustLength_ = int(r(500)) + 15000;
        gustCount_ = 0;
    }
    if (!gusting_) {
        wind_ = windStep_ = 0;
        return;
    }
    ++gustCount_;
    // The clamp keeps the wind between 0 and the maximum; with maximum 9 it runs 0, 2, 4, 6, 8, 9.
    if (gustCount_ % kGustWindEvery == 0) wind_ = std::clamp(wind_ + windStep_, 0, gustMaximum_);
    if (gustCount_ > gustLength_ / 2 && windStep_ > 0) windStep_ = -windStep_;
    if (gustCount_ > gustLength_) {
        gusting_ = false;
        gustCount_ = gustLength_ = 0;
    }
}

void CWeather::tick() {
    if (kind_ == None) return;
    for (int i = 0; i < kMaxParticles; ++i) {
        CWeatherParticle* p = particle(i);
        if (!p) continue;
        // The gust advances once per live particle, not once per update.
        advanceGust();
        --p->life;
        p->x -= p->dx + wind_;
        p->y += p->dy;
        // The wobble changes dx by −1, 0 or +1 on about one call in ten.
        if (kind_ == Flakes && r(10) == 2) p->dx += int(r(2)) - 1;  // wobble
        if (p->life < 1) {
            p->dx = int(r(4)) + 2;
            p->dy = int(r(4)) + 2;
            p->x = int(r(640));
            p->y = int(r(480));
            if (kind_ == Flakes) {
                p->life = int(r(40)) + 40;
                // Without the art the particle keeps the picture it has.
                showFlake(*p, kFirstFlakeArt + int(r(3)));
            } else {
                p->life = int(r(10)) + 10;
            }
        }
        p->invalidate();
    }
}

void CWeather::shift(int dx, int dy) {
    for (int i = 0; i < kMaxParticles; ++i)
        if (CWeatherParticle* p = particle(i)) {
            p->x += dx;
            p->y += dy;
            p->invalidate();
        }
}

}  // namespace ks::windows
