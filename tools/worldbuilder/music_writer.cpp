// The music: one short Standard MIDI File for each of the 44 pieces, composed
// from the mood of its row (tempo, mode, instruments, drums) and the piece's
// index (melody, progression), so every piece differs and a run is repeatable.

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "common/music_files.h"
#include "worldbuilder/output.h"
#include "worldbuilder/writers.h"

namespace ks::wb {

namespace {

constexpr int kTicksPerBeat = 96;
constexpr uint8_t kDrumChannel = 9;

using Scale = std::array<int, 7>;
constexpr Scale kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr Scale kMinor = {0, 2, 3, 5, 7, 8, 10};
constexpr Scale kDorian = {0, 2, 3, 5, 7, 9, 10};
constexpr Scale kPhrygian = {0, 1, 3, 5, 7, 8, 10};

struct Mood {
    int tempo;            // beats a minute
    const Scale* scale;
    int root;             // MIDI note of the key's tonic in the melody's octave
    uint8_t melody, bass, pad;  // General MIDI programs
    bool drums;
    int notesPerBeat;     // the melody's density: 1, 2 or 4
    int seconds;          // about how long the piece lasts
};

Mood moodOf(int piece) {
    if (piece <= 8) return {84 + piece * 3, &kMajor, 60 + piece % 5, uint8_t(piece % 2 ? 46 : 73), 32, 48, false, 2, 20};
    if (piece <= 24) return {100 + piece % 5 * 4, piece % 3 ? &kMajor : &kDorian, 62 + piece % 4, uint8_t(piece % 2 ? 24 : 71), 33, 49, piece % 4 == 0, 2, 16};
    switch (piece) {
    case 25: return {60, &kMinor, 52, 11, 32, 89, false, 1, 20};     // cave: slow vibraphone over a pad
    case 26: return {66, &kPhrygian, 50, 19, 43, 94, false, 1, 24};  // dungeon: organ, phrygian
    case 27: return {92, &kDorian, 64, 73, 32, 48, false, 2, 20};    // forest: flute and strings
    case 28: return {112, &kMajor, 62, 25, 33, 49, false, 2, 16};    // in town
    case 29: return {112, &kDorian, 60, 12, 33, 95, true, 4, 16};    // jungle: marimba and drums
    case 30: return {70, &kMinor, 55, 60, 43, 48, false, 1, 24};     // mountains: horn
    case 31: return {96, &kMajor, 62, 48, 32, 89, false, 2, 20};     // plains: strings
    case 32: return {104, &kMajor, 60, 21, 33, 49, false, 2, 18};    // sailing: accordion
    case 33: return {60, &kMinor, 53, 71, 43, 95, false, 1, 20};     // swamp: clarinet
    case 34: case 35: case 36: case 37:                               // taverns: fiddle, lute, drums
        return {126 + (piece - 34) * 4, piece % 2 ? &kMajor : &kDorian, 64 + piece % 3, uint8_t(piece % 2 ? 40 : 24), 33, 21, true, 4, 14};
    case 38: case 39: case 40:                                        // combat: brass and timpani, fast
        return {148 + (piece - 38) * 10, &kMinor, 57 + piece % 3, uint8_t(piece == 39 ? 48 : 61), 38, 47, true, 4, 12};
    case 41: return {80, &kMinor, 57, 44, 43, 48, false, 2, 16};     // approach: tremolo strings
    case 42: return {50, &kMinor, 55, 52, 43, 91, false, 1, 20};     // death: choir, slow
    default: return {120, &kMajor, 60, 56, 33, 48, true, 2, 12};     // victory: trumpets
    }
}

struct Event {
    uint32_t tick;
    std::array<uint8_t, 3> bytes;
    int size;
};

class Composer {
public:
    explicit Composer(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t next() {
        state_ ^= state_ << 13, state_ ^= state_ >> 17, state_ ^= state_ << 5;
        return state_;
    }
    void note(uint8_t channel, uint32_t at, uint32_t length, int key, uint8_t velocity) {
        uint8_t k = uint8_t(std::clamp(key, 0, 127));
        events_.push_back({at, {uint8_t(0x90 | channel), k, velocity}, 3});
        events_.push_back({at + length, {uint8_t(0x80 | channel), k, 0}, 3});
    }
    void program(uint8_t channel, uint8_t program) { events_.push_back({0, {uint8_t(0xC0 | channel), program, 0}, 2}); }
    std::vector<Event>& events() { return events_; }

private:
    uint32_t state_;
    std::vector<Event> events_;
};

void putVarLength(Bytes& b, uint32_t v) {
    uint8_t tmp[5];
    int n = 0;
    do tmp[n++] = uint8_t(v & 0x7F), v >>= 7;
    while (v);
    while (n > 1) b.push_back(uint8_t(tmp[--n] | 0x80));
    b.push_back(tmp[0]);
}

void putBe(Bytes& b, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

// A format 0 file of one track holding every channel.
Bytes standardMidiFile(int tempo, std::vector<Event> events) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        // At one instant a note ends before the next begins.
        if (a.tick != b.tick) return a.tick < b.tick;
        return (a.bytes[0] & 0xF0) == 0x80 && (b.bytes[0] & 0xF0) != 0x80;
    });
    Bytes track;
    uint32_t microsPerBeat = uint32_t(60000000 / tempo);
    track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03});
    putBe(track, microsPerBeat, 3);
    uint32_t last = 0;
    for (const Event& e : events) {
        putVarLength(track, e.tick - last);
        last = e.tick;
        track.insert(track.end(), e.bytes.begin(), e.bytes.begin() + e.size);
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes b = {'M', 'T', 'h', 'd'};
    putBe(b, 6, 4);
    putBe(b, 0, 2);
    putBe(b, 1, 2);
    putBe(b, kTicksPerBeat, 2);
    b.insert(b.end(), {'M', 'T', 'r', 'k'});
    putBe(b, uint32_t(track.size()), 4);
    b.insert(b.end(), track.begin(), track.end());
    return b;
}

}  // namespace

