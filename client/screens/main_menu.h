#pragma once
// The main menu: the title picture with the menu over it, and its six
// buttons (intro, documentation, account site, connect, setup, quit).

#include "ui/gump_manager.h"

namespace ks::screens {

class CLoginScreens;

class CMainMenuGump final : public ui::CGump {
public:
    static constexpr int kBackdropArt = 1415;
    static constexpr int kMenuArt = 1010;

    CMainMenuGump();
    // Creates the menu with its buttons, in front.
    static CMainMenuGump* open(ui::CGumpManager& gumps, CLoginScreens& screens);

    bool ClosesOnEscape() const override { return false; }
    bool IsTransparent() const override { return false; }
};

}  // namespace ks::screens
