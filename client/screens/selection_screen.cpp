/*
 * Builds the character selection window. It has one CRowGump child per character slot, five push
 * buttons and keyboard shortcuts, and all actions are forwarded to CLoginScreens. Each row redraws
 * its own frame from the shared state: screens_.selectedRow() and screens_.rows() decide its art,
 * name and hue. A change there shows only after refreshRows (or a hover change) renders the rows
 * again.
 */
#include "screens/selection_screen.h"

#include "screens/login_screens.h"
#include "screens/screen_parts.h"
#include "ui/controls/control_draw.h"
#include "ui/font_set.h"

namespace ks::screens {

namespace {

constexpr int kRowFont = 3;
constexpr Hue kRowHue = 902, kSelectedHue = 53;
// Row places on the screen: they follow the curve of the picture.
constexpr int kRowX[kCharacterSlots] = {205, 217, 224, 216, 202};
constexpr int kRowY[kCharacterSlots] = {181, 200, 218, 238, 257};

// One row: its art and the name on it.
class CRowGump final : public ui::CGump {
public:
    // The row tables hold screen coordinates, and the child's position is relative to the
    // selection window. Row 0 therefore sits at (205−124, 181−104) = (81, 77).
    CRowGump(CLoginScreens& screens, int row, int w, int h)
        : CGump(kRowX[row] - CSelectionScreenGump::kLeft, kRowY[row] - CSelectionScreenGump::kTop, 1, w, h),
          screens_(screens),
          row_(row) {
        name = "selection row";
    }

    // The whole frame is redrawn from scratch. Without a manager there are no services to paint
    // with, so nothing happens.
    void render() {
        if (!manager()) return;
        const ui::UiServices& s = manager()->services();
        ui::ControlPainter paint(s);
        frames[0] = ui::GumpBitmap(width, height);
        bool selected = screens_.selectedRow() == row_;
        // Selection wins over hover. Art index = kRowArt + row×3 + state, so row 2 hovered uses
        // 1116 + 6 + 2 = 1124.
        int state = selected ? 1 : hovered_ ? 2 : 0;
        ui::Canvas c = ui::Canvas::of(frames[0]);
        paint.art(c, CSelectionScreenGump::kRowArt + row_ * 3 + state, 0, 0);
        const std::string& text = screens_.rows()[size_t(row_)].name;
        if (!text.empty() && s.fonts) {
            int w = s.fonts->measure(kRowFont, text).width;
            int top = (height - paint.lineHeight(kRowFont)) / 2;
            // The name is centred but starts no further left than x 2, and it is clipped to a
            // 2-pixel margin on both sides. A width of 100 with text of 40 gives x 30.
            paint.text(c, std::max((width - w) / 2, 2), top, kRowFont, selected ? kSelectedHue : kRowHue, text,
                       ClipRect{2, 0, width - 2, height});
        }
        invalidate();
    }

    // The whole rectangle of the row counts as a hit, whatever its art shows.
    bool HitTest(int px, int py) override { return px >= 0 && py >= 0 && px < width && py < height; }
    void OnLeftDown(int, int) override {
        uint32_t now = manager()->services().now();
        // A press within doubleClickMs of a previous single press counts as the second click.
        // Unsigned subtraction keeps this right across a tick wrap.
        bool second = pressed_ && now - lastPress_ <= manager()->services().doubleClickMs;
        // After a double click pressed_ is cleared, so a third quick press starts a new pair
        // instead of firing again.
        pressed_ = !second;
        lastPress_ = now;
        // Every press selects the row before any double-click action runs.
        screens_.selectRow(row_);
        if (!second) return;
        // A name plays; an empty row makes a new character.
        if (screens_.rows()[size_t(row_)].name.empty()) screens_.newCharacter();
        else screens_.play();
    }
    void OnMouseOver(int x, int y) override {
        // The frame is re-rendered only on the change from not hovered to hovered, not on every
        // move.
        if (!hovered_) hovered_ = true, render();
        CGump::OnMouseOver(x, y);
    }
    void OnMouseLeave() override {
        // Re-rendered only when the hover actually ends.
        if (hovered_) hovered_ = false, render();
        CGump::OnMouseLeave();
    }
    bool ClosesOnEscape() const override { return false; }

private:
    CLoginScreens& screens_;
    int row_;
    bool hovered_ = false;
    // True after a single press that could still become a double click.
    bool pressed_ = false;
    // Tick time of the last press on this row.
    uint32_t lastPress_ = 0;
};

}  // namespace

CSelectionScreenGump::CSelectionScreenGump(CLoginScreens& screens) : screens_(screens) {
    name = "selection screen";
    x = kLeft, y = kTop;
    gumpArt = kArt;
}

CSelectionScreenGump* CSelectionScreenGump::open(ui::CGumpManager& gumps, CLoginScreens& screens) {
    auto* g = gumps.create<CSelectionScreenGump>(nullptr, screens);
    ui::ControlPainter paint(gumps.services());
    Size size = paint.artSize(kArt);
    // The window takes its size from the background art. The alternate size is set to the same
    // values.
    g->width = g->alternateWidth = size.width;
    g->height = g->alternateHeight = size.height;
    for (int row = 0; row < int(kCharacterSlots); ++row) {
        Size r = paint.artSize(kRowArt + row * 3);
        // The size of each row's normal art sets its gump size, kept at least 1×1 when the art is
        // missing.
        gumps.create<CRowGump>(g, screens, row, std::max(r.width, 1), std::max(r.height, 1));
    }
    // Button positions are given in screen coordinates and converted to window-relative ones here.
    auto at = [&](int sx, int sy, int normal, int pressed, int hover, void (CLoginScreens::*action)()) {
        addButton(gumps, g, sx - kLeft, sy - kTop, normal, pressed, hover,
                  [&screens, action](ui::CGump*, ui::CButtonGump&) { (screens.*action)(); });
    };
    at(369, 134, 1113, 1114, 0, &CLoginScreens::play);
    at(187, 134, 1107, 1108, 0, &CLoginScreens::newCharacter);
    at(181, 287, 1101, 1102, 0, &CLoginScreens::deleteCharacter);
    at(370, 287, 1104, 1105, 0, &CLoginScreens::changePassword);
    at(284, 117, 1110, 1111, 1112, &CLoginScreens::selectionBack);
    // The rows are drawn once now, after all children exist, so names and selection show at first
    // display.
    g->refreshRows();
    // Focus on the window lets Enter and Escape reach OnKey.
    gumps.SetFocus(g);
    return g;
}

void CSelectionScreenGump::refreshRows() {
    for (ui::CGump* c : children())
        if (auto* row = dynamic_cast<CRowGump*>(c)) row->render();
}

void CSelectionScreenGump::rowCentre(int row, int& sx, int& sy) {
    // The offsets 60 and 9 are applied to the screen-coordinate tables, so the result is a screen
    // point and not one relative to the window.
    sx = kRowX[row] + 60;
    sy = kRowY[row] + 9;
}

void CSelectionScreenGump::OnKey(int code) {
    if (code == ui::kKeyEnter) OnEnter();
    else if (code == ui::kKeyEscape) OnEscape();
}

void CSelectionScreenGump::OnEnter() { screens_.play(); }
void CSelectionScreenGump::OnEscape() { screens_.selectionBack(); }

}  // namespace ks::screens
