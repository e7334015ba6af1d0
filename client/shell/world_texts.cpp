/*
 * Tells the bark texts where each speaker stands on the screen and shows the two texts that have
 * no speaker. Pseudo-serials pick fixed points in anchorOf. showOverWindow and showCentred store
 * their point just before showing, so each show reads its own point. frame moves texts with their
 * speakers and refreshes the input line.
 */
#include "shell/world_texts.h"

#include "ui/gump_manager.h"
#include "ui/text_gump.h"

namespace ks {

WorldTexts::WorldTexts(ui::CGumpManager& gumps, world::CWorld& world, const render::WorldView& view)
    : gumps_(gumps), world_(world), view_(view), barks_(gumps, *this) {
    // The id is kept instead of a pointer, so inputLine gives null once the line has been closed.
    input_ = gumps_.create<ui::CInputGump>(nullptr)->id();
    if (CJournal* journal = gumps_.services().journal) ui::registerTextWindow(gumps_, *journal);
}

ui::CInputGump* WorldTexts::inputLine() {
    ui::CGump* g = gumps_.find(input_);
    return g && g->IsInputLine() ? static_cast<ui::CInputGump*>(g) : nullptr;
}

std::optional<ui::BarkAnchor> WorldTexts::anchorOf(Serial speaker, bool label) {
    if (speaker == kPressPoint) return ui::BarkAnchor{lastPressX(), lastPressY(), false, ui::kNoGump};
    if (speaker == kWindowPoint) {
        // A closed window gives no anchor, and the text over it is not shown.
        if (!gumps_.find(windowPoint_.window)) return std::nullopt;
        return windowPoint_;
    }
    if (speaker == kScreenPoint) return screenPoint_;
    world::CItem* obj = world_.isPlayerSerial(speaker) ? &world_.player() : world_.find(speaker);
    if (!obj) return std::nullopt;
    if (obj->location == world::Location::Container) {
        // At its place in the open window of its container; no window, no text.
        ui::CGump* window = obj->parent ? gumps_.find(obj->parent->openWindow) : nullptr;
        if (!window) return std::nullopt;
        int x = 0, y = 0;
        window->screenOrigin(x, y);
        return ui::BarkAnchor{x + obj->x, y + obj->y, false, window->id()};
    }
    // A label of an item that is not in a container stands at the last press, while a mobile's
    // label stands over the mobile.
    if (label && !obj->isMobile()) return ui::BarkAnchor{lastPressX(), lastPressY(), false, ui::kNoGump};
    ClipRect b;
    if (!view_.screenBounds(*obj, b)) return std::nullopt;
    // Above the middle of its drawn bounds. The player stays where the
    // camera keeps it, so its texts are not moved by scrolling.
    return ui::BarkAnchor{(b.left + b.right) / 2, b.top + 4, !obj->isPlayer(), ui::kNoGump};
}

void WorldTexts::showOverWindow(ui::GumpId window, int x, int y, std::string_view text, Hue hue, uint16_t font) {
    windowPoint_ = ui::BarkAnchor{x, y, false, window};
    // The journal kind is reset to Plain before each show, because show uses up whatever kind is
    // pending.
    barks_.setJournalKind(ui::JournalKind::Plain);
    barks_.show(kWindowPoint, text, hue, font);
}

ui::CBarkGump* WorldTexts::showCentred(int x, int y, std::string_view text, Hue hue, uint16_t font) {
    screenPoint_ = ui::BarkAnchor{x, y, false, ui::kNoGump};
    barks_.setJournalKind(ui::JournalKind::Plain);
    ui::CBarkGump* bark = barks_.show(kScreenPoint, text, hue, font);
    // Shown centred across already; centred down as well.
    if (bark) bark->y = y - bark->height / 2;
    return bark;
}

void WorldTexts::frame() {
    barks_.follow();
    ui::CInputGump* line = inputLine();
    if (line && line->frameCounter()) line->refresh();
}

}  // namespace ks
