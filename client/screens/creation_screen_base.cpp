/*
 * Implements the base of the four creation screens. The constructor records the screen's art and
 * main-window origin, and each control factory subtracts that origin so controls can be placed by
 * main-window points. Change and thumb notifications from child controls are narrowed by type and
 * routed to the virtual choiceMade and sliderMoved. setWaiting disables the screen together with
 * every button it recorded. makeCreationScreen builds the subclass for a step, sizes it from its
 * art and links it into the manager before calling build and refresh, because the factories need
 * manager().
 */
#include "screens/creation_screen_base.h"

#include "ui/controls/control_draw.h"
#include "ui/controls/scroll_choice_gump.h"

namespace ks::screens {

using ui::CButtonGump;
using ui::CInputControlGump;
using ui::CThumbGump;

CCreationScreen::CCreationScreen(CCharacterCreation& creation, CreationStep step, int art, int x, int y)
    : CGump(x, y, 0, 0, 0), creation_(creation), step_(step), screenX_(x), screenY_(y) {
    name = "character creation gump";
    // The size stays 0 until makeCreationScreen reads it from this art.
    gumpArt = art;
}

bool CCreationScreen::HitTest(int px, int py) {
    // Local coordinates are used, so the whole art rectangle takes clicks.
    return px >= 0 && py >= 0 && px < width && py < height;
}

CButtonGump* CCreationScreen::button(int gx, int gy, int normalArt, int pressedArt, int hoverArt,
                                     std::function<void()> act, CButtonGump::Mode mode) {
    // The wrapper drops the gump and button arguments so screens pass plain actions.
    auto* b = manager()->create<CButtonGump>(this, ui(), gx - screenX_, gy - screenY_, mode, 0,
                                             [act = std::move(act)](ui::CGump*, CButtonGump&) { act(); }, normalArt,
                                             pressedArt);
    if (hoverArt) b->setHoverArt(hoverArt);
    // Only ids are kept, and setWaiting looks each one up again, so a button destroyed meanwhile
    // is skipped.
    buttons_.push_back(b->id());
    return b;
}

CThumbGump* CCreationScreen::slider(int gx, int gxEnd, int gy) {
    auto* t = manager()->create<CThumbGump>(this, ui(), gx - screenX_, gy - screenY_, false, gxEnd - screenX_,
                                            kThumbArt);
    t->setHoverArt(kThumbHoverArt);
    return t;
}

CInputControlGump* CCreationScreen::box(int gx, int gy, int w, int h, CInputControlGump::Mode mode, int limit,
                                        int font) {
    return manager()->create<CInputControlGump>(this, gx - screenX_, gy - screenY_, w, h, mode, limit, font,
                                                ui::kTextHue, false, false, false);
}

CInputControlGump* CCreationScreen::field(int gx, int gy, int art, int limit) {
    return manager()->create<CInputControlGump>(this, ui(), gx - screenX_, gy - screenY_, art, 0,
                                                CInputControlGump::Text, limit, kCreationFont, ui::kTextHue, true,
                                                false);
}

void CCreationScreen::openList(CInputControlGump* target, int art,
                               const std::vector<std::pair<int, std::string>>& choices) {
    auto* list = ui::CScrollChoiceGump::open(*manager(), this, target, art);
    // When no list opens, no choices are added.
    if (!list) return;
    for (const auto& [value, text] : choices) list->addChoice(value, text);
    list->redraw();
}

void CCreationScreen::OnControlChange(ui::CGump* control) {
    // The static_cast is valid only because IsInputControl was checked first; other controls are
    // ignored.
    if (control && control->IsInputControl()) choiceMade(static_cast<CInputControlGump*>(control));
}

void CCreationScreen::OnThumbMove(int position, int range, ui::CGump* thumb) {
    if (thumb && thumb->IsThumb()) sliderMoved(static_cast<CThumbGump*>(thumb), position, range);
}

void CCreationScreen::place(CThumbGump* thumb, int value, int first, int span) {
    // The position is computed against the thumb's own range, so callers need not know the track
    // length.
    if (thumb) thumb->setPosition(sliderPosition(value, thumb->range(), first, span));
}

void CCreationScreen::setWaiting(bool waiting) {
    // Disabling the screen alone is not relied on; each recorded button is disabled too, and ids
    // that no longer resolve to a button are skipped.
    enabled = !waiting;
    for (ui::GumpId id : buttons_)
        if (auto* b = dynamic_cast<CButtonGump*>(manager()->find(id))) b->setDisabled(waiting);
    invalidate();
}

CCreationScreen* makeCreationScreen(ui::CGumpManager& gumps, CCharacterCreation& creation, CreationStep step) {
    std::unique_ptr<CCreationScreen> s;
    switch (step) {
    case CreationStep::Statistics: s = newStatisticsScreen(creation); break;
    case CreationStep::Skills: s = newSkillsScreen(creation); break;
    case CreationStep::Appearance: s = newAppearanceScreen(creation); break;
    case CreationStep::Start: s = newStartScreen(creation); break;
    }
    // A step with no case or a factory that returns null yields nullptr, and nothing is added to
    // the manager.
    if (!s) return nullptr;
    Size size = ui::ControlPainter(gumps.services()).artSize(s->gumpArt);
    s->width = s->alternateWidth = size.width;
    s->height = s->alternateHeight = size.height;
    // AddGump takes ownership, and the downcast holds because `s` was a CCreationScreen.
    auto* linked = static_cast<CCreationScreen*>(gumps.AddGump(std::move(s)));
    // build runs only after linking, since the control factories reach the manager through
    // manager().
    linked->build();
    linked->refresh();
    return linked;
}

}  // namespace ks::screens
