/*
 * Shows a hue picker. render repaints the whole bitmap after every change, with a 20 by 10 swatch
 * grid whose cell at row r, column k stands for hue 100r + 5k + brightness + 2. Clicks and drags
 * in the grid pick a hue. The slider and the two repeating buttons move brightness between 0 and
 * 4, shifting the hue by the same amount. addControls must run once the window has a manager,
 * which both opening functions ensure. Destroy reports the result: a server picker always sends
 * its hue, and a local one calls its owner unless a right click cancelled it.
 */
#include "windows/hue_gump.h"

#include <algorithm>

#include "data/hues.h"
#include "net/builders.h"
#include "ui/controls/button_gump.h"
#include "ui/controls/control_draw.h"
#include "ui/controls/thumb_gump.h"
#include "ui/font_set.h"
#include "windows/picker_draw.h"

namespace ks::windows {

namespace {
constexpr int kWidth = 300, kHeight = 140;
constexpr int kColumns = 20, kRows = 10, kSwatch = 8;
constexpr int kSwatchShade = 16;
constexpr Pixel kMarker = 0x7FFF;
constexpr int kFrameArt = 5100, kTrackArt = 5216, kThumbArt = 5032;
constexpr int kLeftArt = 5223, kRightArt = 5224, kEndArt = 5002, kOkArt = 5050, kOkPressedArt = 5051;
constexpr int kTrackX = 42, kTrackWidth = 110, kThumbEnd = 152;
constexpr int kServerX = 170, kServerY = 170;
constexpr uint16_t kServerStartHue = 3;
constexpr int kSampleFont = 3;
constexpr const char* kBrightnessText = "Brightness";
constexpr int kBrightnessCentre = 93;

// The hue's place among the five neighbours one swatch covers, e.g. hue 3 gives 1 and hue 1001
// gives 4.
int brightnessOf(int hue) { return (hue - kFirstGridHue) % 5; }
}  // namespace

CHueGump::CHueGump(const ui::UiServices& services, Serial serial, uint16_t returnValue, Graphic preview)
    : CGump(kServerX, kServerY, 1, kWidth, kHeight), services_(services), server_(true), serial_(serial),
      returnValue_(returnValue), preview_(preview), hue_(kServerStartHue), brightness_(1) {
    name = "hue gump";
    render();
}

CHueGump::CHueGump(const ui::UiServices& services, int px, int py, std::string_view sampleText, uint16_t hue,
                   std::function<void(uint16_t)> chosen)
    : CGump(px, py, 1, kWidth, kHeight), services_(services), sample_(sampleText), chosen_(std::move(chosen)) {
    name = "hue gump";
    // A setting outside the grid starts on the nearest hue the grid shows.
    hue_ = uint16_t(std::clamp(int(hue), kFirstGridHue, kLastGridHue));
    // Brightness follows from the clamped hue, so a setting of 0 opens on hue 2 at brightness 0.
    brightness_ = brightnessOf(hue_);
    render();
}

void CHueGump::render() {
    ui::GumpBitmap& b = frames[0];
    std::fill(b.pixels.begin(), b.pixels.end(), Pixel(0));
    ui::ControlPainter paint(services_);
    ui::Canvas c = ui::Canvas::of(b);
    paint.ninePiece(c, kFrameArt, 0, 0, kWidth, kHeight);
    // Dark backing reaching two pixels past the grid on every side.
    fillRect(b, ClipRect{kHueGridLeft - 2, kHueGridTop - 2, kHueGridRight + 3, kHueGridBottom + 3},
             displayPixel(kDarkFill, services_.use565));

    for (int r = 0; r < kRows; ++r)
        for (int k = 0; k < kColumns; ++k) {
            // Table entries are one below the hue a cell stands for: row 0, column 0 at brightness
            // 0 draws entry 1 for hue 2. A missing table or entry leaves the swatch as pixel 0.
            uint32_t entry = uint32_t(100 * r + 5 * k + brightness_ + 1);
            const HueEntry* e = services_.hues ? services_.hues->entry(entry) : nullptr;
            Pixel colour = e ? displayPixel(e->colours[kSwatchShade], services_.use565) : 0;
            int sx = kHueGridLeft + kSwatch * k, sy = kHueGridTop + kSwatch * r;
            fillRect(b, ClipRect{sx, sy, sx + kSwatch, sy + kSwatch}, colour);
        }

    // A three-pixel plus sign marks the selected cell, e.g. hue 108 gives h 106, which is row 1,
    // column 1.
    int h = int(hue_) - kFirstGridHue;
    int row = h / 100, column = (h % 100) / 5;
    if (h >= 0 && row < kRows) {
        int x0 = kHueGridLeft + kSwatch * column + 3, y0 = kHueGridTop + kSwatch * row + 3;
        Pixel white = displayPixel(kMarker, services_.use565);
        for (int i = 0; i < 3; ++i) {
            fillRect(b, ClipRect{x0 + i, y0 + 1, x0 + i + 1, y0 + 2}, white);
            fillRect(b, ClipRect{x0 + 1, y0 + i, x0 + 2, y0 + i + 1}, white);
        }
    }

    paint.threePiece(c, kTrackArt, kTrackX, kHueGridBottom + 12, kTrackWidth);
    if (services_.fonts) {
        int w = services_.fonts->measure(1, kBrightnessText).width;
        paint.text(c, kBrightnessCentre - w / 2, kHueGridBottom + 24, 1, ui::kTextHue, kBrightnessText);
    }

    HueShades shades = services_.hues ? services_.hues->itemShades(hue_) : nullptr;
    if (server_) {
        Size size;
        if (itemPictureSize(services_, preview_, size))
            drawItemPicture(services_, b, preview_, shades, kHueGridRight + (kWidth - kHueGridRight - size.width) / 2,
                            kHeight / 2 - size.height / 2, ClipRect{0, 0, kWidth, kHeight});
    } else if (services_.fonts && !sample_.empty()) {
        int w = services_.fonts->measure(kSampleFont, sample_).width;
        paint.text(c, kHueGridRight + (kWidth - kHueGridRight - w) / 2, kHueGridTop + 20, kSampleFont, hue_, sample_);
    }
    invalidate();
}

void CHueGump::addControls() {
    ui::CGumpManager* m = manager();
    if (!m) return;
    int y0 = kHueGridBottom + 10;
    auto* thumb = m->create<ui::CThumbGump>(this, services_, kTrackX, y0, false, kThumbEnd, kThumbArt);
    // The thumb's position is a share of its range, e.g. brightness 1 on a range of 100 sits at
    // 25.
    thumb->setPosition(brightness_ * thumb->range() / kMaxBrightness);
    thumb_ = thumb->id();
    auto step = [](int dir) {
        return [dir](ui::CGump* owner, ui::CButtonGump&) { static_cast<CHueGump*>(owner)->stepBrightness(dir); };
    };
    left_ = m->create<ui::CButtonGump>(this, services_, 18, y0, ui::CButtonGump::Repeat, 0, step(-1), kLeftArt,
                                       kLeftArt)->id();
    right_ = m->create<ui::CButtonGump>(this, services_, 158, y0, ui::CButtonGump::Repeat, 0, step(1), kRightArt,
                                        kRightArt)->id();
    m->create<ui::CButtonGump>(this, services_, kWidth - 34, kHeight - 34, ui::CButtonGump::Push, 0,
                               [](ui::CGump* owner, ui::CButtonGump&) { static_cast<CHueGump*>(owner)->close(); },
                               kOkArt, kOkPressedArt);
    // Brightness does not change here, so the hue stays the same; the call only gives the new
    // buttons their arrow or end art.
    setBrightness(brightness_);
}

void CHueGump::setBrightness(int b) {
    // The hue moves with the brightness, e.g. hue 108 at brightness 1 set to 3 becomes 110, kept
    // within 2 to 1001.
    b = std::clamp(b, 0, kMaxBrightness);
    hue_ = uint16_t(std::clamp(int(hue_) + b - brightness_, kFirstGridHue, kLastGridHue));
    brightness_ = b;
    if (ui::CGumpManager* m = manager()) {
        if (auto* l = static_cast<ui::CButtonGump*>(m->find(left_))) {
            int art = b == 0 ? kEndArt : kLeftArt;
            l->setArts(art, art);
        }
        if (auto* r = static_cast<ui::CButtonGump*>(m->find(right_))) {
            int art = b == kMaxBrightness ? kEndArt : kRightArt;
            r->setArts(art, art);
        }
    }
    render();
}

void CHueGump::stepBrightness(int step) {
    int b = brightness_ + step;
    // A step past 0 or 4 is ignored, so a held button at an end does nothing.
    if (b < 0 || b > kMaxBrightness) return;
    setBrightness(b);
    // setBrightness leaves the thumb alone, so it is moved here to match.
    if (ui::CGumpManager* m = manager())
        if (auto* t = static_cast<ui::CThumbGump*>(m->find(thumb_))) t->setPosition(b * t->range() / kMaxBrightness);
}

void CHueGump::OnThumbMove(int position, int range, ui::CGump*) {
    // A range of zero or less is ignored, which also avoids dividing by it. Position 60 of 110
    // gives brightness 240 / 110 = 2.
    if (range <= 0) return;
    setBrightness(std::clamp(position, 0, range) * kMaxBrightness / range);
}

void CHueGump::OnThumbRelease(int position, int range, ui::CGump* thumb) { OnThumbMove(position, range, thumb); }

bool CHueGump::inGrid(int px, int py) const {
    return px >= kHueGridLeft && px <= kHueGridRight && py >= kHueGridTop && py <= kHueGridBottom;
}

void CHueGump::selectAt(int px, int py) {
    // Cell row and column plus the current brightness, e.g. (30, 20) at brightness 1 gives 100 + 5
    // + 1 + 2 = 108. The inclusive grid bounds keep the result within 2 to 1001.
    int h = ((py - kHueGridTop) / kSwatch) * 100 + ((px - kHueGridLeft) / kSwatch) * 5 + brightness_ + kFirstGridHue;
    if (h == hue_) return;
    hue_ = uint16_t(h);
    render();
}

void CHueGump::OnLeftDown(int px, int py) {
    ui::CGumpManager* m = manager();
    if (!m) return;
    m->BringToFront(this);
    grabX = px, grabY = py;
    grabbing_ = true;
    // A press in the grid picks a hue, and later drags keep picking; a press elsewhere grabs the
    // window to move it.
    grabInGrid_ = inGrid(px, py);
    if (grabInGrid_) selectAt(px, py);
    else services_.pointer(17);
    m->capture(this);
}

void CHueGump::OnLeftUp(int, int) {
    grabbing_ = false;
    if (manager()) manager()->releaseCapture(this);
}

void CHueGump::OnMouseDrag(int px, int py) {
    if (!grabbing_ || !manager() || manager()->captured() != this) return;
    if (grabInGrid_) {
        // A drag that leaves the grid keeps the last hue picked.
        if (inGrid(px, py)) selectAt(px, py);
        return;
    }
    manager()->MoveBy(this, px - grabX, py - grabY, true);
}

void CHueGump::OnRightUp(int, int) {
    ui::CGumpManager* m = manager();
    if (!m) return;
    m->releaseCapture(this);
    // A server picker cannot be cancelled; a right click only drops the capture.
    if (server_) return;
    // Set before destroy so that Destroy skips the owner's callback.
    cancelled_ = true;
    m->destroy(this);
}

void CHueGump::close() {
    if (manager()) manager()->destroy(this);
}

void CHueGump::Destroy() {
    if (manager()) manager()->releaseCapture(this);
    if (server_) {
        // Sent however the window closed, with the hue selected at that moment.
        if (services_.send) services_.send(buildHuePickerResponse(serial_, returnValue_, hue_));
    } else if (!cancelled_ && chosen_) {
        chosen_(hue_);
    }
    cancelled_ = false;
}

ui::GumpId openServerHuePicker(ui::CGumpManager& gumps, Serial serial, uint16_t returnValue, Graphic preview) {
    auto* h = gumps.create<CHueGump>(nullptr, gumps.services(), serial, returnValue, preview);
    // Controls are added only after create returns, once the picker has a manager.
    h->addControls();
    return h->id();
}

ui::GumpId openLocalHuePicker(ui::CGumpManager& gumps, int x, int y, std::string_view sampleText, uint16_t hue,
                              std::function<void(uint16_t)> chosen) {
    // Only open local pickers are matched. An existing one is reused as it is, and the new hue and
    // callback are dropped.
    for (ui::CGump* g : gumps.topLevel()) {
        if (g->closed() || !g->IsHue()) continue;
        auto* open = static_cast<CHueGump*>(g);
        if (!open->serverPicker() && open->sampleText() == sampleText) {
            gumps.BringToFront(open);
            return open->id();
        }
    }
    auto* h = gumps.create<CHueGump>(nullptr, gumps.services(), x, y, sampleText, hue, std::move(chosen));
    h->addControls();
    return h->id();
}

}  // namespace ks::windows
