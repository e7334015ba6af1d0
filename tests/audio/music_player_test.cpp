// The music player with a fake sequencer whose pieces last a scripted number
// of world updates: the server's requests, play-next and its wraps, the
// automatic choice in war and peace, the Music setting and silent failures.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "audio/music_player.h"

namespace {

using namespace ks::audio;

class FakeSequencer final : public MusicSequencer {
public:
    bool open(const std::string& path) override {
        if (missing.count(path)) return false;
        openPath = path;
        opened = true;
        return true;
    }
    bool start() override {
        if (refuseStart) return false;
        auto it = lengths.find(openPath);
        remaining = it == lengths.end() ? 1000 : it->second;
        ++starts;
        return true;
    }
    void close() override { opened = false, openPath.clear(), remaining = 0; }
    bool isOpen() const override { return opened; }
    bool isPlaying() const override { return opened && remaining > 0; }
    void setVolume(uint8_t v) override { volume = v; }
    // One world update of playing time.
    void advance() { if (remaining > 0) --remaining; }

    std::set<std::string> missing;
    std::map<std::string, int> lengths;  // in world updates, by path
    bool refuseStart = false;
    bool opened = false;
    std::string openPath;
    int remaining = 0, starts = 0, volume = -1;
};

class FakeMusicHost final : public MusicHost {
public:
    bool playerExists() override { return player; }
    bool warMode() override { return war; }
    uint32_t random() override { return rnd; }
    std::string musicPath(const char* file) override { return std::string("music/") + file; }
    bool player = true, war = false;
    uint32_t rnd = 0;
};

struct MusicFixture : ::testing::Test {
    void ticks(int n) {
        for (int i = 0; i < n; ++i) sequencer.advance(), music.tick();
    }
    FakeSequencer sequencer;
    FakeMusicHost host;
    CMusicPlayer music{host, sequencer};
};

TEST(MusicTable, NamesThePiecesTheClientLooksFor) {
    EXPECT_STREQ(kMusicFiles[1], "create1.mid");
    EXPECT_STREQ(kMusicFiles[25], "cave01.mid");
    EXPECT_STREQ(kMusicFiles[33], "swamp_a.mid");
    EXPECT_STREQ(kMusicFiles[34], "tavern01.mid");
    EXPECT_STREQ(kMusicFiles[37], "tavern04.mid");
    EXPECT_STREQ(kMusicFiles[38], "combat1.mid");
    EXPECT_STREQ(kMusicFiles[40], "combat3.mid");
    EXPECT_STREQ(kMusicFiles[43], "victory.mid");
    std::set<std::string> names(kMusicFiles.begin(), kMusicFiles.end());
    EXPECT_EQ(names.size(), kMusicCount);
}

TEST_F(MusicFixture, PlayFollowsTheRules) {
    EXPECT_FALSE(music.play(44, true));
    EXPECT_EQ(sequencer.starts, 0);
    EXPECT_TRUE(music.play(8, false));
    EXPECT_EQ(sequencer.openPath, "music/elvara.mid");
    EXPECT_EQ(music.current(), 8);
    // The current piece is not restarted.
    EXPECT_TRUE(music.play(8, true));
    EXPECT_EQ(sequencer.starts, 1);
    // An open piece refuses a non-interrupting start and gives way to an interrupting one.
    EXPECT_FALSE(music.play(3, false));
    EXPECT_EQ(music.current(), 8);
    EXPECT_TRUE(music.play(3, true));
    EXPECT_EQ(music.current(), 3);
    EXPECT_EQ(sequencer.openPath, "music/wanderer.mid");
}

TEST_F(MusicFixture, FailuresAreSilentAndKeepNothingOpen) {
    sequencer.missing.insert("music/combat2.mid");
    EXPECT_FALSE(music.play(39, true));
    EXPECT_EQ(music.current(), kNoPiece);
    EXPECT_FALSE(sequencer.isOpen());
    sequencer.refuseStart = true;
    EXPECT_FALSE(music.play(38, true));
    EXPECT_FALSE(sequencer.isOpen());
    EXPECT_EQ(music.current(), kNoPiece);
}

TEST_F(MusicFixture, AClosedPieceIsNoLongerCurrent) {
    music.play(8, true);
    music.setEnabled(false);
    EXPECT_FALSE(sequencer.isOpen());
    EXPECT_TRUE(music.play(5, true));  // disabled: nothing happens
    EXPECT_EQ(sequencer.starts, 1);
    music.setEnabled(true);
    EXPECT_TRUE(music.play(8, true));
    EXPECT_EQ(sequencer.starts, 2);
    EXPECT_TRUE(sequencer.isPlaying());
}

TEST_F(MusicFixture, VolumeReachesTheSequencer) {
    music.setVolume(100);
    EXPECT_EQ(sequencer.volume, 100);
}

TEST(MusicPlayNext, Wraps) {
    struct Case {
        uint16_t start;  // where `next` stands (reached by playing in order without a player)
        bool player, war;
        std::vector<uint16_t> played;
        uint16_t after;
    };
    const Case cases[] = {
        {0, true, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 0}, 1},
        {38, true, true, {38, 39, 40, 38}, 39},
        {12, true, true, {12, 13}, 14},
        {20, true, false, {20, 0}, 1},
        {42, false, false, {42, 43, 0}, 1},
        {41, true, true, {41, 38}, 39},
    };
    for (const Case& c : cases) {
        FakeSequencer seq;
        FakeMusicHost h;
        h.player = false;
        CMusicPlayer m(h, seq);
        while (m.next() != c.start) seq.close(), m.playNext();
        h.player = c.player, h.war = c.war;
        for (uint16_t expected : c.played) {
            seq.close();  // the piece before ended
            m.playNext();
            EXPECT_EQ(m.current(), expected) << "from " << c.start;
        }
        EXPECT_EQ(m.next(), c.after) << "from " << c.start;
    }
}

