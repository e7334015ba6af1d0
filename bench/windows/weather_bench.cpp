// One world update of the weather with 70 flakes (gusts, movement, wobble
// and re-spawn with its flake picture), and with 70 drops. Goal: 20 µs.
// Last measured (sanitizer build, loaded machine): flakes 8.9 µs CPU
// (24 µs wall), drops 3.9 µs CPU (12 µs wall).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "art_fixture.h"
#include "data/data_store.h"
#include "data/gump.h"
#include "fixture.h"
#include "render/screen_buffer.h"
#include "ui/gump_manager.h"
#include "windows/weather.h"

using namespace ks;

namespace {

// Writes a small gump file into a temporary directory, opens it as the data store, and builds the
// weather on a gump manager that reads from it.
struct WeatherFixture {
    WeatherFixture() {
        ks::test::IndexedFiles files;
        for (int id = 6000; id < 6003; ++id) {
            // Ids 6000, 6001 and 6002 get squares of side 3, 5 and 7; each row is one run whose
            // length is the side.
            int side = 3 + 2 * (id - 6000);
            std::vector<std::vector<std::pair<uint16_t, uint16_t>>> rows(size_t(side), {{0x7FFF, uint16_t(side)}});
            // The last argument packs the side into both 16-bit halves; side 5 gives 0x00050005.
            files.add(uint32_t(id), ks::test::gumpRecord(rows), int32_t(uint32_t(side) << 16 | uint32_t(side)));
        }
        files.write(dir.path(), GumpIdx);
        ks::test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> messages;
        // The open result and its messages are ignored; a failure would surface later as a
        // particle count other than 70.
        store.open({dir.path(), dir.path(), true, 0}, messages);
        ui::UiServices s;
        s.gumps = &reader;
        gumps = std::make_unique<ui::CGumpManager>(screen, std::move(s));
        // The Mersenne Twister seeded with 5 and masked to 31 bits gives the weather the same
        // random numbers on every run.
        weather = std::make_unique<windows::CWeather>(*gumps, [this] { return uint32_t(rng() & 0x7FFFFFFF); });
    }
    // Destroys the weather before the gump manager it was built on.
    ~WeatherFixture() { weather.reset(); }
    ks::test::TempDir dir;
    DataStore store;
    GumpReader reader{store};
    ScreenBuffer screen;
    std::unique_ptr<ui::CGumpManager> gumps;
    std::mt19937 rng{5};
    std::unique_ptr<windows::CWeather> weather;
};

void tickWith(benchmark::State& state, uint8_t type) {
    WeatherFixture f;
    f.weather->setWeather(type, 70);
    // Checks that the requested count was actually spawned, so both benchmarks time the same
    // number of particles.
    if (f.weather->particleCount() != 70) state.SkipWithError("not 70 particles");
    for (auto _ : state) {
        f.weather->tick();
        benchmark::ClobberMemory();
    }
}

// Weather type 2 is the flake case and type 1 is the drop case.
void BM_WeatherTick70Flakes(benchmark::State& state) { tickWith(state, 2); }
void BM_WeatherTick70Drops(benchmark::State& state) { tickWith(state, 1); }

}  // namespace

BENCHMARK(BM_WeatherTick70Flakes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeatherTick70Drops)->Unit(benchmark::kMicrosecond);
