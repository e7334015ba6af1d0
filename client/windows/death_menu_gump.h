#pragma once
// The death menu: "Play As Ghost" closes it; "Ressurrect With Penalties"
// asks the server, and the menu stays until the server's answer closes it.

#include "ui/gump.h"
#include "ui/gump_manager.h"

namespace ks::windows {

class CDeathMenuGump : public ui::CGump {
public:
    explicit CDeathMenuGump(const ui::UiServices& services);

    bool HitTest(int x, int y) override;
    void OnLeftDown(int x, int y) override;
    void OnRightUp(int x, int y) override;
    bool ClosesOnEscape() const override { return false; }

    void playAsGhost();
    void resurrect();

private:
    const ui::UiServices& services_;
};

// Opens the menu as the modal window (one at a time).
ui::GumpId openDeathMenu(ui::CGumpManager& gumps);
// The server's answer to the resurrection: the open death menu closes.
void closeDeathMenu(ui::CGumpManager& gumps);

}  // namespace ks::windows
