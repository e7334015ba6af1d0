#pragma once
// The login sequence: choosing and connecting to a login server, the account
// login, the relay to a game server, the character list and the requests made
// from it (play, create, delete, change password, leave), with every failure
// text. The login screens drive it through CLogin's request operations; what
// the sequence needs from the rest of the client goes through LoginHost (the
// shell) and LoginScreens (the screens, optional).
//
// Wiring, once at start-up:
//   CNetInfo info;                 // local address, connection seed, quiet flag
//   CDispatcher dispatcher;        // world and other handlers register here
//   CNetSession net(info, dispatcher, settings.editServer.set);
//   CLogin login(net, settings, host, clock);
//   if (settings.autoLogIn && !settings.acctID.empty()) login.startAutoLogin();
// Every main-loop pass: net.poll(). The world entry handler calls
// login.enteredWorld(). While in world the shell sends
// net.send(buildKeepAlive()) every 361 game ticks.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "net/builders.h"
#include "net/session.h"
#include "platform/clock.h"

namespace ks {

enum class LoginScreen { None, MainMenu, Account, Selection, Creation };

// What happens once the player has confirmed a message.
enum class AfterMessage { Continue, ExitFailure /* exit code 1 */, ExitSuccess /* exit code 0 */ };

struct LoginMessage {
    std::string text;
    LoginScreen over = LoginScreen::None;  // the screen the message window is shown over
    AfterMessage after = AfterMessage::Continue;
    bool systemBox = false;  // a system message box with `caption` instead of an in-game window
    std::string caption;
};

// Implemented by the shell.
class LoginHost {
public:
    virtual ~LoginHost() = default;
    virtual void setTitle(std::string_view text) = 0;  // "Elvara Online - " + text
    virtual void clearInWorld() = 0;
    virtual void writeSetting(std::string_view key, std::string_view value) = 0;
    virtual void showMessage(const LoginMessage& message) = 0;
    virtual void seedRandom(uint32_t seed) = 0;
    virtual uint32_t random() = 0;
};


struct CharacterSlot {
    std::string name;      // empty: a free slot
    std::string password;
};
using CharacterSlots = std::array<CharacterSlot, kCharacterSlots>;

// Implemented by the login screens; every operation has a harmless default so
// the sequence also runs without screens (automatic login).
class LoginScreens {
public:
    virtual ~LoginScreens() = default;
    virtual void openWaiting(std::string_view text, LoginScreen owner) {}
    virtual void closeWaiting() {}
    virtual bool hasSelectionScreen() const { return false; }
    // A character list arrived: destroy any previous selection screen, disable
    // the account screen and show a new selection screen with these slots.
    virtual void showCharacterList(const CharacterSlots& slots) {}
    // The list changed after a delete or a password change: refill the screen and enable it.
    virtual void updateCharacterList(const CharacterSlots& slots) {}
    // The character of this slot no longer exists: remove its row.
    virtual void removeRowOfSlot(int slot) {}
    virtual void destroySelectionScreen() {}
    virtual void showMainMenu() {}
    // The world was entered: every login screen goes.
    virtual void closeScreens() {}
};

struct LoginTarget {
    uint32_t ip = 0;
    uint16_t port = 0;
};

// The texts of the sequence.
namespace login_text {
inline constexpr const char* kVerifying = "Verifying Account... ";
inline constexpr const char* kEntering = "Entering Arvenor... ";
inline constexpr const char* kCreating = "Creating character... ";
inline constexpr const char* kDeleting = "Deleting character... ";
inline constexpr const char* kChangingPassword = "Changing password... ";
inline constexpr const char* kConnectingTitle = "Connecting...";
inline constexpr const char* kCouldNotConnect =
    "Couldn't connect to Elvara Online.  Please try again in a few moments.";
inline constexpr const char* kNoCharacter = "No character to login with.";
inline constexpr const char* kGameServerDown =
    "The client could not attach to the game server. It must have been taken down, please wait a few minutes "
    "and try again.";
const char* accountLoginFailed(uint8_t reason);
const char* characterRequestFailed(uint8_t reason);
}  // namespace login_text

class CLogin {
public:
    CLogin(CNetSession& session, const ks::Settings& settings, LoginHost& host, plat::Clock& clock);
    ~CLogin();
    CLogin(const CLogin&) = delete;
    CLogin& operator=(const CLogin&) = delete;

    void setScreens(LoginScreens* screens) { screens_ = screens ? screens : &noScreens_; }

    // Connects to a login server (or the direct server); returns success.
    bool connectToLoginServer();
    // Sets the target of the next connection.
    void chooseTarget();

    void requestAccountLogin(std::string_view account, std::string_view password, uint8_t nextLoginKey);
    void requestPlay(std::string_view name, std::string_view password, int slot);
    // The slot is the lowest free one; it becomes the default character.
    void requestCreate(CreateCharacterChoices choices);
    void requestDelete(std::string_view password, int slot);
    void requestChangePassword(std::string_view oldPassword, std::string_view newPassword, int slot);
    void leaveCharacterList();

    // Start-up without screens: connects and logs in with AcctID and
    // AcctPassword; the character list then plays the DefaultChar row.
    bool startAutoLogin();

    // The world entry message arrived: closes the waiting window and deletes
    // the login connection the relay kept aside.
    void enteredWorld();

    uint8_t nextLoginKey() const { return nextLoginKey_; }
    int defaultCharacter() const { return defaultChar_; }
    const CharacterSlots& slots() const { return slots_; }
    // Towns and start locations by the server's index bytes ("" where none).
    const std::vector<std::string>& towns() const { return towns_; }
    const std::vector<std::string>& locations() const { return locations_; }
    const std::string& playerName() const { return playerName_; }
    const std::string& accountName() const { return accountName_; }
    LoginTarget target() const { return target_; }
    bool connectionAttempted() const { return attempted_; }
    int serverIndex() const { return serverIndex_; }

private:
    void registerHandlers();
    bool queryLocator(LoginTarget& out);
    void onConnectionError();
    void reconnectDirect();
    void autoPlay();

    void onAccountLoginFailed(ByteReader& r);
    void onRelay(ByteReader& r);
    void onCharacterList(ByteReader& r);
    void onCharacterListUpdate(ByteReader& r);
    void onCharacterRequestFailed(ByteReader& r);
    void onCharacterLoginFailed(ByteReader& r);

    CNetSession& session_;
    const ks::Settings& settings_;
    LoginHost& host_;
    plat::Clock& clock_;
    LoginScreens noScreens_;
    LoginScreens* screens_ = &noScreens_;

    LoginTarget target_;
    int serverIndex_ = 0;
    bool attempted_ = false;
    std::string accountName_;
    uint8_t nextLoginKey_ = 0;
    CharacterSlots slots_;
    std::vector<std::string> towns_;
    std::vector<std::string> locations_;
    std::string playerName_;
    std::string playerPassword_;
    int defaultChar_ = 0;
};

}  // namespace ks
