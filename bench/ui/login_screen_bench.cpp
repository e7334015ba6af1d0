// A full-screen login screen composited over the frame and presented, with
// the world builder's art and fonts: the main menu (title picture, menu and
// six buttons) and the account screen (its picture, two fields, a check box
// and two buttons). Every pass draws the whole screen. The floor is a memcpy
// of the frame.
//
// Figures (release build, median of 5, CPU time; the 2-core machine was shared
// at a load of about 10, so wall times ran about 3 times higher):
//   main menu       68 us  (1.44 ms while the pictures were decoded from gump art every frame)
//   account screen  68 us  (2.56 ms with the main menu drawn under it as well)
//   memcpy of a frame  11 us: a screen costs about 6.5 frame copies (saved under,
//   drawn, presented and put back).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "data/data_store.h"
#include "data/gump.h"
#include "data/hues.h"
#include "fixture.h"
#include "platform/headless.h"
#include "render/screen_buffer.h"
#include "screens/login_screens.h"
#include "ui/font_set.h"
#include "ui/gump_manager.h"
#include "worldbuilder/output.h"
#include "worldbuilder/writers.h"

namespace ks::screens {
namespace {

class NoLogin : public LoginRequests {
public:
    bool connected() override { return true; }
    bool connect() override { return true; }
    void accountLogin(std::string_view, std::string_view, uint8_t) override {}
    uint8_t nextLoginKey() override { return 0; }
    void play(std::string_view, std::string_view, int) override {}
    void remove(std::string_view, int) override {}
    void changePassword(std::string_view, std::string_view, int) override {}
    void leave() override {}
};

struct Scene {
    ks::test::TempDir dir;
    DataStore store;
    GumpReader reader{store};
    HueTable hues;
    CFontSet fonts{nullptr, &hues};
    ScreenBuffer screen;
    std::unique_ptr<ui::CGumpManager> gumps;
    Settings settings;
    NoLogin login;
    std::unique_ptr<CLoginScreens> screens;
    plat::HeadlessWindow window;

    Scene() {
        wb::BuildSettings build;
        build.installDir = dir.path();
        wb::COutputDir out(dir.path());
        if (!wb::writeGumps(build, out) || !wb::writeFonts(build, out) || !wb::writeHues(build, out)) std::abort();
        ks::test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> notes;
        if (!store.open({dir.path(), dir.path(), true, 0}, notes)) std::abort();
        hues.loadHueFile(dir.file("hues.kdt"));
        fonts.load(dir.file("fonts.kdt"));
        ui::UiServices s;
        s.gumps = &reader;
        s.hues = &hues;
        s.fonts = &fonts;
        gumps = std::make_unique<ui::CGumpManager>(screen, std::move(s));
        settings.acctID = "wanderer";
        screens = std::make_unique<CLoginScreens>(*gumps, settings, login, LoginScreenHooks{});
        screens->showMainMenu();
    }
    void frame() {
        gumps->Composite(ui::kScreenRect,
                         [this] { window.present(screen.data(), screen.start(), plat::PixelFormat::Rgb555); });
    }
};

void BM_LoginScreenCompositePresent(benchmark::State& state) {
    Scene s;
    if (state.range(0) == 1) s.screens->connect();  // the account screen over the main menu
    for (auto _ : state) {
        s.frame();
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) == 1 ? "account screen" : "main menu");
}
BENCHMARK(BM_LoginScreenCompositePresent)->Arg(0)->Arg(1)->ArgName("account")->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint16_t> a(ScreenBuffer::kPixels, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ks::screens
