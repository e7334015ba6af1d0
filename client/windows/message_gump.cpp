/*
 * Builds and runs the message window. The constructor sizes and places the window from its
 * background art, keeps a plain copy of that art in frame 1, and has render draw the wrapped text
 * into frame 0. The opening functions add the single button, whose callback calls confirm. confirm
 * shows the covered window again and then either quits (fatal) or destroys this window, and
 * Destroy hands the keyboard focus back to the window remembered at opening. needsLargeMessage
 * splits lines the same way render does, so a caller can choose the large form before opening.
 */
#include "windows/message_gump.h"

#include "data/gump.h"
#include "ui/controls/button_gump.h"
#include "ui/font_set.h"

namespace ks::windows {

namespace {

constexpr Hue kTextHue = 902;
constexpr int kLargeX = 121, kLargeY = 102;
// The large form's button sits at a fixed screen point.
constexpr int kLargeButtonX = 282, kLargeButtonY = 292;

// Where a form's text goes: the font, the wrap width, and a clip rectangle whose top left corner
// is also where the first line starts.
struct TextLayout {
    int font;
    int wrapWidth;
    ClipRect clip;  // right and bottom exclusive
};
// The small field is 149 - 33 = 116 pixels wide and 64 - 30 = 34 pixels tall; needsLargeMessage
// compares wrapped text against those 34 pixels.
constexpr TextLayout kSmallText{1, 115, {33, 30, 149, 64}};
constexpr TextLayout kLargeText{2, 268, {62, 46, 331, 171}};

// Normal, pressed and hover art of the button by kind and form.
struct ButtonArts {
    int normal, pressed, hover;
};
// openWaiting passes kind 1 and OpenMessage passes 0, so the two forms get different button art at
// each size.
ButtonArts buttonArts(int kind, bool large) {
    if (kind == 1) return large ? ButtonArts{1144, 1145, 1146} : ButtonArts{2071, 2072, 2073};
    return large ? ButtonArts{1147, 1148, 1149} : ButtonArts{2074, 2075, 2076};
}

// A message's text is lines ended by '\n' ("This character already
// exists.\nPlaying..."), each word-wrapped on its own; an empty line keeps
// its height. Calls fn(line, top) with each line's text and top, returns the
// total height; fn returns the height it took.
template <typename Fn>
int forEachLine(std::string_view text, Fn fn) {
    // top is the height used by the lines so far, so fn gets each line's offset. For "A\n\nB", fn
    // sees "A" at 0, " " just below it, then "B"; a trailing '\n' adds one more blank line.
    int top = 0;
    for (;;) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // An empty line is passed as a single space so the font still measures it at a full line's
        // height.
        top += fn(line.empty() ? std::string_view(" ") : line, top);
        if (end == std::string_view::npos) return top;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

CMessageGump::CMessageGump(const ui::UiServices& services, int px, int py, std::string_view text,
                           ui::GumpId showAgain, bool large, bool fatal)
    : services_(services), showAgain_(showAgain), large_(large), fatal_(fatal) {
    name = "waiting gump";
    int art = large ? kLargeMessageArt : kSmallMessageArt;
    // Without a gump reader the window has size 0 by 0 and frame 1 stays blank.
    Size size = services.gumps ? services.gumps->gumpSize(uint32_t(art)) : Size{};
    width = alternateWidth = size.width;
    height = alternateHeight = size.height;
    // The large form ignores the given point; py is replaced only when px is -1.
    if (large) {
        px = kLargeX, py = kLargeY;
    } else if (px == -1) {
        px = ui::kScreenWidth / 2 - width / 2;
        py = ui::kScreenHeight / 2 - height / 2;
    }
    x = homeX = px;
    y = homeY = py;

    // Frame 1 keeps the plain background; frame 0 is shown with the text.
    frames.assign(2, ui::GumpBitmap(width, height));
    if (services.gumps) {
        PixelWriter w;
        w.use565 = services.use565;
        services.gumps->CopyGumpToBuf(w, uint32_t(art), 0, 0, frames[1].surface());
    }
    // setText renders, so frame 0 holds background plus text from the start.
    setText(text);
}

void CMessageGump::setText(std::string_view text) {
    // The text is cut by character count before storing, so render and needsLargeMessage work on
    // the same at most 255 characters.
    text_ = std::string(text.substr(0, std::min<size_t>(text.size(), kMaxMessageText)));
    render();
}

void CMessageGump::render() {
    // Each render starts from the plain background in frame 1, so new text never lands on top of
    // old text.
    frames[0].pixels = frames[1].pixels;
    if (services_.fonts && !text_.empty()) {
        const TextLayout& t = large_ ? kLargeText : kSmallText;
        Surface s = frames[0].surface();
        // Lines that wrap past the field's bottom are cut off by this clip rather than spilling
        // over the art.
        s.clip = Surface::intersect(s.clip, t.clip);
        forEachLine(text_, [&](std::string_view line, int top) {
            return services_.fonts->drawWrapped(t.clip.left, t.clip.top + top, t.font, kTextHue, line, t.wrapWidth, s);
        });
    }
    invalidate();
}

// Releases the mouse first. The remembered window gets the focus back only if it still exists and
// is not this one; otherwise the focus is dropped, but only when this window held it.
void CMessageGump::Destroy() {
    ui::CGumpManager* m = manager();
    if (!m) return;
    m->releaseCapture(this);
    ui::CGump* back = m->find(rememberedFocus_);
    if (back && back != this) {
        m->SetFocus(back);  // a field given the keyboard back shows its caret again
    } else if (m->focused() == this) {
        m->KillFocus();
    }
}

// The closed() check keeps a second button press or Enter from acting on a window already going.
void CMessageGump::confirm() {
    ui::CGumpManager* m = manager();
    if (!m || closed()) return;
    if (ui::CGump* covered = m->find(showAgain_)) {
        covered->visible = true;
        covered->enabled = true;
        covered->invalidate();
    }
    // A fatal message with a quit callback is not destroyed here. Without the callback it falls
    // through and just closes.
    if (fatal_ && services_.quit) {
        services_.quit(1);
        return;
    }
    m->destroy(this);
}

void CMessageGump::OnLeftDown(int px, int py) {
    ui::CGumpManager* m = manager();
    if (!m) return;
    // Only a window that is not the modal one is raised.
    if (m->modal() != this) m->BringToFront(this, true);
    grabX = px, grabY = py;
    grabbing_ = true;
    // Capturing the mouse makes later drag and release events come here even once the pointer
    // leaves the window.
    m->capture(this);
}

void CMessageGump::OnLeftUp(int, int) {
    grabbing_ = false;
    if (manager()) manager()->releaseCapture(this);
}

void CMessageGump::OnRightUp(int, int) {
    // Right clicks do nothing here, but the mouse is never kept.
    if (manager()) manager()->releaseCapture(this);
}

void CMessageGump::OnMouseDrag(int px, int py) {
    // The large form never moves, and the small one moves only while a left press started here
    // still holds the capture.
    if (!grabbing_ || large_ || !manager() || manager()->captured() != this) return;
    manager()->MoveBy(this, px - grabX, py - grabY, true);
}

void CMessageGump::OnKey(int code) {
    if (code == ui::kKeyEnter) confirm();
}

bool needsLargeMessage(const ui::UiServices& services, std::string_view text) {
    if (!services.fonts) return false;
    const TextLayout& t = kSmallText;
    std::string_view cut = text.substr(0, std::min<size_t>(text.size(), kMaxMessageText));
    int height = forEachLine(cut, [&](std::string_view line, int) {
        return services.fonts->measureWrapped(t.font, line, t.wrapWidth).height;
    });
    return height > t.clip.bottom - t.clip.top;
}

namespace {

CMessageGump* openMessageWindow(ui::UiServices& services, ui::CGumpManager& gumps, int x, int y,
                                std::string_view text, ui::GumpId showAgain, int buttonKind, bool large,
                                bool fatal) {
    // The focused window is noted before the new window takes the focus, so Destroy can give it
    // back.
    ui::GumpId focus = gumps.focused() ? gumps.focused()->id() : ui::kNoGump;
    auto* w = gumps.create<CMessageGump>(nullptr, services, x, y, text, showAgain, large, fatal);
    ButtonArts arts = buttonArts(buttonKind, large);
    // The large button's fixed screen point becomes a point inside the window: at (121, 102),
    // (282, 292) becomes (161, 190). The small form's button sits at (65, 75) in the window.
    int bx = large ? kLargeButtonX - w->x : 65;
    int by = large ? kLargeButtonY - w->y : 75;
    auto* button = gumps.create<ui::CButtonGump>(
        w, services, bx, by, ui::CButtonGump::Push, 0,
        [](ui::CGump* owner, ui::CButtonGump&) { static_cast<CMessageGump*>(owner)->confirm(); }, arts.normal,
        arts.pressed);
    button->setHoverArt(arts.hover);
    w->rememberFocus(focus);
    gumps.SetFocus(w);
    return w;
}

}  // namespace

ui::GumpId OpenMessage(ui::UiServices& services, ui::CGumpManager& gumps, std::string_view text,
                       ui::GumpId showAgain, bool large, bool fatal) {
    CMessageGump* w = openMessageWindow(services, gumps, -1, -1, text, showAgain, 0, large, fatal);
    // Unlike the waiting form, this message always opens centred, with kind 0 art, and is put in
    // the manager's Modal slot.
    gumps.setSlot(ui::GumpSlot::Modal, w);
    return w->id();
}

ui::GumpId openWaiting(ui::UiServices& services, ui::CGumpManager& gumps, int x, int y, std::string_view text,
                       ui::GumpId showAgain, bool large) {
    // Uses kind 1 button art, is never fatal, and is not made modal.
    return openMessageWindow(services, gumps, x, y, text, showAgain, 1, large, false)->id();
}

}  // namespace ks::windows
