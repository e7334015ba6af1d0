// A piece composed by the world builder, played through FluidSynth into the
// headless backend's capture: it sounds, ends, and falls silent.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <filesystem>
#include <fstream>
#include <future>

#include "audio/audio_output.h"
#include "audio/fluid_sequencer.h"
#include "platform/debug.h"
#include "platform/headless.h"
#include "worldbuilder/writers.h"

namespace {

using namespace ks::audio;

double rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

void writeFile(const char* path, const ks::wb::Bytes& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The playing time of a builder piece: its one track's last tick at its one tempo.
double secondsOf(const ks::wb::Bytes& b) {
    if (b.size() < 22 || std::memcmp(b.data(), "MThd", 4) != 0) return -1;
    double beat = 96, microsPerBeat = 500000;
    size_t i = 22;
    uint64_t ticks = 0;
    while (i < b.size()) {
        uint32_t delta = 0;
        while (i < b.size() && (b[i] & 0x80)) delta = (delta << 7) | (b[i++] & 0x7F);
        if (i >= b.size()) return -1;
        delta = (delta << 7) | b[i++];
        ticks += delta;
        if (i >= b.size()) return -1;
        uint8_t status = b[i];
        if (status == 0xFF) {
            if (i + 2 >= b.size()) return -1;
            uint8_t type = b[i + 1], length = b[i + 2];
            if (type == 0x51 && i + 5 < b.size()) microsPerBeat = (b[i + 3] << 16) | (b[i + 4] << 8) | b[i + 5];
            if (type == 0x2F) return double(ticks) / beat * microsPerBeat / 1e6;
            i += 3 + length;
        } else {
            i += (status & 0xF0) == 0xC0 ? 2 : 3;
        }
    }
    return -1;
}

TEST(BuilderMusic, FortyFourDistinctPiecesOfTenToThirtySeconds) {
    std::set<ks::wb::Bytes> seen;
    for (int piece = 0; piece < 44; ++piece) {
        ks::wb::Bytes b = ks::wb::composeMusic(piece);
        double seconds = secondsOf(b);
        EXPECT_GE(seconds, 10.0) << piece;
        EXPECT_LE(seconds, 30.0) << piece;
        seen.insert(b);
    }
    EXPECT_EQ(seen.size(), 44u);
}

struct MusicRender : ::testing::Test {
    MusicRender() {
        output.addSource(sequencer);
        device = backend.openAudio([this](int16_t* out, size_t frames) { output.pull(out, frames); });
    }
    ~MusicRender() override {
        device.reset();
        std::remove("piece.mid");
    }
    plat::HeadlessBackend backend;
    FluidSequencer sequencer;
    AudioOutput output;
    std::unique_ptr<plat::AudioDevice> device;
};

TEST_F(MusicRender, ABuilderPieceSoundsThenEnds) {
    ASSERT_TRUE(sequencer.waitUntilReady());
    writeFile("piece.mid", ks::wb::composeMusic(38));
    ASSERT_TRUE(sequencer.open("piece.mid"));
    ASSERT_TRUE(sequencer.start());
    backend.advance(2000);
    double start = rms(backend.takeAudio());
    EXPECT_GT(start, 300.0);
    int seconds = 2;
    while (sequencer.isPlaying() && seconds < 60) backend.advance(1000), ++seconds;
    EXPECT_FALSE(sequencer.isPlaying());
    EXPECT_GE(seconds, 10);
    EXPECT_LE(seconds, 30);
    // The last notes' release and reverb die away.
    backend.advance(4000);
    backend.takeAudio();
    backend.advance(1000);
    std::vector<int16_t> tail = backend.takeAudio();
    ASSERT_FALSE(tail.empty());
    EXPECT_LT(rms(tail), start / 100);
}

TEST_F(MusicRender, OnlyMidiFilesOpen) {
    EXPECT_FALSE(sequencer.open("missing.mid"));
    writeFile("piece.mid", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0});
    EXPECT_FALSE(sequencer.open("piece.mid"));
    EXPECT_FALSE(sequencer.isOpen());
}

TEST_F(MusicRender, ADamagedPieceEndsAtOnce) {
    ASSERT_TRUE(sequencer.waitUntilReady());
    ks::wb::Bytes bytes = ks::wb::composeMusic(5);
    bytes.resize(30);  // the track is cut short
    writeFile("piece.mid", bytes);
    // Refused at once, or ended at its first rendering: either way nothing keeps playing.
    bool started = sequencer.open("piece.mid") && sequencer.start();
    backend.advance(500);
    EXPECT_FALSE(started && sequencer.isPlaying());
}

// While the soundfont loads, a piece is opened, started and turned down at
// once (start-up goes on meanwhile); it begins once the font is in. The font
// here comes through a pipe, so its loading waits until the test lets it.
TEST(MusicWhileTheFontLoads, NothingWaitsForIt) {
    auto dir = std::filesystem::temp_directory_path() / ("ks-font-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string fifo = (dir / "font.sf2").string(), piece = (dir / "piece.mid").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    writeFile(piece.c_str(), ks::wb::composeMusic(38));
    {
        FluidSequencer sequencer(fifo);
        auto calls = std::async(std::launch::async, [&] {
            bool played = sequencer.open(piece) && sequencer.start();
            sequencer.setVolume(128);
            return played && sequencer.isOpen() && sequencer.isPlaying();
        });
        bool returned = calls.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        EXPECT_TRUE(returned) << "the calls waited for the soundfont";
        {
            std::ofstream release(fifo, std::ios::binary);  // the loader reads an empty font and gives up
        }
        EXPECT_TRUE(calls.get());
        EXPECT_FALSE(sequencer.waitUntilReady());
        EXPECT_FALSE(sequencer.isOpen());  // the waiting piece went with the font
        EXPECT_FALSE(sequencer.isPlaying());
    }
    std::filesystem::remove_all(dir);
}

// A missing or damaged soundfont: said once in the debug output, and no
// piece opens or counts as playing afterwards.
TEST(MusicWithoutAFont, SaysSoOnceAndPlaysNothing) {
    auto dir = std::filesystem::temp_directory_path() / ("ks-nofont-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string damaged = (dir / "damaged.sf2").string(), piece = (dir / "piece.mid").string();
    writeFile(damaged.c_str(), {'R', 'I', 'F', 'F', 0x40, 0, 0, 0, 's', 'f', 'b', 'k', 'L', 'I', 'S', 'T'});
    writeFile(piece.c_str(), ks::wb::composeMusic(38));
    for (const std::string& font : {(dir / "missing.sf2").string(), damaged}) {
        plat::DebugCapture debug;
        {
            FluidSequencer sequencer(font);
            EXPECT_FALSE(sequencer.waitUntilReady()) << font;
            for (int i = 0; i < 2; ++i) {
                EXPECT_FALSE(sequencer.open(piece)) << font;
                sequencer.start();
                EXPECT_FALSE(sequencer.isOpen()) << font;
                EXPECT_FALSE(sequencer.isPlaying()) << font;
            }
        }
        int said = 0;
        for (const std::string& text : debug.texts()) said += text.find("soundfont") != std::string::npos;
        EXPECT_EQ(said, 1) << font;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
