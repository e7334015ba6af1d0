#pragma once
// The screens between start-up and the world: the main menu, the account
// screen, the character selection screen and its prompts. CLoginScreens is
// what the login sequence calls (LoginScreens) and what the screens' buttons
// call; it keeps the screens by id and runs their actions against the
// sequence (LoginRequests). Message and waiting windows, programs started and
// settings written go through hooks the shell fills.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "net/login.h"
#include "ui/gump_manager.h"

namespace ks::screens {

// What the screens ask of the login sequence.
class LoginRequests {
public:
    virtual ~LoginRequests() = default;
    virtual bool connected() = 0;
    // Connects to a login server; true on success.
    virtual bool connect() = 0;
    virtual void accountLogin(std::string_view account, std::string_view password, uint8_t nextLoginKey) = 0;
    virtual uint8_t nextLoginKey() = 0;
    virtual void play(std::string_view name, std::string_view password, int slot) = 0;
    virtual void remove(std::string_view password, int slot) = 0;
    virtual void changePassword(std::string_view oldPassword, std::string_view newPassword, int slot) = 0;
    virtual void leave() = 0;
};

// Message and waiting windows. Each may be left empty: a message then goes to
// the error box and no waiting window is shown (its owner is still disabled).
struct ScreenMessages {
    // A message over owner; the owner is disabled until it is closed and
    // enabled again then. A fatal message ends the client once confirmed.
    std::function<void(std::string_view text, ui::GumpId owner, bool fatal)> show;
    // A waiting window over owner; returns its id.
    std::function<ui::GumpId(std::string_view text, ui::GumpId owner)> openWaiting;
    std::function<void(ui::GumpId waiting)> closeWaiting;
};

// What the screens need from the rest of the client. Every hook may be empty.
struct LoginScreenHooks {
    std::function<void()> replayIntro;
    std::function<void()> leaveFullScreen;
    // Opens a document or web address in the browser; false when none starts.
    std::function<bool(const std::string& target)> openBrowser;
    // The installation media's folder ("" when unknown).
    std::function<std::string()> mediaPath;
    // Starts a program with an argument vector (never through a shell).
    std::function<bool(const std::string& program, const std::vector<std::string>& args)> startProgram;
    std::function<void(int exitCode)> quit;
    // Presents the screen at once (before a blocking connect).
    std::function<void()> redraw;
    std::function<void(std::string_view key, std::string_view value)> writeSetting;
    // Stores the account password scrambled ("" forgets it).
    std::function<void(std::string_view password)> writeAccountPassword;
    // New character: the creation screens take over (the selection screen is
    // disabled and hidden until creationBack).
    std::function<void()> startCreation;
    // The login screens close (the world was entered): creation's screens go too.
    std::function<void()> closeCreation;
};

namespace login_text {
inline constexpr const char* kConnecting = "Connecting... ";
inline constexpr const char* kNoCharacterToDelete = "No character to delete.";
inline constexpr const char* kNoCharacterForPassword = "No character to change password on.";
inline constexpr const char* kPasswordsDiffer = "Passwords do not match!";
inline constexpr const char* kFiveCharacters = "You already have 5 characters.";
inline constexpr const char* kNoBrowser = "Web browser not found!";
inline constexpr const char* kNoMediaPath = "CD path not found!";
inline constexpr const char* kNoSetup =
    "Setup program not found.  Make sure you have your KS cd in the drive.";
inline constexpr const char* kAccountSite = "https://account.elvara.example/";
}  // namespace login_text

// The longest account name and every password.
constexpr int kLoginFieldLimit = 29;

// One row of the selection screen: a name and the slot it came from.
struct SelectionRow {
    std::string name;
    int slot = -1;
};

class CLoginScreens final : public ks::LoginScreens {
public:
    CLoginScreens(ui::CGumpManager& gumps, ks::Settings& settings, LoginRequests& requests, LoginScreenHooks hooks,
                  ScreenMessages messages = {});
    ~CLoginScreens() override;

    // --- LoginScreens --------------------------------------------------------
    void openWaiting(std::string_view text, LoginScreen owner) override;
    void closeWaiting() override;
    bool hasSelectionScreen() const override;
    void showCharacterList(const CharacterSlots& slots) override;
    void updateCharacterList(const CharacterSlots& slots) override;
    void removeRowOfSlot(int slot) override;
    void destroySelectionScreen() override;
    void showMainMenu() override;
    void closeScreens() override;

    // A message of the login sequence over the screen it names; without that
    // screen it goes over the main menu.
    void showMessage(const LoginMessage& message);

    // --- actions of the screens ------------------------------------------------
    void replayIntro();
    void openDocumentation();
    void openAccountSite();
    void connect();
    void runSetup();
    void quit();
    void showAccountScreen();
    void accountOk(const std::string& account, const std::string& password, bool remember);
    void accountBack();
    void play();
    void playWithPassword(const std::string& password);
    void deleteCharacter();
    void deleteWithPassword(const std::string& password);
    void changePassword();
    void changePasswordWith(const std::string& oldPassword, const std::string& newPassword,
                            const std::string& verify);
    void selectionBack();
    void newCharacter();
    // A prompt was cancelled: the selection screen takes input again.
    void promptCancelled();
    // Creation gave up: the selection screen is enabled again (or made anew).
    void creationBack();

    // --- state ---------------------------------------------------------------
    ui::GumpId mainMenu() const { return mainMenu_; }
    ui::GumpId accountScreen() const { return account_; }
    ui::GumpId selectionScreen() const { return selection_; }
    ui::GumpId prompt() const { return prompt_; }
    ui::GumpId waitingOwner() const { return waitingOwner_; }
    const std::array<SelectionRow, kCharacterSlots>& rows() const { return rows_; }
    int rowCount() const;
    int selectedRow() const { return selected_; }
    void selectRow(int row);
    // Slots held by the rows (a free slot is what creation uses).
    std::array<bool, kCharacterSlots> usedSlots() const;

private:
    ui::GumpId idOf(LoginScreen screen) const;
    void message(std::string_view text, ui::GumpId owner, bool fatal = false);
    void setEnabled(ui::GumpId id, bool on);
    void destroy(ui::GumpId& id);
    void fillRows(const CharacterSlots& slots);
    void openBrowser(const std::string& target);
    const SelectionRow* selectedName() const;
    void playRow(const SelectionRow& row, const std::string& password);

    ui::CGumpManager& gumps_;
    ks::Settings& settings_;
    LoginRequests& requests_;
    LoginScreenHooks hooks_;
    ScreenMessages messages_;
    ui::GumpId mainMenu_ = ui::kNoGump, account_ = ui::kNoGump, selection_ = ui::kNoGump, prompt_ = ui::kNoGump;
    ui::GumpId waiting_ = ui::kNoGump, waitingOwner_ = ui::kNoGump;
    std::array<SelectionRow, kCharacterSlots> rows_;
    std::array<std::string, kCharacterSlots> passwords_;  // by slot
    int selected_ = 0;
    bool creating_ = false;  // the creation screens are up in the selection screen's place
};

}  // namespace ks::screens
