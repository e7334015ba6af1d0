#pragma once
// The question menu: a question over a strip of item pictures that scrolls
// sideways one entry at a time. The entry under the pointer names itself in
// the field below; a double click on it answers. Whatever closes the menu,
// it answers the server once (position 0 when nothing was chosen).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/art.h"
#include "ui/click_tracker.h"
#include "ui/gump.h"
#include "ui/gump_manager.h"

namespace ks::windows {

constexpr size_t kMaxQuestionText = 79;
constexpr size_t kMaxMenuEntries = 255;
// The room an entry without a picture takes in the strip.
constexpr int kNoArtWidth = 44;

struct MenuEntry {
    Graphic graphic = 0;
    Hue hue = 0;
    std::string text;
};

struct QuestionMenu {
    Serial serial = kNoSerial;
    uint16_t menuId = 0;
    std::string question;
    std::vector<MenuEntry> entries;
};

class CQuestionMenuGump : public ui::CGump, private ui::ClickListener {
public:
    static constexpr ClipRect kStrip{34, 32, 266, 80};  // right and bottom exclusive

    CQuestionMenuGump(const ui::UiServices& services, QuestionMenu menu);

    void Destroy() override;
    void Update() override;
    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnRightUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnHoverTick() override;

    // Adds the text field, the arrows and the close button.
    void addControls();
    void scrollLeft();
    void scrollRight();
    // Answers with a 1-based position (0 for none) and closes.
    void choose(int position);

    const QuestionMenu& menu() const { return menu_; }
    int firstVisible() const { return first_; }
    bool scrolling() const { return scrolling_; }
    int scrollOffset() const { return offset_; }
    int hoveredEntry() const { return hovered_; }
    int chosen() const { return chosen_; }
    // The width an entry takes in the strip.
    int entryWidth(int index) const;
    // The entry at a window-local x inside the strip, or -1.
    int entryAt(int x) const;

private:
    void onSingleClick(int, int) override {}
    void onDoubleClick(int x, int y) override;
    void onDragStart(int x, int y) override;
    void render();
    void setHovered(int entry);
    void setArrowArts();
    bool inStrip(int x, int y) const;

    const ui::UiServices& services_;
    QuestionMenu menu_;
    std::vector<Size> sizes_;  // each entry's picture, 0 x 0 for none
    int first_ = 0;
    int offset_ = 0, speed_ = 0;
    bool scrolling_ = false;
    int hovered_ = -1;
    int chosen_ = 0;
    ui::ClickTracker clicks_;
    bool dragging_ = false;
    ui::GumpId field_ = ui::kNoGump, left_ = ui::kNoGump, right_ = ui::kNoGump;
};

ui::GumpId openQuestionMenu(ui::CGumpManager& gumps, QuestionMenu menu);

}  // namespace ks::windows
