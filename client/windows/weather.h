#pragma once
// CWeather: rain and snow over the screen. Each particle is a small picture
// window linked in front of every other window; once per world update it
// moves, flakes wobble and are pushed by gusts, and a particle whose life
// runs out starts again at a random place. The server starts, changes and
// stops the weather with message 0x65.

#include <array>
#include <cstdint>
#include <functional>

#include "ui/gump.h"
#include "ui/ui_services.h"

namespace ks::ui {
class CGumpManager;
}

namespace ks::windows {

// One drop or flake: a picture window that is never hit nor closed by Escape.
class CWeatherParticle : public ui::CGump {
public:
    CWeatherParticle(int x, int y, int width, int height) : CGump(x, y, 1, width, height) { name = "weather"; }
    bool HitTest(int, int) override { return false; }
    bool ClosesOnEscape() const override { return false; }

    int life = 0;  // updates left before it starts again
    int dx = 0;    // pixels moved left per update
    int dy = 0;    // pixels moved down per update
};

class CWeather {
public:
    static constexpr int kMaxParticles = 70;
    static constexpr int kFirstFlakeArt = 6000;
    enum Kind : uint8_t { None = 0, Drops = 1, Flakes = 2 };

    // random() gives any non-negative number; r(n) takes it modulo n.
    CWeather(ui::CGumpManager& manager, std::function<uint32_t()> random);
    ~CWeather();
    CWeather(const CWeather&) = delete;
    CWeather& operator=(const CWeather&) = delete;

    // Message 0x65: type 1 starts drops, 2 flakes, 0 stops; while weather
    // runs, other types (but 4) bring the particle count to amount.
    void setWeather(uint8_t type, uint8_t amount);
    // One world update: gusts, movement, wobble and re-spawn.
    void tick();
    // The world view scrolled by (dx, dy): the particles move with the ground.
    void shift(int dx, int dy);
    // Destroys every particle.
    void clear();

    Kind kind() const { return kind_; }
    int count() const { return count_; }
    int particleCount() const;
    // The particle in place i (0..69), or null for a free place.
    CWeatherParticle* particle(int i) const;
    bool gusting() const { return gusting_; }
    int wind() const { return wind_; }

private:
    uint32_t r(uint32_t n) { return n ? random_() % n : 0; }
    int freePlace() const;
    void addDrop();
    void addFlake();
    void removeFirst();
    // Draws gump art into the particle (resizing it); false when the art is missing.
    bool showFlake(CWeatherParticle& p, int art);
    void advanceGust();

    ui::CGumpManager& manager_;
    std::function<uint32_t()> random_;
    std::array<ui::GumpId, kMaxParticles> places_{};
    Kind kind_ = None;
    int count_ = 0;
    bool gusting_ = false;
    int gustLength_ = 0;
    int gustCount_ = 0;
    int wind_ = 0;
    int windStep_ = 0;
    int gustMaximum_ = 0;
};

}  // namespace ks::windows
