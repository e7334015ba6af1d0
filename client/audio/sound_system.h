#pragma once
// The sound effects: eight voices chosen by start time and volume, sounds
// placed by the listener's position, one looping ambient sound with a
// cross-fade, the Sound setting and the master volume.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/sound_mixer.h"

namespace ks::audio {

// What the sound system takes from the rest of the client.
class SoundHost {
public:
    virtual ~SoundHost() = default;
    virtual uint32_t ticks() = 0;
    // Copies sound `id`'s samples into `out`; false when there is no such sound.
    virtual bool fetchSound(uint16_t id, std::vector<int16_t>& out) = 0;
    // The listener's cell (the player's).
    virtual void listener(int& x, int& y) = 0;
    // A text shown over the player ("Tried to play nonexistant sound ...").
    virtual void playerText(const std::string& text) {}
};

// Sound ids 0xFFFF and 0 stand for no ambient sound.
constexpr uint16_t kNoSound = 0xFFFF;
// The server's sound requests name ids below this.
constexpr uint16_t kServerSoundLimit = 574;

class CSoundSystem {
public:
    // `mixer` is what the audio output plays (it outlives this).
    CSoundSystem(SoundHost& host, SoundMixer& mixer);

    // Plays a sound on a voice; the voice, or -1 when nothing plays.
    int play(uint16_t id, int pan, int volume, bool loop);
    // Plays a sound at a map cell, placed by the listener's position.
    int playAt(uint16_t id, int x, int y, double factor);
    // Plays a sound centred at full volume (the hurt sounds).
    int playCentred(uint16_t id);
    // The server's request (message 0x54): mode 0 sets the ambient sound,
    // any other plays the sound at (x, y).
    void serverSound(uint8_t mode, uint16_t id, int x, int y);
    // Cross-fades to another looping ambient sound (0 or kNoSound: silence).
    void setAmbient(uint16_t id);
    // The Sound setting: off silences everything, on restarts the ambient sound.
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    // 0 to 255: 255 is full volume, 0 is 25 dB down.
    void setMasterVolume(uint8_t volume);
    // Every world update: the ambient sounds fade.
    void tick();

    // State, for the window and the tests.
    struct VoiceInfo {
        uint16_t id = kNoSound;
        uint32_t startTime = 0;  // 0 while the voice was never used
        int volume = 0;
    };
    struct AmbientSlot {
        uint16_t id = 0;
        int voice = -1;
        int volume = kSilentVolume;
    };
    const VoiceInfo& voice(int v) const { return voices_[size_t(v)]; }
    const AmbientSlot& ambient() const { return ambient_; }
    const AmbientSlot& fadingAmbient() const { return previous_; }

    static constexpr int kAmbientStartVolume = -2500;
    static constexpr int kAmbientVolume = -2200;
    static constexpr int kAmbientFadeStep = 20;

private:
    int chooseVoice() const;
    void setVoiceVolume(int v, int volume);
    static bool isAmbientId(uint16_t id) { return id != 0 && id != kNoSound; }

    SoundHost& host_;
    SoundMixer& mixer_;
    bool enabled_ = true;
    std::array<VoiceInfo, kVoiceCount> voices_;
    AmbientSlot ambient_, previous_;
    std::vector<int16_t> staging_;  // the next sound's samples, swapped into its voice
};

}  // namespace ks::audio