Bytes composeMusic(int piece) {
    const Mood m = moodOf(piece);
    const Scale& scale = *m.scale;
    Composer c(uint32_t(piece) + 1);
    c.program(0, m.melody);
    c.program(1, m.bass);
    c.program(2, m.pad);
    // Four-bar progressions in scale degrees: bright for major keys, darker otherwise.
    static const int kBright[][4] = {{0, 4, 5, 3}, {0, 3, 4, 0}, {0, 5, 3, 4}};
    static const int kDark[][4] = {{0, 5, 2, 6}, {0, 3, 6, 4}, {0, 6, 5, 4}};
    const size_t choice = c.next() % 3;
    const int* progression = &scale == &kMajor ? kBright[choice] : kDark[choice];
    auto degreeKey = [&](int degree, int octave) {
        int d = ((degree % 7) + 7) % 7;
        return m.root + scale[size_t(d)] + 12 * (octave + (degree < 0 ? (degree - 6) / 7 : degree / 7));
    };
    // Whole four-bar phrases, as near the mood's length as they come.
    const int bars = std::max(4, (m.seconds * m.tempo / 60 + 8) / 16 * 4);
    const uint32_t bar = 4 * kTicksPerBeat;
    const uint32_t step = uint32_t(kTicksPerBeat / m.notesPerBeat);
    int degree = 0;
    for (int b = 0; b < bars; ++b) {
        int chord = progression[b % 4];
        uint32_t at = uint32_t(b) * bar;
        // Pad: the chord held for the bar; bass: its root on every beat (every other in slow pieces).
        for (int i : {0, 2, 4}) c.note(2, at, bar, degreeKey(chord + i, -1), 50);
        for (int beat = 0; beat < 4; beat += m.tempo < 80 ? 2 : 1)
            c.note(1, at + uint32_t(beat) * kTicksPerBeat, kTicksPerBeat * (m.tempo < 80 ? 2 : 1) - 8,
                   degreeKey(chord + (beat == 2 && m.tempo >= 100 ? 4 : 0), -2), 80);
        // Melody: a walk through the scale drawn toward the chord's notes; the last bar rests on the tonic.
        for (uint32_t t = 0; t < bar; t += step) {
            if (b == bars - 1) {
                if (t == 0) c.note(0, at, bar, degreeKey(0, 0), 90);
                break;
            }
            uint32_t r = c.next();
            if (r % 7 == 0) continue;  // a rest now and then
            int move = int(r >> 4) % 5 - 2;
            degree = std::clamp(degree + move, -3, 9);
            if (t % kTicksPerBeat == 0 && ((degree - chord) % 7 + 7) % 7 % 2 == 1) --degree;  // a chord note on the beat
            c.note(0, at + t, step - step / 8, degreeKey(degree, 0), uint8_t(t % kTicksPerBeat == 0 ? 100 : 80));
        }
        if (m.drums)
            for (int beat = 0; beat < 4; ++beat) {
                uint32_t t = at + uint32_t(beat) * kTicksPerBeat;
                c.note(kDrumChannel, t, 24, beat % 2 ? 38 : 36, 100);  // kick and snare
                c.note(kDrumChannel, t + kTicksPerBeat / 2, 24, 42, 70);  // hi-hat
            }
    }
    return standardMidiFile(m.tempo, std::move(c.events()));
}

bool writeMusic(const BuildSettings&, COutputDir& out) {
    std::error_code ec;
    std::filesystem::create_directories(out.pathOf("music"), ec);
    for (int piece = 0; piece < kMusicCount; ++piece)
        if (!out.write(std::string("music/") + kMusicFiles[size_t(piece)], composeMusic(piece))) return false;
    return true;
}

}  // namespace ks::wb
