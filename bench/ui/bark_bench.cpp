// Texts over heads: making one of the longest length (1024 characters:
// measured, wrapped to 200 pixels and drawn into its bitmap once), and placing
// 100 of them, made over 100 speakers and then following every speaker as it
// moves one pixel.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/hues.h"
#include "render/screen_buffer.h"
#include "ui/bark_gump.h"
#include "bench_font.h"
#include "ui/font_set.h"
#include "ui/gump_manager.h"
#include "ui/journal.h"

using namespace ks;

namespace {

// Repeats the nine words, each followed by a space, until the text is at least kMaxTextLength
// long, then cuts it to exactly that length, usually partway through a word.
std::string longText() {
    std::string s;
    const char* words[] = {"fair", "winds", "to", "the", "harbour", "of", "the", "western", "isles"};
    for (size_t i = 0; s.size() < kMaxTextLength; ++i) s += std::string(words[i % 9]) + " ";
    s.resize(kMaxTextLength);
    return s;
}

// Serial s maps to at[s - 1], so serials 1 to 100 reach the anchors the fixture sets up, while
// serial 0 or any serial past the vector gets no anchor; the bool argument is ignored.
class Anchors : public ui::BarkAnchors {
public:
    std::vector<ui::BarkAnchor> at;
    std::optional<ui::BarkAnchor> anchorOf(Serial s, bool) override {
        if (s == 0 || s > at.size()) return std::nullopt;
        return at[s - 1];
    }
};

// Members are built in declaration order: fonts need hues, and the journal needs fonts. The gump
// manager and bark texts are created in the constructor, after the font bytes are loaded.
struct Fixture {
    HueTable hues;
    CFontSet fonts{nullptr, &hues};
    CJournal journal{fonts};
    ScreenBuffer screen;
    uint32_t now = 0;
    std::unique_ptr<ui::CGumpManager> gumps;
    Anchors anchors;
    std::unique_ptr<ui::CBarkTexts> texts;
    Fixture() {
        fonts.loadBytes(bench::fontFile());
        ui::UiServices s;
        s.fonts = &fonts;
        s.journal = &journal;
        // The clock always reads now, which no benchmark advances, so it stays 0.
        s.ticks = [this] { return now; };
        gumps = std::make_unique<ui::CGumpManager>(screen, std::move(s));
        texts = std::make_unique<ui::CBarkTexts>(*gumps, anchors);
        // A 10 x 10 grid of anchors 55 pixels apart across and 42 down; for example, i = 23 gives
        // x = 60 + 3 * 55 = 225 and y = 60 + 2 * 42 = 144.
        for (int i = 0; i < 100; ++i) anchors.at.push_back(ui::BarkAnchor{60 + (i % 10) * 55, 60 + (i / 10) * 42});
    }
    // Releases the bark texts before the gump manager and anchors it holds references to.
    ~Fixture() { texts.reset(); }
};

void BM_MakeText1024(benchmark::State& state) {
    Fixture f;
    std::string text = longText();
    for (auto _ : state) {
        ui::CBarkGump* b = f.texts->show(1, text, 38, 3);
        benchmark::DoNotOptimize(b);
        state.PauseTiming();
        // The teardown is untimed, so each timed pass creates one text on an empty manager instead
        // of adding to the earlier ones.
        f.texts->destroyAll();
        f.gumps->Composite(ui::kScreenRect, nullptr);  // frees the closed windows
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MakeText1024);

void BM_Make100Texts(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        for (Serial s = 1; s <= 100; ++s) f.texts->show(s, "Well met, friend!", 38, 3);
        state.PauseTiming();
        f.texts->destroyAll();
        f.gumps->Composite(ui::kScreenRect, nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Make100Texts);

void BM_Follow100Texts(benchmark::State& state) {
    Fixture f;
    for (Serial s = 1; s <= 100; ++s) f.texts->show(s, "Well met, friend!", 38, 3);
    int step = 1;
    for (auto _ : state) {
        // The step flips sign each pass, so every anchor moves between its x and x + 1 and never
        // drifts.
        for (ui::BarkAnchor& a : f.anchors.at) a.x += step;
        step = -step;
        f.texts->follow();
        state.PauseTiming();
        f.gumps->Composite(ui::kScreenRect, nullptr);  // empties the dirty list
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Follow100Texts);

}  // namespace
