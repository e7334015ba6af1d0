#include "audio/fluid_sequencer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstring>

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

FluidSequencer::FluidSequencer(std::string soundFont) : scratch_(kChunkFrames * 2) {
    silenceFluidLog();
    settings_ = new_fluid_settings();
    if (!settings_) return;
    fluid_settings_setnum(settings_, "synth.sample-rate", 22050.0);
    fluid_settings_setint(settings_, "synth.threadsafe-api", 1);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) return;
    fluid_synth_set_gain(synth_, float(kFullGain));
    loader_ = std::thread([this, font = std::move(soundFont)] {
        fontLoaded_ = fluid_synth_sfload(synth_, font.c_str(), 1) != FLUID_FAILED;
        ready_ = fontLoaded_;
    });
}

FluidSequencer::~FluidSequencer() {
    if (loader_.joinable()) loader_.join();
    {
        std::lock_guard<std::mutex> guard(lock_);
        closeLocked();
    }
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

bool FluidSequencer::waitUntilReady() {
    if (loader_.joinable()) loader_.join();
    return fontLoaded_;
}

bool FluidSequencer::open(const std::string& path) {
    if (!synth_) return false;
    std::vector<uint8_t> bytes;
    if (plat::readSmallFile(path, kMaxMidiBytes, bytes) != plat::ReadFileStatus::Ok) return false;
    if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0) return false;
    std::lock_guard<std::mutex> guard(lock_);
    closeLocked();
    player_ = new_fluid_player(synth_);
    if (!player_) return false;
    if (fluid_player_add_mem(player_, bytes.data(), bytes.size()) != FLUID_OK) {
        closeLocked();
        return false;
    }
    return true;
}

bool FluidSequencer::start() {
    std::lock_guard<std::mutex> guard(lock_);
    return player_ && fluid_player_play(player_) == FLUID_OK;
}

void FluidSequencer::close() {
    std::lock_guard<std::mutex> guard(lock_);
    closeLocked();
}

void FluidSequencer::closeLocked() {
    if (!player_) return;
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    player_ = nullptr;
    fluid_synth_all_sounds_off(synth_, -1);
}

bool FluidSequencer::isPlaying() const {
    return player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
}

void FluidSequencer::setVolume(uint8_t volume) {
    if (synth_) fluid_synth_set_gain(synth_, float(kFullGain * volume / 255.0));
}

void FluidSequencer::mixInto(int32_t* mix, size_t frames) {
    if (!ready_) return;
    std::lock_guard<std::mutex> guard(lock_);
    if (!player_) return;  // no piece: nothing to add (not even the synthesizer's dither)
    while (frames > 0) {
        size_t n = std::min(frames, kChunkFrames);
        int16_t* s = scratch_.data();
        fluid_synth_write_s16(synth_, int(n), s, 0, 2, s, 1, 2);
        for (size_t i = 0; i < n * 2; ++i) mix[i] += s[i];
        mix += n * 2;
        frames -= n;
    }
}

}  // namespace ks::audio
