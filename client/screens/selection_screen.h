#pragma once
// The character selection screen: five rows of names, Play, New character,
// Delete, Change password and Back. A press selects a row; a double click
// on a row plays it, or starts a new character on an empty row. Enter is
// Play, Escape is Back.

#include <string>

#include "ui/gump_manager.h"

namespace ks::screens {

class CLoginScreens;

class CSelectionScreenGump final : public ui::CGump {
public:
    static constexpr int kArt = 1100;
    static constexpr int kLeft = 124, kTop = 104;
    static constexpr int kRowArt = 1116;  // three arts a row: normal, selected, hovered

    explicit CSelectionScreenGump(CLoginScreens& screens);
    static CSelectionScreenGump* open(ui::CGumpManager& gumps, CLoginScreens& screens);

    bool ClosesOnEscape() const override { return false; }
    void OnKey(int code) override;
    void OnEnter() override;
    void OnEscape() override;

    // Draws the rows again (names or the selection changed).
    void refreshRows();
    // Screen point of a row's middle (tests and scripts).
    static void rowCentre(int row, int& x, int& y);

private:
    CLoginScreens& screens_;
};

}  // namespace ks::screens
