#pragma once
// CListBoxControlGump: the drop-down list a selector field opens. It holds
// up to 32 entries (a value and a text each), follows the mouse with a
// highlight bar while the button is held, scrolls while the mouse is above
// or below it, and on release gives the field the entry under the mouse and
// closes.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/gump.h"
#include "ui/ui_services.h"

namespace ks::ui {

class CInputControlGump;

class CListBoxControlGump : public CGump {
public:
    static constexpr size_t kMaxEntries = 32;
    static constexpr size_t kMaxText = 40;
    static constexpr int kRowHeight = 15;
    static constexpr int kFrameArt = 5100;
    static constexpr int kHighlightArt = 5109;
    static constexpr int kUpMarkArt = 5208;
    static constexpr int kDownMarkArt = 5209;

    // At screen (x, y); visibleRows 0 shows every row, otherwise the list
    // scrolls past that many.
    CListBoxControlGump(const UiServices& services, int x, int y, int width, int font, Hue hue, int visibleRows);

    struct Entry {
        int64_t value = 0;
        std::string text;
    };
    // Entries past the 32nd are ignored. The list grows, widens for a long
    // text and moves to stay on the screen.
    void addEntry(int64_t value, const std::string& text);
    // A scrolling list may hold more entries than 32 (a list of 80 spells),
    // up to kMostEntries.
    static constexpr size_t kMostEntries = 128;
    void allowEntries(size_t count) { capacity_ = std::clamp(count, kMaxEntries, kMostEntries); }
    // The field the list chooses for; the list takes the mouse so the
    // release that ends the choice comes here.
    void setTarget(CInputControlGump* target);

    void Destroy() override;
    void Draw(const ScreenPiece& piece) override;
    bool HitTest(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void Update() override;

    const std::vector<Entry>& entries() const { return entries_; }
    int highlighted() const { return highlighted_; }
    int firstVisible() const { return firstVisible_; }
    int visibleRowCount() const;
    // The entry at a local y, or -1 outside the rows.
    int rowAt(int x, int y) const;
    void redraw();

private:
    void setHighlighted(int row);
    void place();

    const UiServices& services_;
    std::vector<Entry> entries_;
    int highlighted_ = -1;
    size_t capacity_ = kMaxEntries;
    int rowLimit_;
    bool scrolls_;
    int firstVisible_ = 0;
    int font_;
    Hue hue_;
    GumpId target_ = kNoGump;
    int marginX_ = 0, marginY_ = 0;  // the frame's corner size
};

}  // namespace ks::ui
