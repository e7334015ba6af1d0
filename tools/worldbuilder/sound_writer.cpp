// sound.kdt and soundidx.kdt: 16-bit mono PCM at 22,050 samples a second,
// each record a 40-byte header (the sound's name) and the samples. Every
// sound the client plays by itself is present, and those the local server
// asks for: synthesised, short, and each recognisable.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "worldbuilder/indexed_file.h"
#include "worldbuilder/sound_ids.h"
#include "worldbuilder/writers.h"

namespace ks::wb {

namespace {

constexpr double kRate = 22050.0;
constexpr double kPi = 3.14159265358979;

enum class Voice { Step, Hoof, Thud, Creak, Clink, Buzz, Meadow, Wind, Chime, Hurt, Rustle, Fall, Blade, Sheath, Paw };

// A short fade at both ends, so no sound starts or stops with a click.
double edges(size_t i, size_t n) {
    constexpr double kFade = 0.004 * kRate;
    return std::min({1.0, double(i) / kFade, double(n - i) / kFade});
}

std::vector<int16_t> synth(Voice v, double seconds, uint64_t seed, double pitch) {
    Rng r(seed);
    size_t n = size_t(seconds * kRate);
    std::vector<int16_t> s(n);
    double lp = 0, lp2 = 0, phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate, env = 1.0 - double(i) / double(n);
        double noise = (double(r.below(65536)) - 32768) / 32768.0, x = 0;
        switch (v) {
        case Voice::Step:  // a soft scuff: low-passed noise with a quick decay
            lp += (noise - lp) * 0.18 * pitch;
            x = lp * std::exp(-t * 45) * 2.2;
            break;
        case Voice::Hoof:  // a hollow knock
            x = (std::sin(2 * kPi * 180 * pitch * t) * 0.7 + std::sin(2 * kPi * 410 * pitch * t) * 0.3) *
                std::exp(-t * 35);
            break;
        case Voice::Thud: x = std::sin(2 * kPi * 70 * pitch * t) * std::exp(-t * 18); break;
        case Voice::Creak:
            x = std::sin(2 * kPi * (180 + 220 * t) * pitch * t) * 0.5 * env * (0.6 + 0.4 * std::sin(2 * kPi * 30 * t));
            break;
        case Voice::Clink:
            x = (std::sin(2 * kPi * 1800 * pitch * t) + 0.5 * std::sin(2 * kPi * 2700 * pitch * t)) * std::exp(-t * 25) * 0.6;
            break;
        case Voice::Buzz:  // two short low notes, falling: "no"
            phase += 2 * kPi * (t < seconds / 2 ? 196 : 147) * pitch / kRate;
            x = (std::sin(phase) + 0.3 * std::sin(3 * phase)) * 0.45 * (0.3 + 0.7 * std::exp(-std::fmod(t, seconds / 2) * 8));
            break;
        case Voice::Meadow: {  // a soft bed of air with birdsong-like chirps, looping cleanly
            lp += (noise - lp) * 0.03;
            double chirp = std::fmod(t * 1.5, 1.0);
            double bird = chirp < 0.12 ? std::sin(2 * kPi * (2600 + 900 * std::sin(2 * kPi * 9 * t)) * t) *
                                             std::sin(kPi * chirp / 0.12) * 0.25
                                       : 0;
            x = lp * 1.6 + bird;
            break;
        }
        case Voice::Wind:
            lp += (noise - lp) * 0.02;
            x = lp * (0.8 + 0.2 * std::sin(2 * kPi * 0.5 * t)) * 2.5;
            break;
        case Voice::Chime: x = std::sin(2 * kPi * 880 * pitch * t) * std::exp(-t * 4) * 0.5; break;
        case Voice::Hurt: {  // a short voiced groan, falling in pitch
            double f = 220 * pitch * (1.0 - 0.35 * t / seconds);
            phase += 2 * kPi * f / kRate;
            double voiced = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase);
            lp += (voiced - lp) * 0.3;
            x = lp * 0.6 * std::sin(kPi * std::min(1.0, t / seconds)) ;
            break;
        }
        case Voice::Rustle:  // cloth: band-passed noise swelling and fading
            lp += (noise - lp) * 0.5;
            lp2 += (lp - lp2) * 0.05;
            x = (lp - lp2) * std::sin(kPi * t / seconds) * 1.4;
            break;
        case Voice::Fall:  // a body on the ground: a thump and a scatter of noise
            lp += (noise - lp) * 0.1;
            x = std::sin(2 * kPi * 55 * t) * std::exp(-t * 9) * 0.8 + lp * std::exp(-t * 12) * 1.2;
            break;
        case Voice::Blade:  // a rising ring of metal
        case Voice::Sheath: {
            double rise = v == Voice::Blade ? t / seconds : 1.0 - t / seconds;
            lp += (noise - lp) * 0.6;
            x = std::sin(2 * kPi * (2200 + 1400 * rise) * pitch * t) * 0.25 * env + lp * 0.15 * env;
            break;
        }
        case Voice::Paw:
            lp += (noise - lp) * 0.08;
            x = lp * std::exp(-t * 70) * 2.5;
            break;
        }
        s[i] = int16_t(std::lround(std::clamp(x * edges(i, n), -1.0, 1.0) * 20000));
    }
    return s;
}

