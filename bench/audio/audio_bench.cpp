// Mixing the sound effects: one second of output with all eight voices
// playing, beside a memcpy of the same output bytes as the floor; and one
// second of music rendered by FluidSynth from a builder piece.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "audio/audio_output.h"
#include "audio/fluid_sequencer.h"
#include "audio/sound_mixer.h"
#include "platform/audio.h"
#include "worldbuilder/writers.h"

namespace {

constexpr size_t kSecond = plat::kAudioRate;  // frames
constexpr size_t kBlock = 512;                 // frames a device callback asks for

std::vector<int16_t> tone(double hz) {
    std::vector<int16_t> s(kSecond * 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(12000 * std::sin(2 * M_PI * hz * double(i) / kSecond));
    return s;
}

void BM_MixOneSecondOfEightVoices(benchmark::State& state) {
    ks::audio::SoundMixer mixer;
    ks::audio::AudioOutput output;
    output.addSource(mixer);
    for (int v = 0; v < ks::audio::kVoiceCount; ++v) {
        std::vector<int16_t> s = tone(200.0 + 50 * v);
        mixer.start(v, s, true, (v - 4) * 500, -300 * v);
    }
    std::vector<int16_t> out(kSecond * 2);
    for (auto _ : state) {
        for (size_t f = 0; f < kSecond; f += kBlock) output.pull(out.data() + 2 * f, std::min(kBlock, kSecond - f));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size() * sizeof(int16_t)));
}
BENCHMARK(BM_MixOneSecondOfEightVoices);

void BM_MemcpyOneSecondOfOutput(benchmark::State& state) {
    std::vector<int16_t> from(kSecond * 2, 7), to(kSecond * 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * sizeof(int16_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(to.size() * sizeof(int16_t)));
}
BENCHMARK(BM_MemcpyOneSecondOfOutput);

// The combat piece (many notes at once) from its start, reopened when it ends.
void BM_RenderOneSecondOfMidi(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "ks_bench_piece.mid").string();
    {
        ks::wb::Bytes piece = ks::wb::composeMusic(38);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(piece.data()), std::streamsize(piece.size()));
    }
    ks::audio::FluidSequencer sequencer;
    if (!sequencer.waitUntilReady()) return state.SkipWithError("no soundfont");
    ks::audio::AudioOutput output;
    output.addSource(sequencer);
    if (!sequencer.open(path) || !sequencer.start()) return state.SkipWithError("the piece does not play");
    std::vector<int16_t> out(kSecond * 2);
    for (auto _ : state) {
        if (!sequencer.isPlaying()) {
            state.PauseTiming();
            sequencer.open(path);
            sequencer.start();
            state.ResumeTiming();
        }
        for (size_t f = 0; f < kSecond; f += kBlock) output.pull(out.data() + 2 * f, std::min(kBlock, kSecond - f));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size() * sizeof(int16_t)));
}
BENCHMARK(BM_RenderOneSecondOfMidi)->Unit(benchmark::kMillisecond);

// What the worker thread takes off start-up: a synthesizer with the soundfont loaded.
void BM_LoadTheSoundFont(benchmark::State& state) {
    for (auto _ : state) {
        ks::audio::FluidSequencer sequencer;
        if (!sequencer.waitUntilReady()) return state.SkipWithError("no soundfont");
    }
}
BENCHMARK(BM_LoadTheSoundFont)->Unit(benchmark::kMillisecond);

}  // namespace
