/*
 * Builds the death menu as a window centred on the screen. Its frame and two labels are painted
 * once into its bitmap, and its two push buttons are child windows whose callbacks reach back into
 * the menu. openDeathMenu reuses a menu that is already open and puts the menu in the manager's
 * modal slot. playAsGhost destroys the menu, resurrect only sends the choice, and closeDeathMenu
 * destroys whichever menu is open.
 */
#include "windows/death_menu_gump.h"

#include "net/builders.h"
#include "ui/controls/button_gump.h"
#include "ui/controls/control_draw.h"

namespace ks::windows {

namespace {
constexpr int kWidth = 280, kHeight = 100;
constexpr int kFrameArt = 5100;
constexpr int kButtonArt = 5050, kButtonPressedArt = 5051;
constexpr int kLabelX = 60;
constexpr const char* kGhostText = "Play As Ghost";
constexpr const char* kResurrectText = "Ressurrect With Penalties";
constexpr uint8_t kResurrectChoice = 1;

// Only top-level windows that are not closed are searched, so a menu already closing does not
// count as open.
CDeathMenuGump* findDeathMenu(ui::CGumpManager& gumps) {
    for (ui::CGump* g : gumps.topLevel())
        if (!g->closed())
            if (auto* d = dynamic_cast<CDeathMenuGump*>(g)) return d;
    return nullptr;
}
}  // namespace

// Centred by its fixed size: a width of 280 gives x = screen width / 2 - 140.
CDeathMenuGump::CDeathMenuGump(const ui::UiServices& services)
    : CGump(ui::kScreenWidth / 2 - kWidth / 2, ui::kScreenHeight / 2 - kHeight / 2, 1, kWidth, kHeight),
      services_(services) {
    name = "DeathMenu gump";
    // Frame and labels go into frame 0 once, here. The buttons next to each label, at y 20 and y
    // 60, are separate child windows added by openDeathMenu.
    ui::ControlPainter paint(services);
    ui::Canvas c = ui::Canvas::of(frames[0]);
    paint.ninePiece(c, kFrameArt, 0, 0, kWidth, kHeight);
    paint.text(c, kLabelX, 20, 1, ui::kTextHue, kGhostText);
    paint.text(c, kLabelX, 60, 1, ui::kTextHue, kResurrectText);
}

// Any point inside the menu's rectangle hits it, but only while it is visible.
bool CDeathMenuGump::HitTest(int px, int py) { return visible && px >= 0 && py >= 0 && px < width && py < height; }

void CDeathMenuGump::OnLeftDown(int, int) {
    if (manager()) manager()->BringToFront(this, true);
}

void CDeathMenuGump::OnRightUp(int, int) {
    if (manager()) manager()->releaseCapture(this);
}

void CDeathMenuGump::playAsGhost() {
    if (manager()) manager()->destroy(this);
}

// Sends choice 1 only when a sender is set. The menu is not closed here and stays open until
// closeDeathMenu runs.
void CDeathMenuGump::resurrect() {
    if (services_.send) services_.send(buildDeathMenuChoice(kResurrectChoice));
}

// When a menu is already open, its id is returned instead of creating a second menu.
ui::GumpId openDeathMenu(ui::CGumpManager& gumps) {
    if (CDeathMenuGump* open = findDeathMenu(gumps)) return open->id();
    const ui::UiServices& s = gumps.services();
    auto* menu = gumps.create<CDeathMenuGump>(nullptr, s);
    // Each button is created with the menu as its owner, and its callback casts that owner back to
    // CDeathMenuGump to reach the matching action.
    gumps.create<ui::CButtonGump>(
        menu, s, 20, 20, ui::CButtonGump::Push, 0,
        [](ui::CGump* owner, ui::CButtonGump&) { static_cast<CDeathMenuGump*>(owner)->playAsGhost(); }, kButtonArt,
        kButtonPressedArt);
    gumps.create<ui::CButtonGump>(
        menu, s, 20, 60, ui::CButtonGump::Push, 0,
        [](ui::CGump* owner, ui::CButtonGump&) { static_cast<CDeathMenuGump*>(owner)->resurrect(); }, kButtonArt,
        kButtonPressedArt);
    gumps.setSlot(ui::GumpSlot::Modal, menu);
    return menu->id();
}

void closeDeathMenu(ui::CGumpManager& gumps) {
    if (CDeathMenuGump* menu = findDeathMenu(gumps)) gumps.destroy(menu);
}

}  // namespace ks::windows
