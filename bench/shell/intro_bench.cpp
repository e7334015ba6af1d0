// Decoding and presenting one frame of the intro video (with its share of
// the sound track), against a memcpy of the 640 x 480 frame it presents.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/headless.h"
#include "worldbuilder/intro_video.h"

namespace {

// The intro is built and written only on the first call. The static keeps the path, so the reopen
// inside BM_IntroFrame reuses the same file.
std::string introPath() {
    static const std::string path = [] {
        auto p = std::filesystem::temp_directory_path() / "ks_bench_intro.avi";
        ks::wb::Bytes bytes = ks::wb::buildIntroVideo();
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p.string();
    }();
    return path;
}

void BM_IntroFrame(benchmark::State& state) {
    plat::HeadlessBackend backend;
    auto window = backend.createWindow("bench");
    auto player = backend.createVideoPlayer(*window);
    // Integer division rounds down, so the extra millisecond keeps each advance at least one frame
    // period long.
    const uint32_t frameMs = 1000 / ks::wb::kIntroFps + 1;
    if (!player->open(introPath())) return state.SkipWithError("cannot open the intro");
    player->step();
    for (auto _ : state) {
        backend.advance(frameMs);
        // When the video reaches its end, it is reopened and its first picture stepped with timing
        // paused, so only whole frames are measured.
        if (player->position() >= player->length()) {
            state.PauseTiming();
            player->open(introPath());
            player->step();
            state.ResumeTiming();
        }
        player->step();  // one picture decoded, converted and presented
        // The sound track's share is collected every 64 iterations rather than every frame.
        if (state.iterations() % 64 == 0) backend.takeAudio();
    }
    // The bytes counted are two per screen pixel, the same measure BM_FrameMemcpy reports.
    state.SetBytesProcessed(int64_t(state.iterations()) * plat::kScreenPixels * 2);
}
BENCHMARK(BM_IntroFrame);

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<uint16_t> a(plat::kScreenPixels, 1), b(plat::kScreenPixels);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * plat::kScreenPixels * 2);
}
BENCHMARK(BM_FrameMemcpy);

}  // namespace
