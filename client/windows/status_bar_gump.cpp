/*
 * Builds the small bar window for one mobile. The constructor sizes it from the bar art and paints
 * one frame, and setName repaints it when the name changes. The mouse handlers bring it forward,
 * drag it while they hold capture and close it on a right click. findStatusBar and openStatusBar
 * search the manager's top-level windows, so an open bar is reused instead of a second one being
 * created.
 */
#include "windows/status_bar_gump.h"

#include "data/gump.h"
#include "ui/font_set.h"

namespace ks::windows {

namespace {
constexpr int kNameFont = 1;
constexpr Hue kNameHue = 902;
constexpr int kNameX = 16, kNameY = 14, kNameRight = 138;
}  // namespace

CStatusBarGump::CStatusBarGump(const ui::UiServices& services, Serial mobile, bool isPlayer)
    : services_(services), player_(isPlayer) {
    name = "status bar";
    owner = mobile;
    int art = isPlayer ? kPlayerStatusBarArt : kStatusBarArt;
    // Without gump data the window gets a zero size; the alternate size always matches the normal
    // one.
    Size size = services.gumps ? services.gumps->gumpSize(uint32_t(art)) : Size{};
    width = alternateWidth = size.width;
    height = alternateHeight = size.height;
    render();
}

void CStatusBarGump::render() {
    frames.assign(1, ui::GumpBitmap(width, height));
    Surface s = frames[0].surface();
    if (services_.gumps) {
        PixelWriter w;
        w.use565 = services_.use565;
        services_.gumps->CopyGumpToBuf(w, uint32_t(player_ ? kPlayerStatusBarArt : kStatusBarArt), 0, 0, s);
    }
    // The player's bar shows its three values instead of a name.
    if (!player_ && !name_.empty() && services_.fonts) {
        Surface clipped = s;
        // A long name is clipped at x 138, however long it is.
        clipped.clip = Surface::intersect(s.clip, ClipRect{0, 0, kNameRight, height});
        // The font's baseline is added to the name's top y of 14.
        int baseline = services_.fonts->measure(kNameFont, name_).baseline;
        services_.fonts->drawLine(kNameX, kNameY + baseline, kNameFont, kNameHue, name_, clipped);
    }
    invalidate();
}

void CStatusBarGump::setName(const std::string& text) {
    // Unchanged text skips the repaint.
    if (text == name_) return;
    name_ = text;
    render();
}

void CStatusBarGump::OnLeftDown(int x, int y) {
    grabX = x, grabY = y;
    if (manager()) {
        manager()->BringToFront(this);
        // Capture keeps drag events coming here, and OnMouseDrag acts only while this window holds
        // it.
        manager()->capture(this);
    }
}

void CStatusBarGump::OnMouseDrag(int x, int y) {
    if (!manager() || manager()->captured() != this) return;
    manager()->MoveBy(this, x - grabX, y - grabY, true);
}

void CStatusBarGump::OnRightUp(int x, int y) {
    if (!manager()) return;
    manager()->releaseCapture(this);
    manager()->destroy(this);
}

CStatusBarGump* findStatusBar(ui::CGumpManager& gumps, Serial mobile) {
    // Closed windows are skipped, so a bar that is closing is never returned.
    for (ui::CGump* g : gumps.topLevel())
        if (!g->closed() && g->IsStatus() && g->owner == mobile) return static_cast<CStatusBarGump*>(g);
    return nullptr;
}

CStatusBarGump* openStatusBar(ui::CGumpManager& gumps, Serial mobile, bool isPlayer) {
    if (CStatusBarGump* open = findStatusBar(gumps, mobile)) {
        gumps.BringToFront(open);
        return open;
    }
    return gumps.create<CStatusBarGump>(nullptr, gumps.services(), mobile, isPlayer);
}

}  // namespace ks::windows
