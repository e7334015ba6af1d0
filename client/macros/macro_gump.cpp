/*
 * Draws and handles one macro's row: the key box, the Ctrl, Alt and Shift toggles and the delete
 * button. The row keeps its own copy of the key and modifiers, and macro() returns them as a macro
 * without actions. A press in the key box takes focus, storeKey records the next key and drops
 * focus, and the list is told of each change. The list's reply of makeMacro turns the trailing
 * empty row into a real one.
 */
#include "macros/macro_gump.h"

#include <array>

#include "macros/macro_list_gump.h"
#include "platform/keys.h"
#include "ui/controls/button_gump.h"
#include "ui/controls/control_draw.h"
#include "ui/controls/toggle_control_gump.h"
#include "ui/gump_manager.h"

namespace ks::macros {

namespace {
// Positions match kToggleLabels by index: 0 is Ctrl, 1 is Alt, 2 is Shift, the same order
// OnControlChange uses.
constexpr std::array<int, 3> kToggleX = {100, 158, 208};
constexpr std::array<const char*, 3> kToggleLabels = {"Ctrl", "Alt", "Shift"};
constexpr int kToggleY = 4, kDeleteX = 0, kDeleteY = 4;
constexpr int kKeyTextLeft = 3, kKeyTextTop = 1;

CMacroListGump* listOf(ui::CGump& row) { return static_cast<CMacroListGump*>(row.parent()); }
}  // namespace

CMacroGump::CMacroGump(int y, const CMacro* macro) : CGump(kX, y, 1, kWidth, kHeight), empty_(macro == nullptr) {
    name = "macro gump";
    if (macro) {
        virtualKey_ = macro->virtualKey, keyMessage_ = macro->keyMessage;
        ctrl_ = macro->ctrl, alt_ = macro->alt, shift_ = macro->shift;
    }
}

void CMacroGump::addControls(const ui::UiServices& services) {
    ui::CGumpManager* m = manager();
    if (!m) return;
    const bool states[3] = {ctrl_, alt_, shift_};
    for (size_t i = 0; i < 3; ++i) {
        auto* t = m->create<ui::CToggleControlGump>(this, services, kToggleX[i], kToggleY, kToggleOffArt, kToggleOnArt,
                                                     kFont, kHue, kToggleLabels[i], states[i], kToggleDisabledOffArt,
                                                     kToggleDisabledOnArt);
        // The empty row shows disabled toggles until a key is stored.
        t->setDisabled(empty_);
        toggles_[i] = t->id();
    }
    auto* del = m->create<ui::CButtonGump>(
        this, services, kDeleteX, kDeleteY, ui::CButtonGump::Push, 0,
        [](ui::CGump* owner, ui::CButtonGump&) {
            auto* row = static_cast<CMacroGump*>(owner);
            if (CMacroListGump* list = listOf(*row)) list->deleteMacro(*row);
        },
        kDeleteArt, kDeleteArt);
    del->visible = !empty_;
    delete_ = del->id();
    redraw();
}

bool CMacroGump::focusedHere() const { return manager() && manager()->focused() == this; }

void CMacroGump::redraw() {
    if (!manager()) return;
    ui::ControlPainter paint(manager()->services());
    frames[0] = ui::GumpBitmap(width, height);
    ui::Canvas c = ui::Canvas::of(frames[0]);
    // The key box uses the focused art while this row holds the keyboard, so focus changes must
    // call redraw.
    const int art = focusedHere() ? kFocusedKeyArt : kKeyArt;
    const int boxWidth = kKeyBox.right - kKeyBox.left;
    paint.threePiece(c, art, kKeyBox.left, kKeyBox.top, boxWidth);
    // The key name comes from bits 16 to 23 of the key message. A row with no key yet shows no
    // text.
    std::string_view key = keyMessage_ ? plat::keyNameOfScan(int(keyMessage_ >> 16) & 0xFF) : std::string_view{};
    paint.text(c, kKeyBox.left + kKeyTextLeft, kKeyBox.top + kKeyTextTop, kFont, kHue, key,
               ClipRect{kKeyBox.left, kKeyBox.top, kKeyBox.right - kKeyTextLeft, kKeyBox.bottom});
    invalidate();
}

void CMacroGump::Draw(const ui::ScreenPiece& piece) {
    if (!visible) return;
    int sx, sy;
    screenOrigin(sx, sy);
    if (const ui::GumpBitmap* f = shownFrame()) piece.blit(*f, sx, sy);
    drawChildren(piece);
}

// The whole row, so that presses reach its toggles and delete button.
bool CMacroGump::HitTest(int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; }

void CMacroGump::OnLeftDown(int x, int y) {
    // Only presses inside the key box take focus, so presses on the toggles and the delete button
    // go to them instead.
    if (!manager() || x < kKeyBox.left || x >= kKeyBox.right || y < kKeyBox.top || y >= kKeyBox.bottom) return;
    manager()->SetFocus(this);
    redraw();
}

void CMacroGump::storeKey(int virtualKey, int scanCode) {
    // Scan codes outside 1..kScanCodeCount-1 and nonpositive virtual keys are ignored, so the row
    // keeps waiting for a usable key.
    if (scanCode <= 0 || scanCode >= plat::kScanCodeCount || virtualKey <= 0) return;
    virtualKey_ = virtualKey;
    keyMessage_ = uint32_t(scanCode) << 16;
    // Dropping focus triggers OnFocusLost, which redraws the box back to its normal art.
    if (focusedHere()) manager()->KillFocus();
    redraw();
    // The list turns an empty row into a macro row and adds a new empty row after it.
    if (CMacroListGump* list = listOf(*this)) list->OnControlChange(this);
}

void CMacroGump::OnControlChange(ui::CGump* control) {
    for (size_t i = 0; i < 3; ++i)
        if (control && control->id() == toggles_[i]) {
            bool on = static_cast<ui::CToggleControlGump*>(control)->checked();
            (i == 0 ? ctrl_ : i == 1 ? alt_ : shift_) = on;
        }
    if (CMacroListGump* list = listOf(*this)) list->OnControlChange(this);
}

// Runs once; later calls return at once. empty_ is cleared even when no manager is linked yet.
void CMacroGump::makeMacro() {
    if (!empty_) return;
    empty_ = false;
    if (!manager()) return;
    for (ui::GumpId t : toggles_)
        if (auto* g = static_cast<ui::CToggleControlGump*>(manager()->find(t))) g->setDisabled(false);
    if (ui::CGump* del = manager()->find(delete_)) del->visible = true;
    invalidate();
}

// Actions are not held by this row; the list adds the action rows that follow it when rebuilding.
CMacro CMacroGump::macro() const {
    CMacro m;
    m.virtualKey = virtualKey_;
    m.keyMessage = keyMessage_;
    m.ctrl = ctrl_, m.alt = alt_, m.shift = shift_;
    return m;
}

}  // namespace ks::macros
