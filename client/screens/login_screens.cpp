/*
 * Implements CLoginScreens, which runs the screens between start-up and the world. It keeps each
 * screen and the open prompt as a gump id, resets each id when it destroys that screen, and
 * disables a screen while a message, waiting window or prompt sits over it. It turns the character
 * slots into packed selection rows, with a per-slot password record that decides whether Play asks
 * for a password. Button actions end in LoginRequests calls. Messages, waiting windows, settings,
 * programs and creation hand-offs go through the hooks, and any hook left empty is skipped.
 */
#include "screens/login_screens.h"

#include <algorithm>

#include "screens/account_screen.h"
#include "screens/login_prompts.h"
#include "screens/main_menu.h"
#include "screens/selection_screen.h"
#include "platform/debug.h"

namespace ks::screens {

namespace {
// Caption of the error box used when no message hook is set.
constexpr const char* kMessageCaption = "Elvara Online";
// The media path is cut to this many characters before a file name is added.
constexpr size_t kMediaPathChars = 200;
constexpr const char* kSetupProgram = "welcome";
constexpr const char* kDocumentation = "Documentation/index.html";

// Keeps at most max characters; shorter strings come back whole, so cut("abc", 2) gives "ab".
std::string cut(std::string_view s, size_t max) { return std::string(s.substr(0, std::min(s.size(), max))); }

// Adds a slash only when one is needed. "media" with "x" gives "media/x", "media/" gives the same,
// and an empty dir gives just "x".
std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}
}  // namespace

CLoginScreens::CLoginScreens(ui::CGumpManager& gumps, ks::Settings& settings, LoginRequests& requests,
                             LoginScreenHooks hooks, ScreenMessages messages)
    : gumps_(gumps),
      settings_(settings),
      requests_(requests),
      hooks_(std::move(hooks)),
      messages_(std::move(messages)) {}

CLoginScreens::~CLoginScreens() = default;

// ---- the screens by id ----------------------------------------------------------

ui::GumpId CLoginScreens::idOf(LoginScreen screen) const {
    // Screens that are not kept here map to kNoGump.
    switch (screen) {
    case LoginScreen::MainMenu: return mainMenu_;
    case LoginScreen::Account: return account_;
    case LoginScreen::Selection: return selection_;
    default: return ui::kNoGump;
    }
}

// An id that finds no gump is ignored, so callers can pass ids of screens that are not open.
void CLoginScreens::setEnabled(ui::GumpId id, bool on) {
    if (ui::CGump* g = gumps_.find(id)) {
        g->enabled = on;
        g->invalidate();
    }
}

// Resetting the id keeps later lookups from using a destroyed screen's id.
void CLoginScreens::destroy(ui::GumpId& id) {
    gumps_.destroy(id);
    id = ui::kNoGump;
}

// With a show hook, the message window re-enables the owner and handles a fatal exit when
// confirmed. Without one, the error box, if any, shows the text, the owner is enabled again at
// once and a fatal message quits with exit code 1.
void CLoginScreens::message(std::string_view text, ui::GumpId owner, bool fatal) {
    setEnabled(owner, false);
    if (messages_.show) {
        messages_.show(text, owner, fatal);
        return;
    }
    if (gumps_.services().errorBox) gumps_.services().errorBox(std::string(text), kMessageCaption);
    setEnabled(owner, true);
    if (fatal && hooks_.quit) hooks_.quit(1);
}

void CLoginScreens::showMessage(const LoginMessage& m) {
    ui::GumpId owner = idOf(m.over);
    // When the named screen is not open, the main menu is shown and owns the message.
    if (!gumps_.find(owner)) {
        // Nothing of the login is on the screen (an automatic login failed): the main menu comes up under it.
        showMainMenu();
        owner = mainMenu_;
    }
    // A refusal while the creation screens stand in for the selection screen
    // leaves it put away: confirming the message must not bring it back.
    if (owner == selection_ && creating_) owner = ui::kNoGump;
    // Any message whose after is not Continue is fatal.
    message(m.text, owner, m.after != AfterMessage::Continue);
}

// ---- LoginScreens ---------------------------------------------------------------

void CLoginScreens::openWaiting(std::string_view text, LoginScreen owner) {
    // Any earlier waiting window is closed first, so at most one is tracked. The owner is disabled
    // even when no waiting hook exists.
    closeWaiting();
    waitingOwner_ = idOf(owner);
    setEnabled(waitingOwner_, false);
    if (messages_.openWaiting) waiting_ = messages_.openWaiting(text, waitingOwner_);
}

