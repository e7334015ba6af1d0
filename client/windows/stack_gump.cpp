/*
 * Implements the window that asks how many of a stacked item to pick up. It starts at the whole
 * pile, and the amount can be set by dragging the thumb or by typing digits, each path moving the
 * other. Accepting (the accept area, Enter or losing focus) closes the window and picks up the
 * chosen amount, while the close area or a right click cancels. finished_ makes accept and cancel
 * act only once, since destroying the window can itself run the focus loss. The picture is
 * re-rendered lazily whenever stale_ is set.
 */
#include "windows/stack_gump.h"

#include <algorithm>

#include "data/gump.h"
#include "data/hues.h"
#include "data/tile_data.h"
#include "ui/controls/button_gump.h"
#include "ui/controls/thumb_gump.h"
#include "ui/font_set.h"
#include "ui/outlined_text.h"
#include "windows/drag_gump.h"
#include "windows/item_art.h"

namespace ks::windows {

namespace {
constexpr int kThumbX = 15, kThumbY = 88, kThumbEnd = 80;
constexpr ClipRect kAcceptArea{68, 70, 80, 82};
constexpr ClipRect kCloseArea{68, 17, 80, 29};
constexpr int kBoxX = 15, kBoxY = 17, kBoxSize = 50;
constexpr ClipRect kTextArea{15, 68, 100, 81};
constexpr ui::Rgb kTextColour{247, 77, 40};
constexpr Hue kLowHueLimit = 32;

// Low hues take their own entry; the rest draw with entry 1.
HueShades stackHue(const HueTable* hues, Hue hue) {
    if (!hues || hue == 0) return nullptr;
    if (hue <= kLowHueLimit) return hues->itemShades(hue);
    // A table without entry 1 draws the art in its own colours.
    const HueEntry* e = hues->entry(1);
    return e ? e->colours.data() : nullptr;
}
}  // namespace

CStackGump::CStackGump(const ui::UiServices& services, const WorldLinks& links, Serial item, int px, int py)
    : services_(services), links_(links) {
    name = "stack gump";
    owner = item;
    Size size = services.gumps ? services.gumps->gumpSize(kStackArt) : Size{};
    width = alternateWidth = ui::roundPitch(size.width);
    height = alternateHeight = size.height;
    x = px, y = py;
    // If the item is not in the world, largest_ keeps its default and the amount starts from that.
    if (world::CItem* i = links.world.find(item)) largest_ = i->amount;
    amount_ = largest_;
    text_ = std::to_string(amount_);
}

void CStackGump::addControls() {
    ui::CGumpManager& gumps = *manager();
    auto* thumb = gumps.create<ui::CThumbGump>(this, services_, kThumbX, kThumbY, false, kThumbEnd, kStackThumbArt);
    thumb_ = thumb->id();
    // amount_ equals largest_ at this point, so the thumb starts at the far end of its range.
    placeThumb();
    auto area = [&](const ClipRect& r, void (CStackGump::*act)()) {
        // ClipRect's right and bottom are exclusive, so one is taken off for the area's corners;
        // the callback casts its owner back to this window to run the chosen action.
        gumps.AddGump(ui::CButtonGump::area(r.left, r.top, r.right - 1, r.bottom - 1, ui::CButtonGump::Push, 0,
                                            [act](ui::CGump* o, ui::CButtonGump&) {
                                                (static_cast<CStackGump*>(o)->*act)();
                                            }),
                      this);
    };
    area(kAcceptArea, &CStackGump::accept);
    area(kCloseArea, &CStackGump::cancel);
}

void CStackGump::Destroy() {
    // Closing runs the focus loss; nothing is applied from here on.
    finished_ = true;
    // Cleared only while it still names this window, so a newer window's record is left alone.
    if (links_.world.pendingPickUpWindow == id()) links_.world.pendingPickUpWindow = world::kNoWindow;
    if (manager()) manager()->releaseCapture(this);
}

void CStackGump::accept() {
    if (finished_) return;
    finished_ = true;
    // The amount and the owner are copied first, so nothing after the destroy call reads the
    // window's members.
    uint16_t amount = amount_;
    Serial item = owner;
    if (manager()) manager()->destroy(this);
    world::CWorld& world = links_.world;
    // A drag already under way is never replaced.
    if (amount == 0 || world.held.holding) return;
    // The item is looked up again, so if it disappeared while the window was open nothing is
    // picked up.
    if (world::CItem* i = world.find(item)) world.pickUp(*i, amount);
}

void CStackGump::cancel() {
    if (finished_) return;
    finished_ = true;
    if (manager()) manager()->destroy(this);
}

void CStackGump::OnFocusLost() { accept(); }

void CStackGump::placeThumb() {
    auto* thumb = manager() ? static_cast<ui::CThumbGump*>(manager()->find(thumb_)) : nullptr;
    if (!thumb) return;
    int range = thumb->range();
    // Scales the amount to the thumb's range: 30 of 120 on a range of 80 gives 20; the product is
    // taken in 64 bits, and an empty pile puts the thumb at 0.
    thumb->setPosition(largest_ ? int(int64_t(range) * amount_ / largest_) : 0);
}

void CStackGump::followThumb(int position, int range) {
    if (range <= 0) return;
    position = std::clamp(position, 0, range);
    // The reverse mapping rounds down: position 41 of 80 on a pile of 120 gives 4920 / 80 = 61.
    amount_ = uint16_t(int64_t(position) * largest_ / range);
    text_ = std::to_string(amount_);
    stale_ = true;
    invalidate();
}

void CStackGump::OnThumbMove(int position, int range, ui::CGump*) { followThumb(position, range); }
void CStackGump::OnThumbRelease(int position, int range, ui::CGump*) { followThumb(position, range); }

void CStackGump::OnKey(int code) {
    if (code == ui::kKeyEnter) {
        accept();
        return;
    }
    bool digit = code >= '0' && code <= '9';
    if (!digit && code != ui::kKeyBackspace) return;
    // The first digit or backspace replaces the shown amount instead of adding to it.
    if (!typed_) {
        typed_ = true;
        text_.clear();
    }
    if (code == ui::kKeyBackspace) {
        if (!text_.empty()) text_.pop_back();
    } else if (!(text_.empty() && code == '0')) {
        // A zero is refused while the text is empty, so the text never starts with 0; with a pile
        // of 250, typing 2, 5 and 9 leaves "25".
        text_.push_back(char(code));
        // More than the pile holds: the digit is dropped again.
        if (text_.size() > 5 || std::stoul(text_) > largest_) text_.pop_back();
    }
    // Deleting every digit makes the amount 0, and accept then closes the window without a
    // pick-up.
    amount_ = text_.empty() ? 0 : uint16_t(std::stoul(text_));
    placeThumb();
    stale_ = true;
    invalidate();
}

void CStackGump::OnLeftDown(int px, int py) {
    if (!manager()) return;
    // Taking focus sends typed keys here, and losing it later accepts the amount.
    manager()->SetFocus(this);
    manager()->BringToFront(this, true);
    manager()->capture(this);
    moving_ = true;
    grabX = px, grabY = py;
}

void CStackGump::OnLeftUp(int, int) {
    moving_ = false;
    if (manager()) manager()->releaseCapture(this);
}

void CStackGump::OnMouseDrag(int px, int py) {
    if (moving_ && manager() && manager()->captured() == this) manager()->MoveBy(this, px - grabX, py - grabY, true);
}

void CStackGump::OnRightUp(int, int) {
    if (manager()) manager()->releaseCapture(this);
    // The capture is released before cancel destroys the window; a right click never picks
    // anything up.
    cancel();
}

void CStackGump::render() {
    stale_ = false;
    frames.assign(1, ui::GumpBitmap(width, height));
    Surface s = frames[0].surface();
    if (services_.gumps) {
        PixelWriter plain;
        plain.use565 = services_.use565;
        services_.gumps->CopyGumpToBuf(plain, kStackArt, 0, 0, s);
    }
    world::CWorld& world = links_.world;
    if (world::CItem* item = world.find(owner)) {
        StaticArt art;
        if (loadItemArt(services_.art, item->lookupGraphic(), art)) {
            uint32_t flags = item->tileFlags(world.tiles());
            // Only a stackable item with more than one in it is drawn as a pile, and the pile
            // offset is taken from the box before centring; a 30 by 20 picture without a pile
            // starts at (25, 32).
            bool pile = item->amount > 1 && (flags & TileFlag::Stackable);
            PixelWriter w = itemWriter(stackHue(services_.hues, item->hue), flags, services_.use565);
            Surface box = s;
            // The clip keeps a large picture inside the 50 by 50 box.
            box.clip = Surface::intersect(s.clip, ClipRect{kBoxX, kBoxY, kBoxX + kBoxSize, kBoxY + kBoxSize});
            int extra = pile ? kPileOffset : 0;
            int ax = kBoxX + (kBoxSize - art.width() - extra) / 2;
            int ay = kBoxY + (kBoxSize - art.height() - extra) / 2;
            drawItemArt(box, w, art, ax, ay, pile);
        }
    }
    if (services_.fonts) {
        Surface area = s;
        area.clip = Surface::intersect(s.clip, kTextArea);
        ui::drawOutlinedText(*services_.fonts, kTextArea.left, kTextArea.top, text_, kTextColour, 1000, area,
                             services_.use565);
        // While focused, a caret is drawn one pixel after the measured text and 3 pixels higher.
        if (drawnFocused_) {
            int after = services_.fonts->measure(ui::kSystemFontStandIn, text_).width;
            ui::drawOutlinedText(*services_.fonts, kTextArea.left + after + 1, kTextArea.top - 3, "_", kTextColour,
                                 1000, area, services_.use565);
        }
    }
}

void CStackGump::Draw(const ui::ScreenPiece& piece) {
    bool focused = manager() && manager()->focused() == this;
    // Focus is compared with the state last drawn, so the picture is rebuilt when the caret must
    // appear or disappear.
    if (focused != drawnFocused_) {
        drawnFocused_ = focused;
        stale_ = true;
    }
    if (stale_) render();
    CGump::Draw(piece);
}

// The picture is what is hit: it is brought up to date first.
bool CStackGump::HitTest(int px, int py) {
    if (stale_) render();
    return CGump::HitTest(px, py);
}

ui::CGumpManager::Opener stackOpener(const WorldLinks& links) {
    ui::CGumpManager::Opener o;
    o.create = [links](ui::CGumpManager& gumps, Serial owner, int, ui::CGump* parent) -> ui::CGump* {
        int mx = 0, my = 0;
        gumps.services().mouse(mx, my);
        // The window is placed at a fixed offset from the mouse position so that it opens by the
        // pointer.
        auto* w = gumps.create<CStackGump>(parent, gumps.services(), links, owner, mx - kStackOffsetX,
                                           my - kStackOffsetY);
        if (!w) return nullptr;
        // addControls dereferences manager(), so it runs only after create has placed the window;
        // focus is given so that typing goes to it at once.
        w->addControls();
        gumps.SetFocus(w);
        return w;
    };
    // Any stack window matches, whatever its owner or the integer argument.
    o.matches = [](const ui::CGump& g, int) { return g.IsStack(); };
    return o;
}

}  // namespace ks::windows
