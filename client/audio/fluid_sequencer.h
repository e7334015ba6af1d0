#pragma once
// The music sequencer on FluidSynth: one MIDI player on one synthesizer,
// rendered as an audio source. The General MIDI soundfont loads on a worker
// thread, so creating the sequencer costs start-up nothing; the synthesizer
// is locked while it loads, so a piece opened and started before then waits
// here (counted as open and playing) and begins once the font is in. A font
// that cannot be loaded is noted once in the debug output; from then on no
// piece opens, so the music reports nothing playing.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_output.h"
#include "audio/music_player.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

namespace ks::audio {

// Debian's General MIDI soundfont (package timgm6mb-soundfont).
constexpr const char* kSoundFontPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class FluidSequencer final : public MusicSequencer, public AudioSource {
public:
    explicit FluidSequencer(std::string soundFont = kSoundFontPath);
    ~FluidSequencer() override;
    FluidSequencer(const FluidSequencer&) = delete;
    FluidSequencer& operator=(const FluidSequencer&) = delete;

    // Waits for the soundfont; true when it loaded.
    bool waitUntilReady();

    // MusicSequencer
    bool open(const std::string& path) override;
    bool start() override;
    void close() override;
    bool isOpen() const override;
    bool isPlaying() const override;
    void setVolume(uint8_t volume) override;

    // AudioSource
    void mixInto(int32_t* mix, size_t frames) override;

    // MIDI files larger than this are refused.
    static constexpr size_t kMaxMidiBytes = 1 << 20;

private:
    bool openLocked(const std::vector<uint8_t>& bytes);
    void closeLocked();

    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    _fluid_player_t* player_ = nullptr;
    mutable std::mutex lock_;  // the player against the audio thread and the loader
    std::vector<uint8_t> waiting_;  // a piece opened before the font was in
    bool startWaiting_ = false;
    float gain_ = 0;
    std::thread loader_;
    std::atomic<bool> ready_{false};
    bool fontLoaded_ = false;
    bool fontFailed_ = false;  // under lock_: the loader gave up, so no piece opens
    std::vector<int16_t> scratch_;  // one rendered chunk, made once
};

}  // namespace ks::audio
