// Feeds a stream of weather messages (0x65 bodies), world updates, scrolls
// and closings of every window to the weather over a window manager with
// flake art: the particles never exceed 70, stopping leaves none, and every
// particle the weather holds is an open window.
#include <cstdint>
#include <cstdlib>
#include <memory>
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

void check(bool ok) {
    if (!ok) std::abort();
}

// An installation holding the three flake pictures, made once.
struct FlakeArt {
    FlakeArt() {
        ks::test::IndexedFiles gumps;
        for (int id = 6000; id < 6003; ++id) {
            int side = 3 + id - 6000;
            std::vector<std::vector<std::pair<uint16_t, uint16_t>>> rows(size_t(side), {{0x7FFF, uint16_t(side)}});
            gumps.add(uint32_t(id), ks::test::gumpRecord(rows), int32_t(uint32_t(side) << 16 | uint32_t(side)));
        }
        gumps.write(dir.path(), GumpIdx);
        ks::test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> messages;
        check(store.open({dir.path(), dir.path(), true, 0}, messages));
    }
    ks::test::TempDir dir;
    DataStore store;
    GumpReader reader{store};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FlakeArt art;
    if (size > 4000) return 0;
    ScreenBuffer screen;
    ui::UiServices s;
    s.gumps = &art.reader;
    ui::CGumpManager gumps(screen, std::move(s));
    uint32_t state = 12345;
    for (size_t i = 0; i < size && i < 4; ++i) state = state * 31 + data[i];
    windows::CWeather weather(gumps, [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 1) & 0x7FFFFFFF;
    });

    // Each step: an operation byte and three bytes.
    for (size_t at = 0; at + 4 <= size; at += 4) {
        const uint8_t* b = data + at + 1;
        switch (data[at] % 4) {
        case 0:  // 0x65: type, a byte that means nothing, amount
            weather.setWeather(b[0] % 6, b[2]);
            if (b[0] % 6 == 0) check(weather.particleCount() == 0 && weather.kind() == windows::CWeather::None);
            break;
        case 1:
            for (int n = 0; n <= b[0] % 16; ++n) weather.tick();
            break;
        case 2:
            weather.shift(int8_t(b[0]), int8_t(b[1]));
            break;
        default:
            gumps.closeAllForWorldEntry();
            break;
        }
        check(weather.particleCount() <= windows::CWeather::kMaxParticles);
        for (int i = 0; i < windows::CWeather::kMaxParticles; ++i)
            if (windows::CWeatherParticle* p = weather.particle(i)) check(!p->closed() && p->parent() == nullptr);
        if (weather.kind() == windows::CWeather::None) check(weather.particleCount() == 0);
    }
    return 0;
}
