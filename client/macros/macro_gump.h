#pragma once
// CMacroGump: one macro's row in the macro editor: its key box (a press
// gives the row the keyboard, the next key pressed is stored), the Ctrl, Alt
// and Shift toggles and the delete button. The row at the end of the list is
// the empty one: its toggles are disabled and it has no delete button until a
// key is stored in it.

#include "macros/macro_file.h"
#include "ui/gump.h"
#include "ui/ui_services.h"

namespace ks::macros {

class CMacroGump : public ui::CGump {
public:
    static constexpr int kWidth = 270, kHeight = 26, kX = 10;
    static constexpr ClipRect kKeyBox{24, 4, 93, 20};
    static constexpr int kKeyArt = 5210, kFocusedKeyArt = 5220;
    static constexpr int kToggleOffArt = 5002, kToggleOnArt = 5003;
    static constexpr int kToggleDisabledOffArt = 5230, kToggleDisabledOnArt = 5231;
    static constexpr int kDeleteArt = 5300;
    static constexpr int kFont = 1;
    static constexpr Hue kHue = 902;

    // A row showing the macro's key and modifiers; with null, the empty row.
    CMacroGump(int y, const CMacro* macro);
    // Creates the toggles and the delete button (once linked into the list).
    void addControls(const ui::UiServices& services);

    void Draw(const ui::ScreenPiece& piece) override;
    bool HitTest(int x, int y) override;
    void OnLeftDown(int x, int y) override;
    void OnFocusLost() override { redraw(); }
    void OnControlChange(ui::CGump* control) override;
    bool IsMacro() const override { return true; }
    bool ClosesOnEscape() const override { return false; }

    // The key pressed while the row has the keyboard: stored, then the row
    // lets go of the keyboard and tells the list.
    void storeKey(int virtualKey, int scanCode);
    // The empty row becomes a macro row (toggles enabled, delete shown).
    void makeMacro();
    bool empty() const { return empty_; }
    // The key and the modifiers as a macro without actions.
    CMacro macro() const;
    void redraw();

private:
    bool focusedHere() const;
    int virtualKey_ = 0;
    uint32_t keyMessage_ = 0;
    bool ctrl_ = false, alt_ = false, shift_ = false;
    bool empty_;
    ui::GumpId toggles_[3] = {};
    ui::GumpId delete_ = ui::kNoGump;
};

}  // namespace ks::macros
