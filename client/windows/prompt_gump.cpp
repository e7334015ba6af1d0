/*
 * Runs a text-entry window shown in its alternate state, a bar placed on the pointer, holding the
 * input field and close area that openPrompt adds. A left press feeds the ClickTracker. Only after
 * the tracker reports a drag start do mouse drags move the window. Enter sends the field's text
 * with the prompt's serial in a rename message and closes the window. Escape, a right click and
 * the close area only destroy it, without calling send here.
 */
#include "windows/prompt_gump.h"

#include <algorithm>

#include "net/builders.h"
#include "ui/controls/button_gump.h"
#include "ui/controls/control_draw.h"
#include "ui/controls/input_control_gump.h"
#include "windows/picker_draw.h"

namespace ks::windows {

namespace {
constexpr Hue kFieldHue = 14;
constexpr int kFieldX = 22, kFieldY = 4, kFieldHeight = 16;
// The screen edges the bar keeps inside.
constexpr int kRightEdge = 638, kBottomEdge = 478;
}  // namespace

CPromptGump::CPromptGump(const ui::UiServices& services, Serial serial, std::string_view text)
    : services_(services), serial_(serial), text_(cutText(text, kMaxPromptText)),
      clicks_(*this, services.doubleClickMs) {
    name = "text entry gump";
    ui::ControlPainter paint(services);
    Size sheet = paint.artSize(kPromptSheetArt);
    Size bar = paint.artSize(kPromptBarArt);
    width = sheet.width, height = sheet.height;
    alternateWidth = bar.width, alternateHeight = bar.height;
    // The window opens in the alternate state showing frame 1, the bar. Frame 0 has the sheet's
    // size but nothing is painted on it here.
    alternateState = 1;
    currentFrame = 1;
    frames.clear();
    frames.emplace_back(width, height);
    frames.emplace_back(alternateWidth, alternateHeight);
    paint.art(ui::Canvas::of(frames[1]), kPromptBarArt, 0, 0);

    int mx = 0, my = 0;
    services.mouse(mx, my);
    // Centres the bar on the pointer and keeps it on screen. For example, with a bar 200 wide and
    // the pointer at x 600, px = 500; 500 + 200 > 638 moves it to 439, so its last column is 638.
    int px = std::max(mx - bar.width / 2, 0);
    int py = std::max(my - bar.height / 2, 0);
    if (px + bar.width > kRightEdge) px = kRightEdge + 1 - bar.width;
    if (py + bar.height > kBottomEdge) py = kBottomEdge + 1 - bar.height;
    x = homeX = px;
    y = homeY = py;
}

void CPromptGump::OnLeftDown(int px, int py) {
    if (!manager()) return;
    manager()->BringToFront(this);
    clicks_.setDoubleClickMs(services_.doubleClickMs);
    clicks_.press(px, py, services_.now());
    grabX = px, grabY = py;
    manager()->capture(this);
}

void CPromptGump::OnLeftUp(int px, int py) {
    clicks_.release(px, py);
    dragging_ = false;
    if (manager()) manager()->releaseCapture(this);
}

void CPromptGump::OnRightUp(int, int) {
    if (!manager()) return;
    manager()->releaseCapture(this);
    manager()->destroy(this);
}

void CPromptGump::OnMouseDrag(int px, int py) {
    if (!manager() || manager()->captured() != this) return;
    // Until the tracker reports a drag start, motion only goes to the tracker, so a small wobble
    // during a click does not move the window.
    if (!dragging_) {
        clicks_.move(px, py);
        return;
    }
    manager()->MoveBy(this, px - grabX, py - grabY, true);
}

void CPromptGump::OnHoverTick() { clicks_.tick(services_.now()); }

void CPromptGump::onDragStart(int, int) { dragging_ = true; }

void CPromptGump::OnEnter() {
    if (!manager()) return;
    // Without a field the message still goes out, with an empty text.
    if (services_.send) services_.send(buildRenameMobile(serial_, field_ ? field_->text() : std::string()));
    manager()->destroy(this);
}

void CPromptGump::OnEscape() {
    if (manager()) manager()->destroy(this);
}

ui::GumpId openPrompt(ui::CGumpManager& gumps, Serial serial, std::string_view text) {
    const ui::UiServices& s = gumps.services();
    auto* p = gumps.create<CPromptGump>(nullptr, s, serial, text);
    // The field is 46 pixels narrower than the bar, and never negative in width.
    int fieldWidth = std::max(p->alternateWidth - 46, 0);
    auto* field = gumps.create<ui::CInputControlGump>(p, kFieldX, kFieldY, fieldWidth, kFieldHeight,
                                                      ui::CInputControlGump::Text, kPromptFieldLimit, 1, kFieldHue,
                                                      true, false, false);
    // The field starts filled with the prompt's text, cut to kMaxPromptText when the window was
    // built.
    field->setText(p->promptText());
    p->setField(field);
    // The close area spans (122, 18) to (136, 33) on the bar and only destroys its owner.
    auto close = ui::CButtonGump::area(122, 18, 136, 33, ui::CButtonGump::Push, 0,
                                       [](ui::CGump* owner, ui::CButtonGump&) {
                                           if (owner->manager()) owner->manager()->destroy(owner);
                                       },
                                       1);
    gumps.AddGump(std::move(close), p);
    // Focus goes to the field so typing reaches it at once.
    gumps.SetFocus(field);
    return p->id();
}

}  // namespace ks::windows
