// The intro video decoded by the FFmpeg player on the headless backend: its
// frames, its pacing, its sound, how input ends it, and damaged files.

#include "shell_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "golden.h"
#include "platform/debug.h"
#include "worldbuilder/intro_video.h"
#include "worldbuilder/sound_ids.h"

namespace ks::test {
namespace {

// The builder's intro, encoded once for the whole program.
const std::string& introBytes() {
    static const std::string bytes = [] {
        wb::Bytes b = wb::buildIntroVideo();
        return std::string(b.begin(), b.end());
    }();
    return bytes;
}

constexpr uint32_t kFrameMs = 1000 / wb::kIntroFps;

// The amplitude of one frequency in the left channel of captured stereo
// sound between two times (milliseconds from the start of the capture).
double toneLevel(const std::vector<int16_t>& stereo, double hz, int fromMs, int toMs) {
    size_t from = size_t(fromMs) * plat::kAudioRate / 1000;
    size_t to = std::min(size_t(toMs) * plat::kAudioRate / 1000, stereo.size() / 2);
    if (to <= from) return 0;
    double re = 0, im = 0;
    for (size_t i = from; i < to; ++i) {
        double w = 2 * M_PI * hz * double(i) / plat::kAudioRate;
        re += stereo[2 * i] * std::cos(w), im -= stereo[2 * i] * std::sin(w);
    }
    return 2 * std::hypot(re, im) / double(to - from);
}

double loudness(const std::vector<int16_t>& stereo, int fromMs, int toMs) {
    size_t from = size_t(fromMs) * plat::kAudioRate / 1000 * 2;
    size_t to = std::min(size_t(toMs) * plat::kAudioRate / 1000 * 2, stereo.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(stereo[i]) * stereo[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// The intro's sound in step with its pictures: the bell is silent until the
// title starts to show and rings right after.
void expectTheBellOnTime(const std::vector<int16_t>& audio) {
    ASSERT_GE(audio.size(), size_t(wb::kIntroFrames - 1) * kFrameMs * plat::kAudioRate / 1000 * 2);
    EXPECT_GT(loudness(audio, 500, 1000), 1000.0);  // the chord
    EXPECT_LT(toneLevel(audio, wb::kIntroBellHz, wb::kIntroBellMs - 450, wb::kIntroBellMs - 50), 300.0);
    EXPECT_GT(toneLevel(audio, wb::kIntroBellHz, wb::kIntroBellMs + 50, wb::kIntroBellMs + 450), 2000.0);
}

class IntroTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_FALSE(introBytes().empty());
    }
    // A window and a player of our own, without the client around them.
    std::unique_ptr<plat::VideoPlayer> openPlayer(const std::string& bytes) {
        writeFile("music/intro.avi", bytes);
        if (!backend.window()) ownWindow = backend.createWindow("intro");
        auto player = backend.createVideoPlayer(*backend.window());
        if (!player->open((installDir / "music/intro.avi").string())) return nullptr;
        return player;
    }
    std::unique_ptr<plat::Window> ownWindow;
};

TEST_F(IntroTest, FramesMatchTheGoldenFramesAtTheirTimes) {
    auto player = openPlayer(introBytes());
    ASSERT_TRUE(player);
    EXPECT_NEAR(double(player->length()), wb::kIntroFrames * kFrameMs, 2 * kFrameMs);
    player->step();
    ASSERT_EQ(window().framesPresented(), 1u);
    EXPECT_TRUE(matchesGolden("intro_frame_0", window().lastFrame().data(), plat::kClientWidth, plat::kClientHeight));
    // Half a frame later nothing new is due.
    backend.advance(kFrameMs / 2);
    player->step();
    EXPECT_EQ(window().framesPresented(), 1u);
    constexpr int k = 45;  // the title has faded in
    backend.advance(k * 1000 / wb::kIntroFps - kFrameMs / 2 + 1);
    player->step();
    EXPECT_EQ(player->position(), k * 1000u / wb::kIntroFps + 1);
    EXPECT_TRUE(matchesGolden("intro_frame_45", window().lastFrame().data(), plat::kClientWidth, plat::kClientHeight));
    backend.advance(player->length());
    player->step();
    EXPECT_EQ(player->position(), player->length());
}

// A damaged video is refused at open or ends early; either way with no more than a debug line.
TEST_F(IntroTest, DamagedFilesAreSkipped) {
    std::mt19937 random(7);
    std::string noise(20000, '\0');
    for (char& c : noise) c = char(random());
    std::string flipped = introBytes();
    for (size_t i = 4096; i < flipped.size(); i += 997) flipped[i] = char(flipped[i] ^ 0x5A);
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"random bytes", noise},
        {"header only", introBytes().substr(0, 600)},
        {"truncated", introBytes().substr(0, introBytes().size() / 3)},
        {"bytes flipped", flipped},
        {"RIFF then noise", "RIFF\x10\0\0\0AVI LIST" + noise},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        auto player = openPlayer(bytes);
        if (!player) continue;
        uint32_t length = player->length();
        for (int i = 0; i < 200 && player->position() < length; ++i) {
            player->step();
            backend.advance(kFrameMs);
        }
        EXPECT_GE(player->position(), length);
        player->close();
    }
}

TEST_F(IntroTest, ClientPlaysTheIntroToItsEndAtStartUp) {
    install("ShowIntroAnim=yes\r\n");
    writeFile("music/intro.avi", introBytes());
    uint32_t before = backend.clock().ticks();
    startOrFail();
    EXPECT_GE(backend.clock().ticks() - before, (wb::kIntroFrames - 1) * kFrameMs);
    EXPECT_GE(window().framesPresented(), uint32_t(wb::kIntroFrames) / 2);
    expectTheBellOnTime(backend.takeAudio());
}

// However the sound track is stored, it plays converted to the output's rate
// and channels, in step with the pictures.
TEST_F(IntroTest, SoundTracksOfOtherRatesAndChannelsPlayInStep) {
    const wb::IntroSound cases[] = {{22050, 1}, {44100, 2}, {11025, 1}, {48000, 2}, {8000, 1}};
    for (const wb::IntroSound& sound : cases) {
        SCOPED_TRACE(std::to_string(sound.rate) + " Hz, " + std::to_string(sound.channels) + " channels");
        wb::Bytes b = wb::buildIntroVideo(sound);
        auto player = openPlayer(std::string(b.begin(), b.end()));
        ASSERT_TRUE(player);
        backend.takeAudio();
        while (player->position() < player->length()) {
            player->step();
            backend.advance(10);
        }
        player->close();
        expectTheBellOnTime(backend.takeAudio());
    }
}

// The offset of a byte in the sound track's stream format (the second "strf"
// chunk of the AVI header): its wave format tag, channels and rate.
size_t soundFormatField(const std::string& avi, size_t field) {
    size_t at = avi.find("strf");
    at = avi.find("strf", at + 4);
    return at == std::string::npos ? at : at + 8 + field;
}

// A sound track it cannot play leaves the pictures as they are, silent, and
// says why in one debug line.
TEST_F(IntroTest, ASoundTrackItCannotPlayIsSkipped) {
    struct Case {
        const char* name;
        size_t field;
        std::string bytes;
    };
    const Case cases[] = {
        {"unknown codec", 0, std::string("\x77\x77", 2)},
        {"no channels", 2, std::string("\0\0", 2)},
        {"a hundred channels", 2, std::string("\x64\0", 2)},
        {"1 Hz", 4, std::string("\x01\0\0\0", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string avi = introBytes();
        size_t at = soundFormatField(avi, c.field);
        ASSERT_LT(at + c.bytes.size(), avi.size());
        avi.replace(at, c.bytes.size(), c.bytes);
        plat::DebugCapture debug;
        auto player = openPlayer(avi);
        ASSERT_TRUE(player);
        backend.takeAudio();
        uint64_t framesBefore = window().framesPresented();
        while (player->position() < player->length()) {
            player->step();
            backend.advance(10);
        }
        player->close();
        EXPECT_EQ(window().framesPresented() - framesBefore, uint64_t(wb::kIntroFrames));
        EXPECT_EQ(loudness(backend.takeAudio(), 0, 4000), 0.0);
        auto texts = debug.texts();
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [](const std::string& t) { return t.find("sound track skipped") != std::string::npos; }),
                  1);
        EXPECT_TRUE(boxes().empty());
    }
}

// Played again from the main menu, the intro takes the audio output from the
// effects and hands it back afterwards.
TEST_F(IntroTest, ReplayedIntroHandsTheAudioOutputBack) {
    install("ShowIntroAnim=no\r\nSound=on\r\nMusic=off\r\n");
    writeFile("music/intro.avi", introBytes());
    startOrFail();
    backend.takeAudio();
    app->playIntro();
    expectTheBellOnTime(backend.takeAudio());
    app->sound()->playWindowSound(wb::sounds::kLidOpen);
    backend.advance(200);
    EXPECT_GT(loudness(backend.takeAudio(), 0, 200), 100.0);
}

class IntroInputTest : public IntroTest, public ::testing::WithParamInterface<plat::Event> {};

TEST_P(IntroInputTest, EndsTheIntro) {
    install("ShowIntroAnim=yes\r\n");
    writeFile("music/intro.avi", introBytes());
    backend.inputForNextWindow.push_back(GetParam());
    uint32_t before = backend.clock().ticks();
    startOrFail();
    EXPECT_LT(backend.clock().ticks() - before, 100u);
    EXPECT_FALSE(state.videoPlaying);
    EXPECT_TRUE(app->pass());  // the program goes on
}

INSTANTIATE_TEST_SUITE_P(KeyOrLeftClick, IntroInputTest,
                         ::testing::Values(plat::Event{.type = plat::Event::Type::KeyDown, .key = 27},
                                           plat::Event{.type = plat::Event::Type::MouseDown, .button = 0}));

TEST_F(IntroTest, CloseDuringTheIntroEndsTheProgramAfterIt) {
    install("ShowIntroAnim=yes\r\n");
    writeFile("music/intro.avi", introBytes());
    backend.inputForNextWindow.push_back(plat::Event{.type = plat::Event::Type::Close});
    startOrFail();
    EXPECT_FALSE(state.videoPlaying);
    bool running = true;
    for (int i = 0; i < 10 && running; ++i) running = app->pass();
    EXPECT_FALSE(running);
}

TEST_F(IntroTest, DamagedIntroAtStartUpIsSkippedWithADebugLine) {
    install("ShowIntroAnim=yes\r\n");
    writeFile("music/intro.avi", "RIFF not really a video");
    plat::DebugCapture debug;
    uint32_t before = backend.clock().ticks();
    startOrFail();
    EXPECT_LT(backend.clock().ticks() - before, 100u);
    EXPECT_TRUE(boxes().empty());
    auto texts = debug.texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.find("intro.avi") != std::string::npos; }));
}

}  // namespace
}  // namespace ks::test
