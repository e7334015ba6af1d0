#pragma once
// CMacroCmdGump: one action's row in the macro editor: the action's choice
// control and, by action type, its parameter controls (a text field, a
// choice, or Move's window choice with its x and y fields). Choices open a
// drop-down list under themselves.

#include <string>
#include <vector>

#include "macros/macro_file.h"
#include "ui/gump.h"
#include "ui/ui_services.h"

namespace ks::ui {
class CInputControlGump;
}

namespace ks::macros {

class CMacroCmdGump : public ui::CGump {
public:
    static constexpr int kWidth = 270, kHeight = 26, kX = 10;
    static constexpr int kActionWidth = 90;
    static constexpr int kTextLimit = 80;
    static constexpr int kNumberWidth = 42;
    static constexpr int kFieldArt = 5210, kDisabledFieldArt = 5213;
    static constexpr int kFont = 1;
    static constexpr Hue kHue = 902;
    static constexpr int kNoneChoice = 99;  // "(NONE)": removes the row
    static constexpr int kLongListRows = 10;

    // skills: the names UseSkill and ToggleSkill choose from (kept by the list).
    CMacroCmdGump(int y, const MacroAction& action, const std::vector<std::string>& skills);
    // Creates the controls (once linked into the list).
    void addControls(const ui::UiServices& services);

    // The whole row, so that presses reach its controls.
    bool HitTest(int x, int y) override { return x >= 0 && y >= 0 && x < width && y < height; }
    void OnControlSelect(ui::CGump* control) override;
    void OnControlChange(ui::CGump* control) override;
    bool IsMacroCmd() const override { return true; }
    bool ClosesOnEscape() const override { return false; }

    int type() const { return type_; }
    // The action as the controls show it now.
    MacroAction action() const;
    // Replaces the action and rebuilds the parameter controls.
    void setType(int type);

    // The choices a control's drop-down list offers.
    struct Choice {
        int value;
        std::string text;
    };
    std::vector<Choice> choicesFor(const ui::CGump* control) const;
    ui::CInputControlGump* actionChoice() const;
    ui::CInputControlGump* parameterChoice() const;  // the text field for Say and Emote
    ui::CInputControlGump* xField() const;
    ui::CInputControlGump* yField() const;

private:
    void buildParameters(const ui::UiServices& services);
    void destroyParameters();
    ui::CInputControlGump* field(ui::GumpId id) const;

    int type_;
    MacroAction initial_;
    const std::vector<std::string>& skills_;
    ui::GumpId action_ = ui::kNoGump, parameter_ = ui::kNoGump, x_ = ui::kNoGump, y_ = ui::kNoGump;
};

}  // namespace ks::macros
