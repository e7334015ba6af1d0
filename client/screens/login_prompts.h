#pragma once
// The selection screen's three prompts on one picture: play a character
// that has a password, delete a character, change a character's password.
// OK (or Enter) acts, Cancel (or Escape) closes the prompt; Tab moves
// between the fields.

#include <string>
#include <vector>

#include "ui/controls/input_control_gump.h"
#include "ui/gump_manager.h"

namespace ks::screens {

class CLoginScreens;

enum class PromptKind { Play, Delete, ChangePassword };

class CLoginPromptGump final : public ui::CGump {
public:
    static constexpr int kArt = 1140;
    static constexpr int kLeft = 121, kTop = 102;

    CLoginPromptGump(CLoginScreens& screens, PromptKind kind);
    // The prompt for the character `name` (shown as text, never interpreted).
    static CLoginPromptGump* open(ui::CGumpManager& gumps, CLoginScreens& screens, PromptKind kind,
                                  const std::string& name);

    bool ClosesOnEscape() const override { return false; }
    void OnTab() override;
    void OnEnter() override;
    void OnEscape() override;
    void OnKey(int code) override;

    PromptKind kind() const { return kind_; }
    // The password fields, top to bottom.
    std::vector<ui::CInputControlGump*> fields() const;

private:
    CLoginScreens& screens_;
    PromptKind kind_;
    std::vector<ui::GumpId> fields_;
};

}  // namespace ks::screens