TEST_F(MusicFixture, PlayNextDoesNothingWhileAPieceIsOpen) {
    music.play(5, true);
    music.playNext();
    EXPECT_EQ(music.current(), 5);
    EXPECT_EQ(music.next(), 0);
}

TEST_F(MusicFixture, PlayNextFollowsTheEndOfAPiece) {
    sequencer.lengths["music/oldhaven.mid"] = 3;
    host.player = false;
    music.playNext();  // piece 0, three updates long
    EXPECT_EQ(music.current(), 0);
    ticks(2);
    EXPECT_EQ(music.current(), 0);
    ticks(1);
    EXPECT_EQ(music.current(), 1);
    EXPECT_EQ(sequencer.openPath, "music/create1.mid");
}

TEST_F(MusicFixture, ChoiceByWarAndPeace) {
    struct Case {
        bool war;
        int playing;  // piece playing before the choice, -1 none
        bool stillPlaying;
        uint32_t random;
        int expected;
    };
    const Case cases[] = {
        {true, -1, false, 7, 39},   // war: a combat piece, 38 + 7 mod 3
        {true, 3, true, 5, 40},     // war interrupts a peace piece
        {true, 38, true, 1, 38},    // a combat piece keeps playing
        {false, -1, false, 13, 4},  // peace, silence: 13 mod 9
        {false, 5, true, 2, 5},     // peace, a piece playing: nothing changes
        {false, 39, true, 11, 2},   // peace replaces a combat piece at once
    };
    for (const Case& c : cases) {
        FakeSequencer seq;
        FakeMusicHost h;
        h.war = c.war, h.rnd = c.random;
        CMusicPlayer m(h, seq);
        if (c.playing >= 0) m.play(uint16_t(c.playing), true);
        if (!c.stillPlaying) seq.close();  // its end is noticed on the next update
        for (int i = 0; i < CMusicPlayer::kChoiceInterval - 1; ++i) m.tick();
        if (c.expected != c.playing) {
            EXPECT_NE(m.current(), c.expected) << "chose before the 36th update";
        }
        m.tick();
        EXPECT_EQ(m.current(), c.expected) << c.war << " " << c.playing;
    }
}

TEST_F(MusicFixture, NoChoiceWithoutAPlayerOrWhenDisabled) {
    host.player = false;
    ticks(CMusicPlayer::kChoiceInterval);
    EXPECT_EQ(sequencer.starts, 0);
    host.player = true;
    music.setEnabled(false);
    ticks(CMusicPlayer::kChoiceInterval);
    EXPECT_EQ(sequencer.starts, 0);
}

}  // namespace