struct SoundDef {
    int id;
    const char* name;
    Voice voice;
    double seconds, pitch;
};

namespace S = sounds;

const SoundDef kSounds[] = {
    {S::kAmbientMeadow, "envir_meadow_l", Voice::Meadow, 4.0, 1.0},
    {S::kAmbientWind, "envir_wind_l", Voice::Wind, 4.0, 1.0},
    {S::kLidClose, "lid_close", Voice::Thud, 0.25, 1.2},  // container sounds
    {S::kLidOpen, "lid_open", Voice::Creak, 0.35, 1.0},
    {S::kDrawerClose, "drawer_close", Voice::Thud, 0.2, 1.6},
    {S::kDrawerOpen, "drawer_open", Voice::Creak, 0.25, 1.4},
    {S::kPackOpen, "pack_open", Voice::Rustle, 0.2, 1.0},
    {S::kBoxOpen, "box_open", Voice::Creak, 0.3, 0.8},
    {S::kRefused, "refused", Voice::Buzz, 0.25, 1.0},
    {S::kPackClose, "pack_close", Voice::Rustle, 0.15, 1.0},
    {S::kGoldDrop, "gold_drop", Voice::Clink, 0.3, 1.0},
    {S::kBow, "cloth_bow", Voice::Rustle, 0.45, 1.0},
    {S::kDeath, "body_fall", Voice::Fall, 0.6, 1.0},
    {S::kWarOn, "blade_draw", Voice::Blade, 0.35, 1.0},
    {S::kWarOff, "blade_sheathe", Voice::Sheath, 0.3, 0.9},
    {S::kPawStep, "paw_step", Voice::Paw, 0.08, 1.0},
    {S::kHoofStep1, "hoof_1", Voice::Hoof, 0.15, 1.0},  // mounted steps
    {S::kHoofStep2, "hoof_2", Voice::Hoof, 0.15, 1.15},
    {S::kStep1, "step_1", Voice::Step, 0.12, 1.0},  // footsteps
    {S::kStep2, "step_2", Voice::Step, 0.12, 1.25},
    {S::kChime, "chime", Voice::Chime, 1.0, 1.0},
};

}  // namespace

bool writeSounds(const BuildSettings& s, COutputDir& out) {
    CIndexedFile sounds(573, 4096);
    uint64_t seed = 1;
    auto add = [&](int id, const std::string& name, Voice v, double seconds, double pitch) {
        Bytes rec;
        putName(rec, name, 40);
        for (int16_t x : synth(v, seconds, seed++, pitch)) put16(rec, uint16_t(x));
        sounds.add(id, rec, 0);
    };
    for (const SoundDef& d : kSounds) add(d.id, d.name, d.voice, d.seconds, d.pitch);
    // The hurt sounds of a fall: five voices for each low bit of the body, the
    // odd ones higher.
    for (int i = 0; i < S::kHurtSounds; ++i) {
        add(S::kHurtEvenFirst + i, "hurt_low_" + std::to_string(i + 1), Voice::Hurt, 0.3 + 0.03 * i, 0.8 + 0.08 * i);
        add(S::kHurtOddFirst + i, "hurt_high_" + std::to_string(i + 1), Voice::Hurt, 0.28 + 0.03 * i, 1.4 + 0.1 * i);
    }
    return sounds.writeTo(out, "soundidx.kdt", "sound.kdt");
}

}  // namespace ks::wb