// Re-enables the screen that openWaiting disabled, then forgets it, so a second call only
// re-enables kNoGump.
void CLoginScreens::closeWaiting() {
    if (waiting_ != ui::kNoGump && messages_.closeWaiting) messages_.closeWaiting(waiting_);
    waiting_ = ui::kNoGump;
    setEnabled(waitingOwner_, true);
    waitingOwner_ = ui::kNoGump;
}

bool CLoginScreens::hasSelectionScreen() const { return gumps_.find(selection_) != nullptr; }

// Rows are packed and passwords are kept by slot. With names in slots 0 and 2, row 0 is (name, 0)
// and row 1 is (name, 2); empty slots get empty passwords. The selection is clamped to the filled
// rows, or to 0 when there are none.
void CLoginScreens::fillRows(const CharacterSlots& slots) {
    rows_ = {};
    int row = 0;
    for (int slot = 0; slot < int(kCharacterSlots); ++slot) {
        passwords_[size_t(slot)] = slots[size_t(slot)].name.empty() ? std::string() : slots[size_t(slot)].password;
        if (!slots[size_t(slot)].name.empty()) rows_[size_t(row++)] = {slots[size_t(slot)].name, slot};
    }
    selected_ = std::clamp(selected_, 0, std::max(rowCount() - 1, 0));
}

void CLoginScreens::showCharacterList(const CharacterSlots& slots) {
    destroySelectionScreen();
    // The selection starts from the saved default row and is then clamped by fillRows.
    selected_ = settings_.defaultChar;
    fillRows(slots);
    setEnabled(account_, false);
    setEnabled(mainMenu_, false);
    // The account screen stays (disabled) behind the list but is not seen round
    // its edges; the main menu's picture is the backdrop again.
    if (ui::CGump* a = gumps_.find(account_)) a->visible = false;
    if (ui::CGump* menu = gumps_.find(mainMenu_)) menu->visible = true;
    selection_ = CSelectionScreenGump::open(gumps_, *this)->id();
    // With automatic login on, the selected character is played as soon as the list appears.
    if (settings_.autoLogIn) play();
}

void CLoginScreens::updateCharacterList(const CharacterSlots& slots) {
    fillRows(slots);
    if (auto* s = dynamic_cast<CSelectionScreenGump*>(gumps_.find(selection_))) s->refreshRows();
    // Re-enables the selection screen after a list update.
    setEnabled(selection_, true);
}

// Later rows shift up one and the last row is cleared, keeping the rows packed. Removing slot 2
// from (a,0),(c,2),(d,3) leaves (a,0),(d,3),empty. An unknown slot changes nothing.
void CLoginScreens::removeRowOfSlot(int slot) {
    auto it = std::find_if(rows_.begin(), rows_.end(), [slot](const SelectionRow& r) { return r.slot == slot; });
    if (it == rows_.end()) return;
    std::move(it + 1, rows_.end(), it);
    rows_.back() = {};
    if (slot >= 0 && slot < int(kCharacterSlots)) passwords_[size_t(slot)].clear();
    selected_ = std::clamp(selected_, 0, std::max(rowCount() - 1, 0));
    if (auto* s = dynamic_cast<CSelectionScreenGump*>(gumps_.find(selection_))) s->refreshRows();
}

void CLoginScreens::destroySelectionScreen() {
    // The prompt goes before the selection screen it sits over.
    destroy(prompt_);
    destroy(selection_);
}

// The account screen is always destroyed. An existing main menu is reused: enabled, shown and
// raised. Otherwise a new one is opened.
void CLoginScreens::showMainMenu() {
    destroy(account_);
    if (ui::CGump* menu = gumps_.find(mainMenu_)) {
        menu->enabled = true;
        menu->visible = true;
        gumps_.BringToFront(menu);
        menu->invalidate();
        return;
    }
    mainMenu_ = CMainMenuGump::open(gumps_, *this)->id();
    plat::debugOutput("main menu shown");
}

void CLoginScreens::closeScreens() {
    // Cleared before the hook, so creation's screens are not treated as standing in for the
    // selection screen.
    creating_ = false;
    if (hooks_.closeCreation) hooks_.closeCreation();
    closeWaiting();
    destroySelectionScreen();
    destroy(account_);
    destroy(mainMenu_);
}

// ---- main menu ---------------------------------------------------------------------

void CLoginScreens::replayIntro() {
    // The menu is destroyed so that showMainMenu builds a new one after the intro.
    destroy(mainMenu_);
    if (hooks_.replayIntro) hooks_.replayIntro();
    showMainMenu();
}

void CLoginScreens::openBrowser(const std::string& target) {
    // Full screen is left first so the browser can be seen.
    if (hooks_.leaveFullScreen) hooks_.leaveFullScreen();
    // A missing hook and a failed start both give the same message.
    if (!hooks_.openBrowser || !hooks_.openBrowser(target)) message(login_text::kNoBrowser, mainMenu_);
}

