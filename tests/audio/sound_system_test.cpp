// The sound system: voice choice, the ambient cross-fade, the Sound setting,
// and what reaches the audio output (captured on the headless backend).

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "audio/audio_output.h"
#include "audio/sound_system.h"
#include "platform/debug.h"
#include "platform/headless.h"

namespace {

using namespace ks::audio;

class FakeSoundHost final : public SoundHost {
public:
    uint32_t ticks() override { return clock.ticks(); }
    bool fetchSound(uint16_t id, std::vector<int16_t>& out) override {
        auto it = sounds.find(id);
        if (it == sounds.end()) return false;
        out = it->second;
        return true;
    }
    void listener(int& x, int& y) override { x = listenerX, y = listenerY; }
    void playerText(const std::string& text) override { texts.push_back(text); }

    plat::Clock& clock;
    explicit FakeSoundHost(plat::Clock& c) : clock(c) {}
    std::map<uint16_t, std::vector<int16_t>> sounds;
    int listenerX = 1000, listenerY = 1000;
    std::vector<std::string> texts;
};

// A 441 Hz tone of the given length.
std::vector<int16_t> tone(size_t samples, double amplitude = 16000) {
    std::vector<int16_t> s(samples);
    for (size_t i = 0; i < samples; ++i) s[i] = int16_t(std::lround(amplitude * std::sin(2 * M_PI * 441 * double(i) / 22050)));
    return s;
}

struct SoundFixture : ::testing::Test {
    SoundFixture() {
        output.addSource(mixer);
        device = backend.openAudio([this](int16_t* out, size_t frames) { output.pull(out, frames); });
        for (uint16_t id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 299}) host.sounds[id] = tone(2205);
        host.sounds[40] = tone(22050 * 2);  // ambient loops
        host.sounds[41] = tone(22050 * 2);
    }
    // Advances the clock in world updates of 75 ms, ticking the system.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) backend.advance(75), sounds.tick();
    }

    plat::HeadlessBackend backend;
    FakeSoundHost host{backend.clock()};
    SoundMixer mixer;
    AudioOutput output;
    CSoundSystem sounds{host, mixer};
    std::unique_ptr<plat::AudioDevice> device;
};

// Root mean square of one channel of interleaved stereo frames [from, to).
double rms(const std::vector<int16_t>& s, int channel, size_t from, size_t to) {
    double sum = 0;
    for (size_t f = from; f < to; ++f) sum += double(s[2 * f + size_t(channel)]) * s[2 * f + size_t(channel)];
    return std::sqrt(sum / double(to - from));
}

TEST_F(SoundFixture, TheNinthSoundTakesTheQuietestVoiceWhenVoiceZeroIsOldest) {
    // Idle voices count as started at 0: each new sound takes the next one.
    const int volumes[8] = {-100, -200, -900, -300, -900, -50, 0, -10};
    for (int i = 0; i < 8; ++i) {
        backend.advance(10);
        EXPECT_EQ(sounds.play(uint16_t(i + 1), 0, volumes[i], false), i);
    }
    backend.advance(10);
    EXPECT_EQ(sounds.play(9, 0, 0, false), 2);  // the first of the two quietest
    EXPECT_EQ(sounds.voice(2).id, 9);
    // Voice 0 is still the oldest: the quietest again (voice 4 now).
    backend.advance(10);
    EXPECT_EQ(sounds.play(10, 0, 0, false), 4);
}

TEST_F(SoundFixture, AVoiceStartedBeforeVoiceZeroIsTakenFirst) {
    for (int i = 0; i < 8; ++i) backend.advance(10), sounds.play(uint16_t(i + 1), 0, 0, false);
    backend.advance(10);
    ASSERT_EQ(sounds.play(9, 0, -5000, false), 0);  // all equal: the first
    backend.advance(10);
    EXPECT_EQ(sounds.play(10, 0, 0, false), 1);  // voice 1 started before voice 0 now
}

