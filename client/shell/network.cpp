#include "shell/network.h"

#include "config/settings_file.h"

namespace ks {

ClientNetwork::ClientNetwork(ClientApp& app, CGameState& state, plat::Backend& backend, CNetInfo info)
    : app_(app),
      state_(state),
      backend_(backend),
      info_(info),
      session_(info_, dispatcher_, state.settings.editServer.set),
      login_(session_, state.settings, *this, backend.clock()) {}

ClientNetwork::~ClientNetwork() {
    if (ClientWorld* w = app_.worldIfAny()) w->setLogin(nullptr);
}

void ClientNetwork::start() {
    app_.world().registerHandlers(dispatcher_);
    app_.world().setLogin(&login_);
    if (state_.settings.autoLogIn && !state_.settings.acctID.empty()) login_.startAutoLogin();
}

void ClientNetwork::poll() {
    info_.quiet = state_.quiet;
    session_.poll();
}

void ClientNetwork::writeSetting(std::string_view key, std::string_view value) {
    ks::writeSetting(state_.installDir, key, value);
}

void ClientNetwork::showMessage(const LoginMessage& message) {
    // The one system box ("Access Denied!") waits for its OK; everything else
    // is a message window over its screen while the main loop runs on.
    if (message.systemBox || message.after == AfterMessage::ExitSuccess) {
        backend_.dialogs().messageBox(message.text, message.systemBox ? message.caption : kGameTitle,
                                      plat::BoxIcon::Information);
        if (message.after == AfterMessage::ExitFailure) app_.quit(1);
        if (message.after == AfterMessage::ExitSuccess) app_.quit(0);
        return;
    }
    ui::GumpId over = screenWindow ? screenWindow(message.over) : ui::kNoGump;
    if (ui::CGump* screen = app_.gumps().find(over)) screen->enabled = false;
    app_.showMessageWindow(message.text, over, message.after == AfterMessage::ExitFailure);
}

}  // namespace ks
