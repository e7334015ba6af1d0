/*
 * Builds the main menu window: a full-screen top-level gump whose backdrop and menu pictures are
 * rendered once into its frame, with six push buttons laid out from a fixed table. Each button
 * forwards its click to a CLoginScreens member function.
 */
#include "screens/main_menu.h"

#include "screens/login_screens.h"
#include "screens/screen_parts.h"

namespace ks::screens {

CMainMenuGump::CMainMenuGump() : CGump(0, 0, 0, ui::kScreenWidth, ui::kScreenHeight) {
    name = "main menu";
}

CMainMenuGump* CMainMenuGump::open(ui::CGumpManager& gumps, CLoginScreens& screens) {
    auto* menu = gumps.create<CMainMenuGump>(nullptr);
    renderPicture(gumps.services(), *menu, {kBackdropArt, kMenuArt});
    struct Entry {
        int x, y, art;
        void (CLoginScreens::*action)();
    };
    // Each button uses three consecutive arts, normal, pressed and hover, so 1014 gives 1014, 1015
    // and 1016.
    static constexpr Entry kEntries[] = {
        {145, 199, 1014, &CLoginScreens::replayIntro}, {257, 130, 1020, &CLoginScreens::openDocumentation},
        {265, 155, 1023, &CLoginScreens::openAccountSite}, {253, 187, 1011, &CLoginScreens::connect},
        {415, 199, 1017, &CLoginScreens::runSetup},       {281, 284, 1026, &CLoginScreens::quit},
    };
    for (const Entry& e : kEntries) {
        auto action = e.action;
        // screens is captured by reference, so the CLoginScreens must outlive these buttons. The
        // lambda keeps its own copy of the member pointer.
        addButton(gumps, menu, e.x, e.y, e.art, e.art + 1, e.art + 2,
                  [&screens, action](ui::CGump*, ui::CButtonGump&) { (screens.*action)(); });
    }
    return menu;
}

}  // namespace ks::screens
