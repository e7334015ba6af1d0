/*
 * Builds the account screen from its picture, two text fields, a remember box and two buttons. The
 * controls are kept as ids and looked up through the gump manager each time, so a getter returns
 * null once its control is gone. OK and Enter pass the name, password and box state to the login
 * screens, and Back and Escape step back. Tab swaps focus between the two fields. Update
 * highlights whichever field holds focus, and does the work only when focus has changed.
 */
#include "screens/account_screen.h"

#include "screens/login_screens.h"
#include "screens/screen_parts.h"

namespace ks::screens {

namespace {
constexpr int kFieldFont = 1;
// Each field's art, then its hover, highlighted (focused) and disabled arts.
struct FieldArts {
    int x, y, art, hover, highlighted, disabled;
};
constexpr FieldArts kNameField{219, 138, 1055, 1041, 1056, 1042};
constexpr FieldArts kPasswordField{217, 173, 1057, 1043, 1058, 1044};

// Makes a text field limited to kLoginFieldLimit characters, with the field's base and disabled
// arts, then adds its hover and highlighted arts.
ui::CInputControlGump* makeField(ui::CGumpManager& gumps, ui::CGump* parent, const FieldArts& a) {
    auto* f = gumps.create<ui::CInputControlGump>(parent, gumps.services(), a.x, a.y, a.art, a.disabled,
                                                  ui::CInputControlGump::Text, kLoginFieldLimit, kFieldFont,
                                                  kScreenHue, true, false);
    f->setExtraArts(0, a.hover, a.highlighted);
    return f;
}
}  // namespace

CAccountScreenGump::CAccountScreenGump(CLoginScreens& screens)
    : CGump(0, 0, 0, ui::kScreenWidth, ui::kScreenHeight), screens_(screens) {
    name = "account screen";
}

CAccountScreenGump* CAccountScreenGump::open(ui::CGumpManager& gumps, CLoginScreens& screens,
                                             const std::string& account, const std::string& password,
                                             bool remember) {
    auto* g = gumps.create<CAccountScreenGump>(nullptr, screens);
    renderPicture(gumps.services(), *g, {kArt});
    ui::CInputControlGump* name = makeField(gumps, g, kNameField);
    name->setText(account);
    ui::CInputControlGump* pw = makeField(gumps, g, kPasswordField);
    pw->setPassword(true);
    pw->setText(password);
    auto* box = gumps.create<ui::CToggleControlGump>(g, gumps.services(), 261, 212, 1051, 1053, kFieldFont,
                                                     kScreenHue, "", remember);
    box->setHoverArts(1052, 1054);
    // Only ids are kept, and the getters look the controls up again on every call.
    g->name_ = name->id(), g->password_ = pw->id(), g->remember_ = box->id();
    addButton(gumps, g, 371, 222, 1048, 1049, 1050, [g](ui::CGump*, ui::CButtonGump&) { g->OnEnter(); });
    addButton(gumps, g, 161, 222, 1045, 1046, 1047, [g](ui::CGump*, ui::CButtonGump&) { g->OnEscape(); });
    // Update runs after the focus is set, so the name field starts out highlighted.
    gumps.SetFocus(name);
    g->Update();
    return g;
}

ui::CInputControlGump* CAccountScreenGump::nameField() const {
    // Returns null when the screen has no manager or the id no longer names a gump.
    return manager() ? static_cast<ui::CInputControlGump*>(manager()->find(name_)) : nullptr;
}
ui::CInputControlGump* CAccountScreenGump::passwordField() const {
    return manager() ? static_cast<ui::CInputControlGump*>(manager()->find(password_)) : nullptr;
}
ui::CToggleControlGump* CAccountScreenGump::rememberBox() const {
    return manager() ? static_cast<ui::CToggleControlGump*>(manager()->find(remember_)) : nullptr;
}

void CAccountScreenGump::OnTab() {
    ui::CInputControlGump* name = nameField();
    ui::CInputControlGump* pw = passwordField();
    if (!name || !pw) return;
    // Focus moves to the password field only from the name field. From anywhere else, including
    // the screen itself, it moves to the name field.
    manager()->SetFocus(manager()->focused() == name ? pw : name);
    Update();
}

void CAccountScreenGump::OnEnter() {
    ui::CInputControlGump* name = nameField();
    ui::CInputControlGump* pw = passwordField();
    ui::CToggleControlGump* box = rememberBox();
    // Nothing is sent unless all three controls still exist.
    if (!name || !pw || !box) return;
    screens_.accountOk(name->text(), pw->text(), box->checked());
}

void CAccountScreenGump::OnEscape() { screens_.accountBack(); }

// With the screen itself focused (a field lost the keyboard), its keys still work.
void CAccountScreenGump::OnKey(int code) {
    if (code == ui::kKeyTab) OnTab();
    else if (code == ui::kKeyEnter) OnEnter();
    else if (code == ui::kKeyEscape) OnEscape();
}

void CAccountScreenGump::Update() {
    if (!manager()) return;
    ui::GumpId focus = manager()->focused() ? manager()->focused()->id() : ui::kNoGump;
    // Repeated calls with the focus unchanged return here without touching the fields.
    if (focus == shownFocus_) return;
    shownFocus_ = focus;
    for (ui::CInputControlGump* f : {nameField(), passwordField()})
        if (f) f->setHighlighted(f->id() == focus);
}

}  // namespace ks::screens
