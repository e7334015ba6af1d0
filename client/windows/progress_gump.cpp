/*
 * Runs a movable progress window with two equal frames. frames[1] keeps only the background art.
 * Each render copies it into frames[0] and adds the text and the bar filled to percent_;
 * SetPercent and SetText both render again. openProgress stores the newest window's id and its
 * manager in file-scope state. currentProgress looks that id up again, so it returns null once the
 * window is destroyed, or when asked of another manager.
 */
#include "windows/progress_gump.h"

#include <algorithm>

#include "ui/controls/control_draw.h"
#include "ui/font_set.h"
#include "windows/picker_draw.h"

namespace ks::windows {

namespace {
constexpr int kFont = 1;
constexpr int kBandLeft = 36, kBandWidth = 106, kTextTop = 35;
constexpr ClipRect kTextClip{36, 35, 143, 57};
constexpr int kBarArt = 2053, kFillArt = 2054;
constexpr int kBarX = 34, kBarY = 59, kBarWidth = 110, kBarBottom = 76;

// The newest progress window, by id: a closed one is simply not found.
ui::GumpId g_current = ui::kNoGump;
// Kept with the id so that an id looked up in a different manager is never taken for this window.
const ui::CGumpManager* g_currentManager = nullptr;
}  // namespace

CProgressGump::CProgressGump(const ui::UiServices& services, int px, int py, std::string_view text, int percent)
    : services_(services), text_(cutText(text, kMaxProgressText)), percent_(percent) {
    name = "progress gump";
    Size size = ui::ControlPainter(services).artSize(kProgressArt);
    width = alternateWidth = size.width;
    height = alternateHeight = size.height;
    x = homeX = px;
    y = homeY = py;
    frames.assign(2, ui::GumpBitmap(width, height));
    ui::ControlPainter(services).art(ui::Canvas::of(frames[1]), kProgressArt, 0, 0);
    render();
}

int CProgressGump::filledRight() const {
    // Out-of-range percents clamp. For example 50 gives 34 + 110 * 50 / 100 = 89, so the fill
    // covers x 34 to 88.
    if (percent_ <= 0) return kBarX;
    if (percent_ >= 100) return kBarX + kBarWidth;
    return kBarX + kBarWidth * percent_ / 100;
}

void CProgressGump::render() {
    // Starting from the plain background removes the previous text and fill before anything is
    // drawn again.
    frames[0].pixels = frames[1].pixels;
    if (services_.fonts && !text_.empty()) {
        int w = services_.fonts->measure(kFont, text_).width;
        // Text narrower than the band is centred: a width of 60 starts at 36 + (106 - 60) / 2 =
        // 59. Wider text wraps at the band width instead, cut off by kTextClip.
        if (w < kBandWidth) {
            ui::ControlPainter(services_).text(ui::Canvas::of(frames[0]), kBandLeft + (kBandWidth - w) / 2, kTextTop,
                                               kFont, ui::kTextHue, text_, kTextClip);
        } else {
            wrappedText(services_, frames[0], kFont, ui::kTextHue, text_, kBandWidth, kTextClip);
        }
    }
    ui::ControlPainter paint(services_);
    ui::Canvas c = ui::Canvas::of(frames[0]);
    paint.art(c, kBarArt, kBarX, kBarY);
    // The fill art is clipped at filledRight, so only that part of it shows over the empty bar.
    paint.art(c, kFillArt, kBarX, kBarY, ClipRect{kBarX, kBarY, filledRight(), kBarBottom});
    invalidate();
}

void CProgressGump::SetPercent(int percent) {
    percent_ = percent;
    render();
}

void CProgressGump::SetText(std::string_view text) {
    text_ = cutText(text, kMaxProgressText);
    render();
}

void CProgressGump::OnLeftDown(int px, int py) {
    if (!manager()) return;
    manager()->BringToFront(this);
    grabX = px, grabY = py;
    // Only a press on this window allows dragging, and only while it holds the capture; the drag
    // moves by the offset from the grab point.
    grabbing_ = true;
    manager()->capture(this);
}

void CProgressGump::OnLeftUp(int, int) {
    grabbing_ = false;
    if (manager()) manager()->releaseCapture(this);
}

void CProgressGump::OnRightUp(int, int) {
    if (!manager()) return;
    // The capture is released before destroy, so the manager is not left capturing a closed
    // window.
    manager()->releaseCapture(this);
    manager()->destroy(this);
}

void CProgressGump::OnMouseDrag(int px, int py) {
    if (!grabbing_ || !manager() || manager()->captured() != this) return;
    manager()->MoveBy(this, px - grabX, py - grabY, true);
}

ui::GumpId openProgress(ui::CGumpManager& gumps, int x, int y, std::string_view text, int percent) {
    auto* p = gumps.create<CProgressGump>(nullptr, gumps.services(), x, y, text, percent);
    g_current = p->id();
    g_currentManager = &gumps;
    return p->id();
}

CProgressGump* currentProgress(ui::CGumpManager& gumps) {
    if (g_currentManager != &gumps) return nullptr;
    return dynamic_cast<CProgressGump*>(gumps.find(g_current));
}

}  // namespace ks::windows