void CLoginScreens::openDocumentation() {
    std::string media = hooks_.mediaPath ? cut(hooks_.mediaPath(), kMediaPathChars) : std::string();
    // Without the installation media there is nothing to open.
    if (media.empty()) return;
    openBrowser(joinPath(media, kDocumentation));
}

void CLoginScreens::openAccountSite() { openBrowser(login_text::kAccountSite); }

// Connects only when not already connected. The redraw hook presents the waiting window before the
// blocking connect. closeWaiting re-enables the menu, so a failure leaves it usable once the
// message is confirmed.
void CLoginScreens::connect() {
    if (!requests_.connected()) {
        setEnabled(mainMenu_, false);
        openWaiting(login_text::kConnecting, LoginScreen::MainMenu);
        if (hooks_.redraw) hooks_.redraw();
        bool ok = requests_.connect();
        closeWaiting();
        if (!ok) {
            message(ks::login_text::kCouldNotConnect, mainMenu_);
            return;
        }
    }
    // The menu is disabled again, since closeWaiting re-enabled it.
    setEnabled(mainMenu_, false);
    showAccountScreen();
    // The account screen covers the whole screen: the menu under it need not be drawn.
    if (ui::CGump* menu = gumps_.find(mainMenu_)) menu->visible = false;
}

void CLoginScreens::runSetup() {
    // Without a media path, the user is told so, unlike openDocumentation, which does nothing.
    std::string media = hooks_.mediaPath ? cut(hooks_.mediaPath(), kMediaPathChars) : std::string();
    if (media.empty()) {
        message(login_text::kNoMediaPath, mainMenu_);
        return;
    }
    // The setup program gets its own name as the first argument, then "splash".
    std::vector<std::string> args{kSetupProgram, "splash"};
    if (!hooks_.startProgram || !hooks_.startProgram(joinPath(media, kSetupProgram), args))
        message(login_text::kNoSetup, mainMenu_);
}

void CLoginScreens::quit() {
    // A normal quit exits with code 0; fatal messages use 1.
    if (hooks_.quit) hooks_.quit(0);
}

// ---- account screen ------------------------------------------------------------------

void CLoginScreens::showAccountScreen() {
    // Any old account screen is replaced. Both fields are cut to kLoginFieldLimit (29), and the
    // password is filled in only when remembering is on.
    destroy(account_);
    bool remember = settings_.rememberAcctPW;
    std::string password = remember ? cut(settings_.acctPassword, kLoginFieldLimit) : std::string();
    account_ =
        CAccountScreenGump::open(gumps_, *this, cut(settings_.acctID, kLoginFieldLimit), password, remember)->id();
}

// The request goes out before the settings are saved. When remembering is off, the stored password
// becomes empty and is written as empty. The account screen stays disabled until something else
// enables it.
void CLoginScreens::accountOk(const std::string& account, const std::string& password, bool remember) {
    settings_.acctLastName.clear();
    requests_.accountLogin(account, password, requests_.nextLoginKey());
    settings_.acctID = account;
    settings_.rememberAcctPW = remember;
    settings_.acctPassword = remember ? password : std::string();
    if (hooks_.writeSetting) {
        hooks_.writeSetting("AcctID", account);
        hooks_.writeSetting("RememberAcctPW", remember ? "yes" : "no");
    }
    if (hooks_.writeAccountPassword) hooks_.writeAccountPassword(settings_.acctPassword);
    setEnabled(account_, false);
}

void CLoginScreens::accountBack() { showMainMenu(); }

// ---- selection screen ---------------------------------------------------------------

int CLoginScreens::rowCount() const {
    return int(std::count_if(rows_.begin(), rows_.end(), [](const SelectionRow& r) { return !r.name.empty(); }));
}

// Out-of-range or unchanged rows are ignored. An empty row inside range can still be selected, and
// then selectedName() returns null.
void CLoginScreens::selectRow(int row) {
    if (row < 0 || row >= int(kCharacterSlots) || row == selected_) return;
    selected_ = row;
    if (auto* s = dynamic_cast<CSelectionScreenGump*>(gumps_.find(selection_))) s->refreshRows();
}

// Slots outside 0..kCharacterSlots-1 are not marked.
std::array<bool, kCharacterSlots> CLoginScreens::usedSlots() const {
    std::array<bool, kCharacterSlots> used{};
    for (const SelectionRow& r : rows_)
        if (!r.name.empty() && r.slot >= 0 && r.slot < int(kCharacterSlots)) used[size_t(r.slot)] = true;
    return used;
}

