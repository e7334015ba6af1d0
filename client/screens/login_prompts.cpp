/*
 * Builds and runs the small password prompts over the character selection screen. open() creates
 * the window at a fixed place and sizes it from its art. It then adds labels and masked fields,
 * whose number and layout depend on the prompt kind, plus OK and Cancel, and puts focus in the
 * first field. Fields are kept by id and looked up through the manager on each use. Enter or OK
 * gathers their texts top to bottom and hands them to the CLoginScreens method for the kind, while
 * Escape or Cancel reports a cancel.
 */
#include "screens/login_prompts.h"

#include "screens/login_screens.h"
#include "screens/screen_parts.h"
#include "ui/controls/control_draw.h"

namespace ks::screens {

namespace {
constexpr int kFieldArt = 1141;
constexpr int kFieldFont = 1;
// Labels and fields share one left edge, and wrapped question text breaks at 280 pixels.
constexpr int kTextLeft = 60, kTextWidth = 280;
// Each label's bottom row; its field starts just below it.
constexpr int kFieldGap = 5;

// OK and Cancel at their places on the screen.
constexpr int kOkX = 238 - CLoginPromptGump::kLeft, kOkY = 292 - CLoginPromptGump::kTop;
// Button positions are written in screen coordinates and made relative to the prompt. For Cancel
// that gives 325-121 = 204 and 292-102 = 190; for OK, 238-121 = 117.
constexpr int kCancelX = 325 - CLoginPromptGump::kLeft, kCancelY = 292 - CLoginPromptGump::kTop;
}  // namespace

// Only position and art are set here; the size comes from the art in open().
CLoginPromptGump::CLoginPromptGump(CLoginScreens& screens, PromptKind kind) : screens_(screens), kind_(kind) {
    name = "login prompt";
    x = kLeft, y = kTop;
    gumpArt = kArt;
}

CLoginPromptGump* CLoginPromptGump::open(ui::CGumpManager& gumps, CLoginScreens& screens, PromptKind kind,
                                         const std::string& character) {
    // There is no parent gump, so the prompt is a top-level window.
    auto* g = gumps.create<CLoginPromptGump>(nullptr, screens, kind);
    Size size = ui::ControlPainter(gumps.services()).artSize(kArt);
    g->width = g->alternateWidth = size.width;
    g->height = g->alternateHeight = size.height;
    // Puts a label whose bottom row is labelBottom and a masked field kFieldGap below it. For
    // field(125, ...) the field starts at y 130. Ids are appended in call order, which is the
    // top-to-bottom order fields() returns.
    auto field = [&](int labelBottom, const char* label) {
        addLabel(gumps, g, kTextLeft, labelBottom, label);
        auto* f = gumps.create<ui::CInputControlGump>(g, gumps.services(), kTextLeft, labelBottom + kFieldGap,
                                                      kFieldArt, 0, ui::CInputControlGump::Text, kLoginFieldLimit,
                                                      kFieldFont, kScreenHue, true, false);
        f->setPassword(true);
        g->fields_.push_back(f->id());
    };
    // Play and Delete ask one question and take one password. ChangePassword has three fields at
    // 55, 99 and 143, 44 pixels apart, and no question.
    switch (kind) {
    case PromptKind::Play:
        addWrappedLabel(gumps, g, kTextLeft, 60, kTextWidth, "Play as " + character + "?");
        field(125, "Password");
        break;
    case PromptKind::Delete:
        addWrappedLabel(gumps, g, kTextLeft, 60, kTextWidth, "Permanently delete " + character + "?");
        field(125, "Password");
        break;
    case PromptKind::ChangePassword:
        field(55, "Old Password");
        field(99, "New Password");
        field(143, "Verify Password");
        break;
    }
    // The buttons call the same handlers as Enter and Escape, so mouse and keyboard behave the
    // same.
    addButton(gumps, g, kOkX, kOkY, 1147, 1148, 0, [g](ui::CGump*, ui::CButtonGump&) { g->OnEnter(); });
    addButton(gumps, g, kCancelX, kCancelY, 1144, 1145, 0, [g](ui::CGump*, ui::CButtonGump&) { g->OnEscape(); });
    // Focus starts in the first field so the user can type at once.
    if (!g->fields_.empty()) gumps.SetFocus(gumps.find(g->fields_.front()));
    return g;
}

// Returns an empty list when the prompt has no manager. Ids that no longer find a gump are
// skipped, so the result can be shorter than fields_.
std::vector<ui::CInputControlGump*> CLoginPromptGump::fields() const {
    std::vector<ui::CInputControlGump*> out;
    if (!manager()) return out;
    for (ui::GumpId id : fields_)
        if (auto* f = static_cast<ui::CInputControlGump*>(manager()->find(id))) out.push_back(f);
    return out;
}

void CLoginPromptGump::OnTab() {
    std::vector<ui::CInputControlGump*> f = fields();
    if (f.empty()) return;
    size_t next = 0;
    for (size_t i = 0; i < f.size(); ++i)
        if (manager()->focused() == f[i]) next = (i + 1) % f.size();
    manager()->SetFocus(f[next]);
}

void CLoginPromptGump::OnEnter() {
    // Copies: acting closes the prompt and its fields.
    std::vector<std::string> texts;
    // The texts are copied before any action runs, because that action may destroy this prompt.
    for (ui::CInputControlGump* f : fields()) texts.push_back(f->text());
    switch (kind_) {
    case PromptKind::Play:
        // Each kind acts only when it has exactly its expected number of fields; otherwise Enter
        // does nothing.
        if (texts.size() == 1) screens_.playWithPassword(texts[0]);
        break;
    case PromptKind::Delete:
        if (texts.size() == 1) screens_.deleteWithPassword(texts[0]);
        break;
    case PromptKind::ChangePassword:
        // Checking that the new password matches the verify text is left to changePasswordWith.
        if (texts.size() == 3) screens_.changePasswordWith(texts[0], texts[1], texts[2]);
        break;
    }
}

void CLoginPromptGump::OnEscape() { screens_.promptCancelled(); }

void CLoginPromptGump::OnKey(int code) {
    // Keys other than Tab, Enter and Escape are ignored here.
    if (code == ui::kKeyTab) OnTab();
    else if (code == ui::kKeyEnter) OnEnter();
    else if (code == ui::kKeyEscape) OnEscape();
}

}  // namespace ks::screens
