#pragma once
// A window manager with the letter font of font_fixture.h (lines 6 pixels
// high, 4 pixels a character, so 50 characters fill the 200-pixel wrap of a
// text over a speaker), a journal, a clock the test sets and speakers standing
// where the test puts them.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "font_fixture.h"
#include "render/screen_buffer.h"
#include "ui/bark_gump.h"
#include "ui/gump_manager.h"
#include "ui/journal.h"

namespace fx {

class FakeAnchors : public ks::ui::BarkAnchors {
public:
    std::map<ks::Serial, ks::ui::BarkAnchor> at;
    int asked = 0;
    std::optional<ks::ui::BarkAnchor> anchorOf(ks::Serial speaker, bool label) override {
        ++asked;
        auto it = at.find(speaker);
        if (it == at.end()) return std::nullopt;
        ks::ui::BarkAnchor a = it->second;
        if (label) a.x = lastPressX(), a.y = lastPressY();
        return a;
    }
};

struct BarkWorld {
    ks::CFontSet fonts;
    ks::CJournal journal{fonts};
    ks::ScreenBuffer screen;
    uint32_t now = 1000;
    int mouseX = 0, mouseY = 0;
    std::unique_ptr<ks::ui::CGumpManager> gumps;
    FakeAnchors anchors;
    std::unique_ptr<ks::ui::CBarkTexts> texts;

    BarkWorld() {
        fonts.loadBytes(fullFontFile());
        ks::ui::UiServices s;
        s.fonts = &fonts;
        s.journal = &journal;
        s.ticks = [this] { return now; };
        s.mousePosition = [this](int& x, int& y) { x = mouseX, y = mouseY; };
        gumps = std::make_unique<ks::ui::CGumpManager>(screen, std::move(s));
        texts = std::make_unique<ks::ui::CBarkTexts>(*gumps, anchors);
    }
    ~BarkWorld() { texts.reset(); }

    // A text of lines full lines (each 6 pixels high).
    static std::string lines(int n, char c = 'a') { return std::string(size_t(n) * 50, c); }
};

}  // namespace fx
