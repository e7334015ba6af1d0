// The intro video decoded by the FFmpeg player on the headless backend: its
// frames, its pacing, how input ends it, and damaged files.

#include "shell_fixture.h"

#include <algorithm>
#include <random>

#include "golden.h"
#include "platform/debug.h"
#include "worldbuilder/intro_video.h"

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