TEST(SoundStart, AStartTimeOfZeroIsNeverTaken) {
    plat::VirtualClock clock(0);
    FakeSoundHost host(clock);
    host.sounds[1] = tone(100);
    host.sounds[2] = tone(100);
    SoundMixer mixer;
    CSoundSystem sounds(host, mixer);
    ASSERT_EQ(sounds.play(1, 0, 0, false), 0);
    EXPECT_NE(sounds.voice(0).startTime, 0u);
    // Voice 0 counts as used: the next sound takes an idle voice, not voice 0 again.
    EXPECT_EQ(sounds.play(2, 0, 0, false), 1);
}

TEST_F(SoundFixture, RefusedAndMissingSounds) {
    EXPECT_EQ(sounds.play(573, 0, 0, false), -1);
    EXPECT_TRUE(host.texts.empty());
    plat::DebugCapture debug;
    EXPECT_EQ(sounds.play(572, 0, 0, false), -1);
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_EQ(host.texts[0], "Tried to play nonexistant sound 572.\n");
    ASSERT_EQ(debug.texts().size(), 1u);
    EXPECT_EQ(debug.texts()[0], "Tried to play nonexistant sound 572.\n");
    // The server's limit lets 573 through, and the system refuses it.
    sounds.serverSound(1, 573, 1000, 1000);
    sounds.serverSound(1, 600, 1000, 1000);
    EXPECT_EQ(host.texts.size(), 1u);
    EXPECT_EQ(sounds.voice(0).startTime, 0u);
}

TEST_F(SoundFixture, AmbientABAWithinASecondFadesABackInOnItsVoice) {
    sounds.serverSound(0, 40, 0, 0);
    int voiceA = sounds.ambient().voice;
    ASSERT_GE(voiceA, 0);
    EXPECT_EQ(sounds.ambient().volume, -2500);
    ticks(20);
    EXPECT_EQ(sounds.ambient().volume, -2200);

    sounds.serverSound(0, 41, 0, 0);
    EXPECT_EQ(sounds.ambient().id, 41);
    EXPECT_NE(sounds.ambient().voice, voiceA);
    EXPECT_EQ(sounds.fadingAmbient().id, 40);
    ticks(5);
    EXPECT_EQ(sounds.fadingAmbient().volume, -2300);

    sounds.serverSound(0, 40, 0, 0);
    EXPECT_EQ(sounds.ambient().id, 40);
    EXPECT_EQ(sounds.ambient().voice, voiceA);
    EXPECT_EQ(sounds.ambient().volume, -2300);
    EXPECT_EQ(sounds.fadingAmbient().id, 41);
    ticks(5);
    EXPECT_EQ(sounds.ambient().volume, -2200);
    EXPECT_TRUE(mixer.sounding(voiceA));
    // B fades out and its voice stops.
    int voiceB = sounds.fadingAmbient().voice;
    ticks(10);
    EXPECT_EQ(sounds.fadingAmbient().voice, -1);
    EXPECT_FALSE(mixer.sounding(voiceB));
    // The same id again: nothing changes.
    sounds.serverSound(0, 40, 0, 0);
    EXPECT_EQ(sounds.ambient().voice, voiceA);
}

TEST_F(SoundFixture, TheAmbientLoopKeepsItsVoiceWhateverElsePlays) {
    sounds.setAmbient(40);
    ASSERT_EQ(sounds.ambient().voice, 0);
    ticks(20);  // faded in, quieter than every sound below
    // Every other voice busy and louder, then a steady stream of steps: no
    // sound takes the ambient's voice, the oldest and quietest as it is.
    for (int i = 1; i < 8; ++i) backend.advance(10), sounds.play(uint16_t(i), 0, 0, false);
    for (int i = 0; i < 300; ++i) {
        backend.advance(70);
        EXPECT_NE(sounds.play(299, 0, i % 2 ? 0 : -1500, false), 0);
        if (i % 2) sounds.tick();
    }
    EXPECT_EQ(sounds.ambient().id, 40);
    EXPECT_EQ(sounds.ambient().voice, 0);
    EXPECT_EQ(sounds.voice(0).id, 40);
    EXPECT_TRUE(mixer.sounding(0));
}

