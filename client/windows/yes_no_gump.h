#pragma once
// The yes/no question: a text on the small message background with a Yes and
// a No button, each running its action with the value given at opening. It
// is the modal window while open.

#include <functional>
#include <string_view>

#include "ui/gump.h"
#include "ui/gump_manager.h"

namespace ks::windows {

class CYesNoGump;
// An action that should close the question destroys it.
using YesNoAction = std::function<void(CYesNoGump& question, int value)>;

class CYesNoGump : public ui::CGump {
public:
    CYesNoGump(const ui::UiServices& services, std::string_view text, YesNoAction yes, YesNoAction no, int value);

    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnRightUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    bool HitTest(int x, int y) override;
    bool ClosesOnEscape() const override { return false; }

    void answer(bool yes);

private:
    YesNoAction yes_, no_;
    int value_ = 0;
    bool grabbing_ = false;
};

// Opens the question centred, with its buttons, as the modal window.
ui::GumpId openYesNo(ui::CGumpManager& gumps, std::string_view text, YesNoAction yes, YesNoAction no,
                     int value = 0);
// "Quit         Elvara Online?": yes ends the client with exit code 0, no closes it.
ui::GumpId openQuitQuestion(ui::CGumpManager& gumps);
inline constexpr const char* kQuitQuestion = "Quit         Elvara Online?";

}  // namespace ks::windows
