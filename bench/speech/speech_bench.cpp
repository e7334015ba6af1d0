// Received speech: one 0x1C message read, filtered, made into its text over
// the speaker's head and composited onto the screen; and the obscenity
// filter's worst case on 64 KB of text against a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench_font.h"
#include "data/hues.h"
#include "render/screen_buffer.h"
#include "speech/obscenity_filter.h"
#include "ui/bark_gump.h"
#include "ui/font_set.h"
#include "ui/gump_manager.h"
#include "ui/journal.h"
#include "world/handlers.h"
#include "world_fixture.h"

using namespace ks;

namespace {

constexpr Serial kSpeaker = 0x42;
constexpr size_t kTextBytes = 64 * 1024;

class Anchors : public ui::BarkAnchors {
public:
    std::optional<ui::BarkAnchor> anchorOf(Serial, bool) override { return ui::BarkAnchor{320, 200}; }
};

// The world's host as the shell is: the filter on the text, the text over the speaker.
class Host : public world::test::RecordingHost {
public:
    speech::CObscenityFilter filter{1};
    ui::CBarkTexts* texts = nullptr;
    bool screenSpeech(Serial, const std::string&, std::string& text) override {
        filter.filter(text);
        return true;
    }
    void speech(world::CItem& speaker, const std::string& text, Hue hue, uint16_t font, int, const std::string& name,
                bool) override {
        texts->setJournalKind(ui::JournalKind::Speech, name);
        texts->show(speaker.serial, text, hue, font);
    }
};

struct Scene {
    HueTable hues;
    CFontSet fonts{nullptr, &hues};
    CJournal journal{fonts};
    ScreenBuffer screen;
    std::unique_ptr<ui::CGumpManager> gumps;
    Anchors anchors;
    std::unique_ptr<ui::CBarkTexts> texts;
    world::test::FakeTiles tiles;
    Host host;
    world::test::RecordingSink sink;
    world::CWorld world{tiles, host, sink};
    world::CWorldHandlers handlers{world, host, sink};
    std::vector<uint8_t> message;
    std::map<uint8_t, std::function<void(ByteReader&)>> table;
    void run(std::vector<uint8_t> bytes) {
        ByteReader r(bytes.data(), bytes.size());
        table[bytes[0]](r);
    }

    Scene() {
        fonts.loadBytes(bench::fontFile());
        ui::UiServices s;
        s.fonts = &fonts;
        s.journal = &journal;
        s.ticks = [] { return 0u; };
        gumps = std::make_unique<ui::CGumpManager>(screen, std::move(s));
        texts = std::make_unique<ui::CBarkTexts>(*gumps, anchors);
        host.texts = texts.get();
        world::registerWorldHandlers([this](uint8_t id, std::function<void(ByteReader&)> fn) { table[id] = fn; },
                                     handlers);
        run(world::test::Msg(0x1B).u32(1).u32(0).u16(400).u16(1000).u16(1000).u16(0).u8(2).u8(0).u32(0).u16(0).u16(0)
                .u16(5120).u16(4096).zeros(6).bytes());
        run(world::test::Msg(0x77).u32(kSpeaker).u16(400).u16(1001).u16(1001).u8(0).u8(2).u16(0).u8(0).bytes());
        // 0x1C: mode 0 from the speaker, a line with two listed words.
        std::string text = "Confound it, what a bother this damned road is to walk!";
        message = {0x1C, 0, 0, 0, 0, 0, uint8_t(kSpeaker), 0x01, 0x90, 0, 0, 38, 0, 3};
        std::string name = "Aldous";
        name.resize(30, '\0');
        message.insert(message.end(), name.begin(), name.end());
        message.insert(message.end(), text.begin(), text.end());
        message.push_back(0);
        message[1] = uint8_t(message.size() >> 8), message[2] = uint8_t(message.size());
        std::vector<std::string> words = {"blast", "drat", "fiddlesticks", "bother", "confound"};
        host.filter.setWords(std::span<const std::string>(words));
    }
    ~Scene() { texts.reset(); }
};

void BM_ReceivedSpeechOntoTheScreen(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        ByteReader r(s.message.data(), s.message.size());
        s.handlers.speech(r);
        s.gumps->Composite(ui::kScreenRect, nullptr);
        state.PauseTiming();
        s.texts->destroyAll();
        s.gumps->Composite(ui::kScreenRect, nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReceivedSpeechOntoTheScreen);

// The worst case: every word of the full list nearly matches at every
// position (29 characters compared before each shift of one).
void BM_FilterWorstCase64K(benchmark::State& state) {
    speech::CObscenityFilter filter(1);
    std::vector<std::string> words;
    for (int i = 0; i < int(speech::CObscenityFilter::kMaxWords); ++i)
        words.push_back(std::string(1, char('b' + i)) + std::string(speech::CObscenityFilter::kMaxWordLength - 1, 'a'));
    filter.setWords(std::span<const std::string>(words));
    std::string text(kTextBytes, 'a');
    for (auto _ : state) {
        std::string t = text;
        filter.filter(t);
        benchmark::DoNotOptimize(t.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTextBytes));
}
BENCHMARK(BM_FilterWorstCase64K);

// Every word masked wherever it could be (a text of nothing but the word).
void BM_FilterAllMasked64K(benchmark::State& state) {
    speech::CObscenityFilter filter(1);
    std::vector<std::string> words = {"a"};
    filter.setWords(std::span<const std::string>(words));
    std::string text(kTextBytes, 'a');
    for (auto _ : state) {
        std::string t = text;
        filter.filter(t);
        benchmark::DoNotOptimize(t.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTextBytes));
}
BENCHMARK(BM_FilterAllMasked64K);

// The floor: copying the same bytes.
void BM_Memcpy64K(benchmark::State& state) {
    std::string text(kTextBytes, 'a'), out(kTextBytes, '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), text.data(), kTextBytes);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTextBytes));
}
BENCHMARK(BM_Memcpy64K);

}  // namespace
