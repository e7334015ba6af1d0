// sound.kdt and soundidx.kdt: 16-bit mono PCM at 22,050 samples a second,
// each record a 40-byte header (the sound's name) and the samples. The
// sounds the client plays by itself are all present, plus an ambient loop.

#include <cmath>
#include <string>
#include <vector>

#include "worldbuilder/indexed_file.h"
#include "worldbuilder/writers.h"

namespace ks::wb {

namespace {

constexpr double kRate = 22050.0;
constexpr double kPi = 3.14159265358979;

enum class Voice { Step, Thud, Creak, Clink, Buzz, Wind, Chime };

std::vector<int16_t> synth(Voice v, double seconds, uint64_t seed, double pitch) {
    Rng r(seed);
    size_t n = size_t(seconds * kRate);
    std::vector<int16_t> s(n);
    double lp = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate, env = 1.0 - double(i) / double(n);
        double noise = (r.below(65536) - 32768) / 32768.0, x = 0;
        switch (v) {
            case Voice::Step: lp += (noise - lp) * 0.25; x = lp * std::exp(-t * 40) * 1.6; break;
            case Voice::Thud: x = std::sin(2 * kPi * 70 * pitch * t) * std::exp(-t * 18); break;
            case Voice::Creak: x = std::sin(2 * kPi * (180 + 220 * t) * pitch * t) * 0.5 * env * (0.6 + 0.4 * std::sin(2 * kPi * 30 * t)); break;
            case Voice::Clink: x = (std::sin(2 * kPi * 1800 * pitch * t) + 0.5 * std::sin(2 * kPi * 2700 * pitch * t)) * std::exp(-t * 25) * 0.6; break;
            case Voice::Buzz: x = (std::fmod(t * 110 * pitch, 1.0) - 0.5) * 0.6 * env; break;
            case Voice::Wind: lp += (noise - lp) * 0.02; x = lp * (0.8 + 0.2 * std::sin(2 * kPi * 0.5 * t)) * 2.5; break;
            case Voice::Chime: x = std::sin(2 * kPi * 880 * pitch * t) * std::exp(-t * 4) * 0.5; break;
        }
        s[i] = int16_t(std::lround(std::max(-1.0, std::min(1.0, x)) * 20000));
    }
    return s;
}

struct SoundDef {
    int id;
    const char* name;
    Voice voice;
    double seconds, pitch;
};

const SoundDef kSounds[] = {
    {0, "wind_l", Voice::Wind, 2.0, 1.0},          // ambient loop
    {44, "lid_close", Voice::Thud, 0.25, 1.2},     // container sounds
    {45, "lid_open", Voice::Creak, 0.35, 1.0},
    {46, "drawer_close", Voice::Thud, 0.2, 1.6},
    {47, "drawer_open", Voice::Creak, 0.25, 1.4},
    {72, "pack_open", Voice::Step, 0.2, 1.0},
    {79, "box_open", Voice::Creak, 0.3, 0.8},
    {81, "refused", Voice::Buzz, 0.25, 1.0},
    {88, "pack_close", Voice::Step, 0.15, 1.0},
    {87, "gold_drop", Voice::Clink, 0.3, 1.0},
    {297, "hoof_1", Voice::Thud, 0.15, 2.0},       // mounted steps
    {298, "hoof_2", Voice::Thud, 0.15, 2.2},
    {299, "step_1", Voice::Step, 0.12, 1.0},       // footsteps
    {300, "step_2", Voice::Step, 0.12, 1.1},
    {341, "hurt", Voice::Thud, 0.3, 0.7},
    {342, "hurt_2", Voice::Thud, 0.3, 0.6},
    {500, "chime", Voice::Chime, 1.0, 1.0},
};

}  // namespace

bool writeSounds(const BuildSettings& s, COutputDir& out) {
    CIndexedFile sounds(573, 4096);
    uint64_t seed = 1;
    for (const SoundDef& d : kSounds) {
        Bytes rec;
        putName(rec, d.name, 40);
        for (int16_t v : synth(d.voice, d.seconds, seed++, d.pitch)) put16(rec, uint16_t(v));
        sounds.add(d.id, rec, 0);
    }
    return sounds.writeTo(out, "soundidx.kdt", "sound.kdt");
}

}  // namespace ks::wb
