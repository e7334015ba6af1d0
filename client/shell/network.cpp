#include "shell/network.h"

#include "config/settings_file.h"
#include "platform/install_store.h"
#include "platform/process.h"

namespace ks {

ClientNetwork::ClientNetwork(ClientApp& app, CGameState& state, plat::Backend& backend, CNetInfo info)
    : app_(app),
      state_(state),
      backend_(backend),
      info_(info),
      session_(info_, dispatcher_, state.settings.editServer.set),
      login_(session_, state.settings, *this, backend.clock()),
      requests_(login_, session_) {}

ClientNetwork::~ClientNetwork() {
    login_.setScreens(nullptr);
    if (ClientWorld* w = app_.worldIfAny()) w->setLogin(nullptr);
}

void ClientNetwork::makeScreens() {
    screens::LoginScreenHooks hooks;
    hooks.replayIntro = [this] { app_.replayIntro(); };
    hooks.leaveFullScreen = [this] { app_.leaveFullScreen(); };
    hooks.openBrowser = [](const std::string& target) { return plat::openWithDesktop(target); };
    hooks.mediaPath = [] {
        plat::InstallStore store(plat::InstallStore::defaultPath());
        return store.read(plat::kInstallKey, "InstCDPath").value_or(std::string());
    };
    hooks.startProgram = [](const std::string& program, const std::vector<std::string>& args) {
        return plat::startProcess(program, args);
    };
    hooks.quit = [this](int code) { app_.quit(code); };
    hooks.redraw = [this] { app_.redrawNow(); };
    hooks.writeSetting = [this](std::string_view key, std::string_view value) { writeSetting(key, value); };
    hooks.writeAccountPassword = [this](std::string_view password) {
        ks::writeSecretSetting(state_.installDir, "AcctPassword", password);
    };
    screens::ScreenMessages messages;
    // Until the in-game message windows exist every login message is a box.
    messages.show = [this](std::string_view text, ui::GumpId owner, bool fatal) {
        backend_.dialogs().messageBox(std::string(text), kGameTitle, plat::BoxIcon::Information);
        if (ui::CGump* g = app_.gumps().find(owner)) g->enabled = true, g->invalidate();
        if (fatal) app_.quit(1);
    };
    screens_ = std::make_unique<screens::CLoginScreens>(app_.gumps(), state_.settings, requests_, std::move(hooks),
                                                        std::move(messages));
    login_.setScreens(screens_.get());
}

void ClientNetwork::start() {
    app_.world().registerHandlers(dispatcher_);
    app_.world().setLogin(&login_);
    makeScreens();
    // The play command fills the account and plays at once; otherwise the player starts at the main menu.
    if (state_.settings.autoLogIn && !state_.settings.acctID.empty())
        login_.startAutoLogin();
    else
        screens_->showMainMenu();
}

void ClientNetwork::poll() {
    info_.quiet = state_.quiet;
    session_.poll();
}

void ClientNetwork::writeSetting(std::string_view key, std::string_view value) {
    ks::writeSetting(state_.installDir, key, value);
}

void ClientNetwork::showMessage(const LoginMessage& message) {
    if (screens_ && !message.systemBox) {
        screens_->showMessage(message);
        return;
    }
    backend_.dialogs().messageBox(message.text, message.systemBox ? message.caption : kGameTitle,
                                  plat::BoxIcon::Information);
    if (message.after == AfterMessage::ExitFailure) app_.quit(1);
    if (message.after == AfterMessage::ExitSuccess) app_.quit(0);
}

}  // namespace ks
