// The client against the local server on the headless backend: the sounds
// the world asks for reach the audio output.
#include <cmath>

#include "client_server_fixture.h"
#include "shell/commands.h"
#include "worldbuilder/sound_ids.h"

namespace ks::test {
namespace {

class SoundE2eTest : public ClientServerTest {
protected:
    // The effects are measured alone: the music, the output's other source, is off.
    void SetUp() override {
        ClientServerTest::SetUp();
        if (app && state.settings.music) app->command(cmd::Music);
    }
    // The music is read from the installation's own folder.
    void prepareInstallation() override {
        std::filesystem::copy(sharedData() / "music", installDir / "music", std::filesystem::copy_options::recursive);
    }
    // The loudest sample the output carried over `ms` of world updates.
    int loudestOver(uint32_t ms) {
        backend.takeAudio();
        for (uint32_t t = 0; t < ms; t += 25) {
            app->pass();
            backend.advance(25);
            server->pump(0);
        }
        int loudest = 0;
        for (int16_t s : backend.takeAudio()) loudest = std::max(loudest, std::abs(int(s)));
        return loudest;
    }
    // How many voices last played a footstep.
    int stepsHeard() {
        int n = 0;
        for (int v = 0; v < audio::kVoiceCount; ++v) {
            uint16_t id = app->sound()->sounds().voice(v).id;
            n += id == wb::sounds::kStep1 || id == wb::sounds::kStep2;
        }
        return n;
    }
};

TEST_F(SoundE2eTest, TheAmbientSoundPlaysAfterEntryAndTheSoundSettingSilencesIt) {
    ASSERT_TRUE(runUntil([&] { return state.inWorld; }));
    ASSERT_NE(app->sound(), nullptr);
    ASSERT_TRUE(runUntil([&] { return app->sound()->sounds().ambient().id == wb::sounds::kAmbientMeadow; }));
    int ambient = loudestOver(1000);
    EXPECT_GT(ambient, 200);   // about 22 dB down from the recording
    EXPECT_LT(ambient, 5000);

    // The window framework's refusal sound plays centred at full volume.
    app->gumps().services().sound(wb::sounds::kRefused);
    EXPECT_GT(loudestOver(300), 6000);

    app->command(cmd::Sound);
    EXPECT_FALSE(app->sound()->sounds().enabled());
    EXPECT_EQ(loudestOver(500), 0);
    app->command(cmd::Sound);
    EXPECT_GT(loudestOver(1000), 200);
}

TEST_F(SoundE2eTest, MusicTurnedOnChoosesAPeacePieceThatSounds) {
    ASSERT_TRUE(runUntil([&] { return state.inWorld; }));
    app->command(cmd::Sound);
    app->command(cmd::Music);
    EXPECT_EQ(app->sound()->music().current(), audio::kNoPiece);
    ASSERT_TRUE(app->sound()->musicSequencer().waitUntilReady());  // the soundfont, loaded on a worker
    loudestOver(4000);  // the choice comes within 36 world updates
    EXPECT_LE(app->sound()->music().current(), 8);
    EXPECT_GT(loudestOver(2000), 200);
    app->command(cmd::Music);
    EXPECT_EQ(app->sound()->music().current(), audio::kNoPiece);
    EXPECT_EQ(loudestOver(500), 0);
}

TEST_F(SoundE2eTest, ThePlayersWalkPlaysFootstepsUnlessTheyAreOff) {
    ASSERT_TRUE(runUntil([&] { return state.inWorld; }));
    // Walks back and forth along the first free direction for a while (the
    // first request in a new direction only turns the player).
    auto walk = [&] {
        for (int i = 0; i < 12; ++i) {
            for (uint8_t d : {2, 6, 0, 4}) {
                uint16_t x = app->world().world().player().x, y = app->world().world().player().y;
                for (int turnThenStep = 0; turnThenStep < 2; ++turnThenStep) {
                    app->world().walker().requestStep(uint8_t((d + 4 * (i & 1)) & 7));
                    loudestOver(400);
                }
                if (app->world().world().player().x != x || app->world().world().player().y != y) break;
            }
        }
    };
    state.footsteps = false;
    walk();
    EXPECT_EQ(stepsHeard(), 0);
    state.footsteps = true;
    walk();
    EXPECT_GT(stepsHeard(), 0);
}

// Nobody walks in this town.
class StillTownSoundTest : public SoundE2eTest {
protected:
    void adjustServer(server::ServerOptions& options) override {
        options.wanderMs = 0;
        options.showMs = 0;
    }
};

TEST_F(StillTownSoundTest, FiguresActingWithoutWalkingPlayNoFootsteps) {
    ASSERT_TRUE(runUntil([&] { return state.inWorld; }));
    loudestOver(1000);
    ASSERT_EQ(stepsHeard(), 0);
    // The idle actions of figures standing about (5 and 6), a bow (32): the
    // first two share the walking actions' numbers and frames.
    world::CPlayer& me = app->world().world().player();
    for (uint16_t action : {5, 6, 32}) {
        world::AnimationRequest a{.serial = me.serial, .action = action, .frameCount = 7, .repeatCount = 2};
        app->world().world().animations().start(me, a);
        loudestOver(2000);
    }
    EXPECT_EQ(stepsHeard(), 0);
}

}  // namespace
}  // namespace ks::test
