/*
 * Plays MIDI pieces through a FluidSynth synthesizer and adds its output into the audio mix. The
 * constructor sets up a 22050 Hz synthesizer and starts a loader thread for the soundfont. Until
 * that thread finishes, open() keeps the file's bytes in waiting_ and start() only sets
 * startWaiting_; the loader then opens that piece and plays it if it was started. lock_ guards the
 * player, waiting_ and the flags across the main, loader and audio threads. ready_ is atomic so
 * that mixInto can return without locking while nothing can sound.
 */
#include "audio/fluid_sequencer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstring>

#include "platform/debug.h"
#include "platform/files.h"

namespace ks::audio {

namespace {

constexpr size_t kChunkFrames = 1024;
constexpr double kFullGain = 0.5;  // the synthesizer's gain at music volume 255

// FluidSynth's own messages stay out of the output: a piece that cannot play is silent.
void silenceFluidLog() {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
}

}  // namespace

// Holds one chunk of interleaved stereo: 1024 frames × 2 channels = 2048 samples.
FluidSequencer::FluidSequencer(std::string soundFont) : scratch_(kChunkFrames * 2) {
    silenceFluidLog();
    settings_ = new_fluid_settings();
    // An early return leaves synth_ null and starts no loader, so open() refuses every piece and
    // the destructor has no thread to join.
    if (!settings_) return;
    fluid_settings_setnum(settings_, "synth.sample-rate", 22050.0);
    fluid_settings_setint(settings_, "synth.threadsafe-api", 1);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) return;
    gain_ = float(kFullGain);
    fluid_synth_set_gain(synth_, gain_);
    // The synthesizer is locked while the font loads: nothing else touches it until then.
    loader_ = std::thread([this, font = std::move(soundFont)] {
        bool loaded = fluid_synth_sfload(synth_, font.c_str(), 1) != FLUID_FAILED;
        if (!loaded) {
            std::string text = "music is silent: the soundfont " + font + " could not be loaded";
            plat::debugOutput(text.c_str());
        }
        // The lock is taken only after the slow load, so open() and start() are not blocked behind
        // it.
        std::lock_guard<std::mutex> guard(lock_);
        fontLoaded_ = loaded;
        // Set under the lock together with waiting_, so open() sees a consistent pair.
        ready_ = loaded;
        if (!loaded) {
            fontFailed_ = true;
            waiting_.clear();  // no piece ever plays
            startWaiting_ = false;
            return;
        }
        fluid_synth_set_gain(synth_, gain_);
        if (!waiting_.empty()) {
            std::vector<uint8_t> piece = std::move(waiting_);
            waiting_.clear();
            // The piece plays only if start() was called while it was waiting.
            if (openLocked(piece) && startWaiting_) fluid_player_play(player_);
        }
    });
}

FluidSequencer::~FluidSequencer() {
    // Joined first, because the loader uses synth_ and lock_, which are torn down below.
    if (loader_.joinable()) loader_.join();
    {
        std::lock_guard<std::mutex> guard(lock_);
        closeLocked();
    }
    // closeLocked has already deleted the player, so the player is always freed before the
    // synthesizer it was made on.
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

bool FluidSequencer::waitUntilReady() {
    if (loader_.joinable()) loader_.join();
    // Read after the join, when no other thread writes it, so no lock is needed.
    return fontLoaded_;
}

bool FluidSequencer::open(const std::string& path) {
    if (!synth_) return false;
    std::vector<uint8_t> bytes;
    if (plat::readSmallFile(path, kMaxMidiBytes, bytes) != plat::ReadFileStatus::Ok) return false;
    // Checked before taking the lock. A file that fails here leaves the previous piece open; only
    // a readable MIDI file replaces it.
    if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0) return false;
    std::lock_guard<std::mutex> guard(lock_);
    closeLocked();
    // closeLocked has already run, so a failed font also ends any earlier piece.
    if (fontFailed_) return false;  // nothing can sound: no piece is open, none is playing
    if (!ready_) {
        // Kept until the font is in (and dropped if it never comes).
        waiting_ = std::move(bytes);
        startWaiting_ = false;
        return true;
    }
    return openLocked(bytes);
}

bool FluidSequencer::openLocked(const std::vector<uint8_t>& bytes) {
    player_ = new_fluid_player(synth_);
    if (!player_) return false;
    if (fluid_player_add_mem(player_, bytes.data(), bytes.size()) != FLUID_OK) {
        // closeLocked deletes the player made above and sets player_ back to null.
        closeLocked();
        return false;
    }
    return true;
}

bool FluidSequencer::start() {
    std::lock_guard<std::mutex> guard(lock_);
    // Returns true and leaves the start to the loader.
    if (!waiting_.empty()) return startWaiting_ = true;
    return player_ && fluid_player_play(player_) == FLUID_OK;
}

void FluidSequencer::close() {
    std::lock_guard<std::mutex> guard(lock_);
    closeLocked();
}

void FluidSequencer::closeLocked() {
    waiting_.clear();
    startWaiting_ = false;
    if (!player_) return;
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    player_ = nullptr;
    // Channel -1 covers every channel, so notes still ringing stop with the piece.
    fluid_synth_all_sounds_off(synth_, -1);
}

bool FluidSequencer::isOpen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return player_ || !waiting_.empty();
}

// A piece waiting for the font counts as playing once started.
bool FluidSequencer::isPlaying() const {
    std::lock_guard<std::mutex> guard(lock_);
    if (!waiting_.empty()) return startWaiting_;
    return player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
}

void FluidSequencer::setVolume(uint8_t volume) {
    std::lock_guard<std::mutex> guard(lock_);
    // Example: a volume of 128 gives 0.5 × 128 / 255 ≈ 0.251.
    gain_ = float(kFullGain * volume / 255.0);
    if (synth_ && ready_) fluid_synth_set_gain(synth_, gain_);
}

void FluidSequencer::mixInto(int32_t* mix, size_t frames) {
    // Before the font is in, this returns without taking the lock, so the audio thread never waits
    // on the loader.
    if (!ready_) return;
    std::lock_guard<std::mutex> guard(lock_);
    if (!player_) return;  // no piece: nothing to add (not even the synthesizer's dither)
    while (frames > 0) {
        size_t n = std::min(frames, kChunkFrames);
        int16_t* s = scratch_.data();
        // Left samples go to offset 0 and right samples to offset 1, each with a stride of 2,
        // which interleaves them. Example: 2500 frames render as chunks of 1024, 1024 and 452.
        fluid_synth_write_s16(synth_, int(n), s, 0, 2, s, 1, 2);
        // Adds to, rather than replaces, whatever other sources have already put into mix.
        for (size_t i = 0; i < n * 2; ++i) mix[i] += s[i];
        mix += n * 2;
        frames -= n;
    }
}

}  // namespace ks::audio
