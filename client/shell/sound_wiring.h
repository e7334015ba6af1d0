#pragma once
// The sound effects as the client runs them: the audio output of the backend
// playing the eight voices, sounds read from the sound file and placed around
// the player, the world update's fade step, the Sound setting, the master
// volume, the footsteps of walking figures, and the music (FluidSynth, into
// the same output) with the Music setting and the music volume.

#include <functional>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "audio/audio_output.h"
#include "audio/fluid_sequencer.h"
#include "audio/music_player.h"
#include "audio/sound_mixer.h"
#include "audio/sound_system.h"
#include "platform/backend.h"

namespace ks {

class ClientApp;
class CGameState;
class GameData;

class SoundWiring final : public audio::SoundHost, public audio::MusicHost {
public:
    // Opens the audio output and hooks the sound system into the shell.
    SoundWiring(plat::Backend& backend, ClientApp& app, CGameState& state, GameData& data);
    ~SoundWiring() override;
    SoundWiring(const SoundWiring&) = delete;
    SoundWiring& operator=(const SoundWiring&) = delete;

    audio::CSoundSystem& sounds() { return sounds_; }
    audio::CMusicPlayer& music() { return music_; }
    audio::FluidSequencer& musicSequencer() { return sequencer_; }
    // The window sounds (container lids, the refusal 81): centred, full volume.
    void playWindowSound(int sound);
    // After every world update's movement: figures whose walk reached a
    // footstep frame play it where they stand.
    void footsteps();
    // The audio output is given up while the intro video plays its own sound.
    void closeOutput() { device_.reset(); }
    void openOutput();

    // SoundHost
    uint32_t ticks() override;
    bool fetchSound(uint16_t id, std::vector<int16_t>& out) override;
    void listener(int& x, int& y) override;
    void playerText(const std::string& text) override;

    // MusicHost
    bool playerExists() override;
    bool warMode() override;
    uint32_t random() override { return uint32_t(random_()); }
    std::string musicPath(const char* file) override;

private:
    plat::Backend& backend_;
    ClientApp& app_;
    CGameState& state_;
    GameData& data_;
    audio::SoundMixer mixer_;
    audio::AudioOutput output_;
    audio::CSoundSystem sounds_;
    audio::FluidSequencer sequencer_;
    audio::CMusicPlayer music_;
    std::minstd_rand random_;
    std::function<void()> movement_;               // the movement step it wraps
    std::unordered_map<uint32_t, int> lastFrames_;  // by serial: the frame each figure showed
    std::unique_ptr<plat::AudioDevice> device_;    // last: closed first, before what it pulls from
};

}  // namespace ks
