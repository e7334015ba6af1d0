#pragma once
// The client's connection to the servers as the shell sees it: the session,
// the message dispatcher and the login sequence, with the shell's side of the
// login (title, in-world flag, settings, messages).

#include <functional>
#include <random>

#include "net/connection.h"
#include "net/dispatcher.h"
#include "net/login.h"
#include "net/session.h"
#include "screens/login_requests.h"
#include "screens/creation_screens.h"
#include "screens/login_screens.h"
#include "shell/client_app.h"
#include "shell/game_state.h"
#include "shell/version_wiring.h"

namespace ks {

class ClientNetwork final : public ShellConnection, public LoginHost {
public:
    ClientNetwork(ClientApp& app, CGameState& state, plat::Backend& backend, CNetInfo info = CNetInfo());
    ~ClientNetwork() override;

    // Shows the main menu, or starts the automatic login when the settings ask
    // for it (the main menu comes up when that fails).
    void start();

    void poll() override;
    void send(const CMessage& message) override { session_.send(message); }
    void close() override { session_.connection().closeSocket(); }
    std::optional<plat::IoWait> ioWait() const override { return session_.connection().ioWait(); }
    bool isOpen() override { return session_.connection().hasSocket(); }

    CDispatcher& dispatcher() { return dispatcher_; }
    CNetSession& session() { return session_; }
    CLogin& login() { return login_; }
    // The data version exchange (after start).
    VersionWiring* versions() { return versions_.get(); }
    screens::CLoginScreens* screens() { return screens_.get(); }
    // Lets go of the login and creation screens while the window manager still lives.
    void closeWindows();

    // LoginHost
    void setTitle(std::string_view text) override { app_.setTitle(std::string(text)); }
    void clearInWorld() override { state_.inWorld = false; }
    void writeSetting(std::string_view key, std::string_view value) override;
    void showMessage(const LoginMessage& message) override;
    void seedRandom(uint32_t seed) override { random_.seed(seed); }
    uint32_t random() override { return random_(); }

private:
    void makeScreens();

    ClientApp& app_;
    CGameState& state_;
    plat::Backend& backend_;
    CNetInfo info_;
    CDispatcher dispatcher_;
    CNetSession session_;
    CLogin login_;
    screens::CLoginRequests requests_;
    std::unique_ptr<screens::CLoginScreens> screens_;
    std::unique_ptr<screens::CCharacterCreation> creation_;
    std::unique_ptr<VersionWiring> versions_;
    std::mt19937 random_;
};

}  // namespace ks