// Returns null for an out-of-range or empty selected row.
const SelectionRow* CLoginScreens::selectedName() const {
    if (selected_ < 0 || selected_ >= int(kCharacterSlots)) return nullptr;
    const SelectionRow& r = rows_[size_t(selected_)];
    return r.name.empty() ? nullptr : &r;
}

void CLoginScreens::playRow(const SelectionRow& row, const std::string& password) {
    if (hooks_.writeSetting) {
        hooks_.writeSetting("PlayerName", row.name);
        // DefaultChar stores the row index, not the slot, matching how showCharacterList reads it
        // back.
        hooks_.writeSetting("DefaultChar", std::to_string(selected_));
    }
    settings_.playerName = row.name;
    settings_.defaultChar = selected_;
    SelectionRow chosen = row;  // the prompt that may hold it goes first
    destroy(prompt_);
    requests_.play(chosen.name, password, chosen.slot);
}

void CLoginScreens::play() {
    const SelectionRow* row = selectedName();
    if (!row) {
        message(ks::login_text::kNoCharacter, selection_);
        return;
    }
    // A stored password for the slot means a Play prompt opens first; otherwise play starts at
    // once with an empty password.
    if (!passwords_[size_t(row->slot)].empty()) {
        destroy(prompt_);
        setEnabled(selection_, false);
        prompt_ = CLoginPromptGump::open(gumps_, *this, PromptKind::Play, row->name)->id();
        return;
    }
    playRow(*row, std::string());
}

void CLoginScreens::playWithPassword(const std::string& password) {
    // If no row is selected any more, nothing happens.
    if (const SelectionRow* row = selectedName()) playRow(*row, password);
}

void CLoginScreens::deleteCharacter() {
    const SelectionRow* row = selectedName();
    if (!row) {
        message(login_text::kNoCharacterToDelete, selection_);
        return;
    }
    destroy(prompt_);
    setEnabled(selection_, false);
    // Deleting always asks for the password.
    prompt_ = CLoginPromptGump::open(gumps_, *this, PromptKind::Delete, row->name)->id();
}

void CLoginScreens::deleteWithPassword(const std::string& password) {
    // The row is read before the prompt goes. With no row, the selection screen is only
    // re-enabled.
    const SelectionRow* row = selectedName();
    destroy(prompt_);
    if (row) requests_.remove(password, row->slot);
    else setEnabled(selection_, true);
}

void CLoginScreens::changePassword() {
    const SelectionRow* row = selectedName();
    if (!row) {
        message(login_text::kNoCharacterForPassword, selection_);
        return;
    }
    destroy(prompt_);
    setEnabled(selection_, false);
    prompt_ = CLoginPromptGump::open(gumps_, *this, PromptKind::ChangePassword, row->name)->id();
}

void CLoginScreens::changePasswordWith(const std::string& oldPassword, const std::string& newPassword,
                                       const std::string& verify) {
    // On a mismatch the prompt stays open under the message, and the user can retype.
    if (newPassword != verify) {
        message(login_text::kPasswordsDiffer, prompt_);
        return;
    }
    const SelectionRow* row = selectedName();
    destroy(prompt_);
    if (row) requests_.changePassword(oldPassword, newPassword, row->slot);
    else setEnabled(selection_, true);
}

void CLoginScreens::promptCancelled() {
    destroy(prompt_);
    setEnabled(selection_, true);
    // Focus goes back to the selection screen so its keys work again.
    gumps_.SetFocus(gumps_.find(selection_));
}

void CLoginScreens::selectionBack() { requests_.leave(); }

void CLoginScreens::newCharacter() {
    // A full list refuses a new character with a message.
    if (rowCount() >= int(kCharacterSlots)) {
        message(login_text::kFiveCharacters, selection_);
        return;
    }
    // Without a creation hook the button does nothing, and the selection screen stays enabled.
    if (!hooks_.startCreation) return;
    setEnabled(selection_, false);
    // The creation screens take its place; it would show round their edges.
    if (ui::CGump* s = gumps_.find(selection_)) s->visible = false;
    creating_ = true;
    hooks_.startCreation();
}

void CLoginScreens::creationBack() {
    creating_ = false;
    // The selection screen is made anew if it was destroyed while creation was up, then shown,
    // enabled, raised and focused.
    if (!gumps_.find(selection_)) selection_ = CSelectionScreenGump::open(gumps_, *this)->id();
    if (ui::CGump* s = gumps_.find(selection_)) s->visible = true;
    setEnabled(selection_, true);
    gumps_.BringToFront(gumps_.find(selection_));
    gumps_.SetFocus(gumps_.find(selection_));
}

}  // namespace ks::screens
