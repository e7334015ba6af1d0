#include "audio/sound_system.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "audio/sound_rules.h"
#include "data/sound.h"
#include "platform/debug.h"

namespace ks::audio {

CSoundSystem::CSoundSystem(SoundHost& host, SoundMixer& mixer) : host_(host), mixer_(mixer) {}

int CSoundSystem::chooseVoice() const {
    // The first voice started before the first one (a voice never used counts
    // as started at 0); else the quietest, the first of equals. The ambient
    // loop's voice is left out: the server sets the ambient sound only now and
    // then, so a voice taken from it would leave the world silent for good.
    auto free = [&](int v) { return v != ambient_.voice; };
    int first = free(0) ? 0 : 1;
    uint32_t firstStart = voices_[size_t(first)].startTime;
    for (int v = first + 1; v < kVoiceCount; ++v)
        if (free(v) && voices_[size_t(v)].startTime < firstStart) return v;
    int quietest = first;
    for (int v = first + 1; v < kVoiceCount; ++v)
        if (free(v) && voices_[size_t(v)].volume < voices_[size_t(quietest)].volume) quietest = v;
    return quietest;
}

int CSoundSystem::play(uint16_t id, int pan, int volume, bool loop) {
    if (!enabled_ || id >= kSoundCount) return -1;
    int v = chooseVoice();
    if (!host_.fetchSound(id, staging_)) {
        char text[64];
        std::snprintf(text, sizeof text, "Tried to play nonexistant sound %d.\n", int(id));
        plat::debugOutput(text);
        host_.playerText(text);
        return -1;
    }
    // The fading ambient sound lets go of a voice another sound takes.
    if (previous_.voice == v) previous_ = AmbientSlot{};
    VoiceInfo& info = voices_[size_t(v)];
    info.id = id;
    info.volume = volume;
    // 0 marks a voice never used, so a sound started at tick 0 says 1.
    uint32_t now = host_.ticks();
    info.startTime = now ? now : 1;
    mixer_.start(v, staging_, loop, pan, volume);
    return v;
}

int CSoundSystem::playAt(uint16_t id, int x, int y, double factor) {
    int lx = 0, ly = 0;
    host_.listener(lx, ly);
    CellOffset o = cellOffset(x, y, lx, ly);
    return play(id, positionalPan(o), positionalVolume(o, factor), false);
}

int CSoundSystem::playCentred(uint16_t id) { return play(id, 0, 0, false); }

void CSoundSystem::serverSound(uint8_t mode, uint16_t id, int x, int y) {
    if (mode == 0)
        setAmbient(id);
    else if (id < kServerSoundLimit)
        playAt(id, x, y, 1.0);
}

void CSoundSystem::setVoiceVolume(int v, int volume) {
    if (v < 0) return;
    voices_[size_t(v)].volume = volume;
    mixer_.setVolume(v, volume);
}

void CSoundSystem::setAmbient(uint16_t id) {
    if (id == ambient_.id) return;
    if (id == previous_.id && isAmbientId(id)) {
        // The sound still fading out fades back in on its voice.
        std::swap(ambient_, previous_);
        return;
    }
    previous_ = ambient_;
    ambient_ = AmbientSlot{id, -1, kAmbientStartVolume};
    if (isAmbientId(id)) {
        int v = play(id, 0, kAmbientStartVolume, true);
        // play() cleared the slot had the voice been the fading sound's.
        ambient_ = AmbientSlot{id, v, kAmbientStartVolume};
    }
}

void CSoundSystem::tick() {
    if (previous_.voice >= 0 || isAmbientId(previous_.id)) {
        previous_.volume -= kAmbientFadeStep;
        if (previous_.volume < kAmbientStartVolume + 1) {
            if (previous_.voice >= 0) mixer_.stop(previous_.voice);
            previous_ = AmbientSlot{};
        } else {
            setVoiceVolume(previous_.voice, previous_.volume);
        }
    }
    if (ambient_.voice >= 0 && ambient_.volume < kAmbientVolume) {
        ambient_.volume = std::min(ambient_.volume + kAmbientFadeStep, kAmbientVolume);
        setVoiceVolume(ambient_.voice, ambient_.volume);
    }
}

void CSoundSystem::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    mixer_.setRunning(on);
    if (!on) {
        mixer_.stopAll();
        ambient_.voice = -1;
        previous_ = AmbientSlot{};
        return;
    }
    if (isAmbientId(ambient_.id)) {
        AmbientSlot again = ambient_;
        again.voice = play(again.id, 0, again.volume, true);
        ambient_ = again;
    }
}

void CSoundSystem::setMasterVolume(uint8_t volume) { mixer_.setMasterVolume((int(volume) - 255) * 2500 / 255); }

}  // namespace ks::audio