TEST_F(SoundFixture, TheFadingAmbientLetsGoOfAVoiceAnotherSoundTakes) {
    sounds.setAmbient(40);
    ASSERT_EQ(sounds.ambient().voice, 0);
    backend.advance(10);
    sounds.setAmbient(41);  // 40 fades out on voice 0
    ASSERT_EQ(sounds.fadingAmbient().voice, 0);
    int voice41 = sounds.ambient().voice;
    // Every other voice busy and louder: the next sound takes the fading one's voice.
    for (int i = 2; i < 8; ++i) backend.advance(10), sounds.play(uint16_t(i), 0, 0, false);
    backend.advance(10);
    ASSERT_EQ(sounds.play(8, 0, 0, false), 0);
    EXPECT_EQ(sounds.fadingAmbient().voice, -1);
    EXPECT_EQ(sounds.ambient().voice, voice41);
    // Fading no longer touches the voice the other sound plays on.
    ticks(3);
    EXPECT_EQ(sounds.voice(0).volume, 0);
    EXPECT_EQ(sounds.voice(0).id, 8);
}

TEST_F(SoundFixture, SoundOffSilencesAndOnRestartsTheAmbientLoop) {
    sounds.setAmbient(40);
    sounds.play(1, 0, 0, false);
    sounds.setEnabled(false);
    EXPECT_EQ(sounds.play(2, 0, 0, false), -1);
    backend.takeAudio();
    backend.advance(200);
    for (int16_t s : backend.takeAudio()) ASSERT_EQ(s, 0);
    sounds.setEnabled(true);
    EXPECT_EQ(sounds.ambient().id, 40);
    ASSERT_GE(sounds.ambient().voice, 0);
    backend.advance(200);
    EXPECT_GT(rms(backend.takeAudio(), 0, 0, 4000), 100);
}

TEST_F(SoundFixture, ASourceEighteenCellsRightIsAbout25DbDownOnTheLeft) {
    sounds.playAt(1, 1018, 982, 1.0);
    backend.advance(100);
    std::vector<int16_t> s = backend.takeAudio();
    double left = rms(s, 0, 0, 2205), right = rms(s, 1, 0, 2205);
    ASSERT_GT(left, 0);
    EXPECT_NEAR(20 * std::log10(right / left), 25.0, 0.5);
    // And the right side itself is 25 dB down from the recording.
    EXPECT_NEAR(20 * std::log10(16000 / std::sqrt(2.0) / right), 25.0, 0.5);
}

TEST_F(SoundFixture, MasterVolumeTurnsEverythingDown) {
    sounds.setMasterVolume(0);
    sounds.playCentred(1);
    backend.advance(100);
    std::vector<int16_t> s = backend.takeAudio();
    EXPECT_NEAR(20 * std::log10(16000 / std::sqrt(2.0) / rms(s, 0, 0, 2205)), 25.0, 0.5);
    EXPECT_NEAR(rms(s, 0, 0, 2205), rms(s, 1, 0, 2205), 1.0);
}

TEST_F(SoundFixture, AOneShotFallsSilentAfterItsLength) {
    int v = sounds.playCentred(1);  // 2205 samples: 100 ms
    backend.advance(300);
    std::vector<int16_t> s = backend.takeAudio();
    ASSERT_EQ(s.size(), 6615u * 2);
    EXPECT_GT(rms(s, 0, 0, 2205), 10000);
    for (size_t i = 2205 * 2; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
    EXPECT_FALSE(mixer.sounding(v));
}

TEST_F(SoundFixture, ALoopKeepsPlaying) {
    host.sounds[11] = tone(1000);
    sounds.play(11, 0, 0, true);
    backend.advance(1000);
    std::vector<int16_t> s = backend.takeAudio();
    EXPECT_GT(rms(s, 0, 20000, 22050), 10000);
}

}  // namespace
