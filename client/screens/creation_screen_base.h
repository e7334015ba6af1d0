#pragma once
// What the four creation screens share: the screen picture placed in
// main-window coordinates, controls placed in main-window coordinates, the
// sliders of a balanced triple, and the Create wait.

#include <functional>
#include <string>

#include "screens/creation_screens.h"
#include "ui/controls/button_gump.h"
#include "ui/controls/input_control_gump.h"
#include "ui/controls/thumb_gump.h"

namespace ks::screens {

constexpr int kCreationFont = 1;
// The statistic boxes are 12 pixels high: font 1's digits, below the box's
// top margin, would lose their bottom rows; this smaller font's fit.
constexpr int kSmallNumberFont = 9;
constexpr int kThumbArt = 1209, kThumbHoverArt = 1210;

class CCreationScreen : public ui::CGump {
public:
    CCreationScreen(CCharacterCreation& creation, CreationStep step, int art, int x, int y);

    bool IsCharCreation() const override { return true; }
    bool ClosesOnEscape() const override { return false; }
    bool HitTest(int px, int py) override;
    void OnControlChange(ui::CGump* control) override;
    void OnThumbMove(int position, int range, ui::CGump* thumb) override;

    // Creates the controls (once linked into the manager).
    virtual void build() = 0;
    // Shows the chosen values in the controls.
    virtual void refresh() {}
    // Create was pressed (true) or refused (false): the screen and its
    // buttons wait or work.
    void setWaiting(bool waiting);

protected:
    const ui::UiServices& ui() const { return manager()->services(); }
    CreationValues& values() { return creation_.edit(); }
    // Controls placed at main-window points.
    ui::CButtonGump* button(int gx, int gy, int normalArt, int pressedArt, int hoverArt, std::function<void()> act,
                            ui::CButtonGump::Mode mode = ui::CButtonGump::Push);
    ui::CThumbGump* slider(int gx, int gxEnd, int gy);
    ui::CInputControlGump* box(int gx, int gy, int w, int h, ui::CInputControlGump::Mode mode, int limit,
                               int font = kCreationFont);
    ui::CInputControlGump* field(int gx, int gy, int art, int limit);
    // Opens a choice list for a box; its choice arrives in choiceMade.
    void openList(ui::CInputControlGump* box, int art, const std::vector<std::pair<int, std::string>>& choices);
    virtual void choiceMade(ui::CInputControlGump* box) {}
    virtual void sliderMoved(ui::CThumbGump* thumb, int position, int length) {}
    // Places a thumb at a value.
    static void place(ui::CThumbGump* thumb, int value, int first, int span);

    CCharacterCreation& creation_;
    CreationStep step_;
    std::vector<ui::GumpId> buttons_;

private:
    int screenX_, screenY_;
};

CCreationScreen* makeCreationScreen(ui::CGumpManager& gumps, CCharacterCreation& creation, CreationStep step);

// The four screens (one file each).
std::unique_ptr<CCreationScreen> newStatisticsScreen(CCharacterCreation& creation);
std::unique_ptr<CCreationScreen> newSkillsScreen(CCharacterCreation& creation);
std::unique_ptr<CCreationScreen> newAppearanceScreen(CCharacterCreation& creation);
std::unique_ptr<CCreationScreen> newStartScreen(CCharacterCreation& creation);

}  // namespace ks::screens
