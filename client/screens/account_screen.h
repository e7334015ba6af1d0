#pragma once
// The account screen: account name and password fields, the remember
// password box, OK and Back. Tab moves between the fields, Enter is OK and
// Escape is Back.

#include "ui/controls/input_control_gump.h"
#include "ui/controls/toggle_control_gump.h"
#include "ui/gump_manager.h"

namespace ks::screens {

class CLoginScreens;

class CAccountScreenGump final : public ui::CGump {
public:
    static constexpr int kArt = 1040;

    explicit CAccountScreenGump(CLoginScreens& screens);
    // Creates the screen in front with the name (and password) filled in.
    static CAccountScreenGump* open(ui::CGumpManager& gumps, CLoginScreens& screens, const std::string& account,
                                    const std::string& password, bool remember);

    bool ClosesOnEscape() const override { return false; }
    bool IsTransparent() const override { return false; }
    void OnTab() override;
    void OnEnter() override;
    void OnEscape() override;
    void OnKey(int code) override;
    // Keeps the focused field highlighted.
    void Update() override;

    ui::CInputControlGump* nameField() const;
    ui::CInputControlGump* passwordField() const;
    ui::CToggleControlGump* rememberBox() const;

private:
    CLoginScreens& screens_;
    ui::GumpId name_ = ui::kNoGump, password_ = ui::kNoGump, remember_ = ui::kNoGump;
    ui::GumpId shownFocus_ = ui::kNoGump;  // the field drawn highlighted
};

}  // namespace ks::screens
