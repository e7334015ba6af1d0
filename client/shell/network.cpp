/*
 * Wires the network session, the login sequence and the login and character-creation screens into
 * the shell. The constructor builds the session, the login and the request objects in declaration
 * order, and each one takes references to the members built before it. start() registers the world
 * and version handlers on the shared dispatcher, creates the screens, and then either begins the
 * automatic login or shows the main menu. The login reports back through the LoginHost methods.
 * The destructor and closeWindows() detach the screens from the login before those screens go
 * away.
 */
#include "shell/network.h"

#include "config/chardata.h"
#include "config/settings_file.h"
#include "platform/install_store.h"
#include "windows/message_gump.h"

namespace ks {

// The header declares info_ before dispatcher_, dispatcher_ before session_, session_ before
// login_ and login_ before requests_, so every member is fully built before it is handed to the
// next one's constructor.
ClientNetwork::ClientNetwork(ClientApp& app, CGameState& state, plat::Backend& backend, CNetInfo info)
    : app_(app),
      state_(state),
      backend_(backend),
      info_(info),
      session_(info_, dispatcher_, state.settings.editServer.set),
      login_(session_, state.settings, *this, backend.clock()),
      requests_(login_, session_) {}

// Both the login's screen pointer and the world's login pointer and bounds callback refer back
// into this object, so all of them are cleared before it goes.
ClientNetwork::~ClientNetwork() {
    login_.setScreens(nullptr);
    if (ClientWorld* w = app_.worldIfAny()) {
        w->setLogin(nullptr);
        w->mapBoundsGiven = nullptr;
    }
}

// The login is detached first so it keeps no pointer to screens being destroyed, and creation_
// goes before screens_ because the creation hooks call into screens_.
void ClientNetwork::closeWindows() {
    login_.setScreens(nullptr);
    creation_.reset();
    screens_.reset();
}

// Every hook captures this, so none may outlive this object. The startCreation and closeCreation
// hooks reach creation_ through its pointer, which is only set at the end of this method, so they
// work only once makeScreens has finished.
void ClientNetwork::makeScreens() {
    screens::LoginScreenHooks hooks;
    hooks.replayIntro = [this] { app_.replayIntro(); };
    hooks.leaveFullScreen = [this] { app_.leaveFullScreen(); };
    hooks.openBrowser = [this](const std::string& target) { return backend_.programs().openDocument(target); };
    // The install store is read afresh on every call, and an absent value gives an empty string.
    hooks.mediaPath = [] {
        plat::InstallStore store(plat::InstallStore::defaultPath());
        return store.read(plat::kInstallKey, "InstCDPath").value_or(std::string());
    };
    hooks.startProgram = [this](const std::string& program, const std::vector<std::string>& args) {
        return backend_.programs().start(program, args);
    };
    hooks.quit = [this](int code) { app_.quit(code); };
    hooks.redraw = [this] { app_.redrawNow(); };
    hooks.writeSetting = [this](std::string_view key, std::string_view value) { writeSetting(key, value); };
    hooks.writeAccountPassword = [this](std::string_view password) {
        ks::writeSecretSetting(state_.installDir, "AcctPassword", password);
    };
    hooks.startCreation = [this] { creation_->startCreation(); };
    hooks.closeCreation = [this] { creation_->destroyScreens(); };
    screens::ScreenMessages messages;
    messages.show = [this](std::string_view text, ui::GumpId owner, bool fatal) {
        app_.showMessageWindow(std::string(text), owner, fatal);
    };
    messages.openWaiting = [this](std::string_view text, ui::GumpId owner) {
        return windows::openWaiting(app_.gumps().services(), app_.gumps(), -1, -1, text, owner, false);
    };
    messages.closeWaiting = [this](ui::GumpId waiting) {
        if (ui::CGump* g = app_.gumps().find(waiting)) app_.gumps().destroy(g);
    };
    screens_ = std::make_unique<screens::CLoginScreens>(app_.gumps(), state_.settings, requests_, std::move(hooks),
                                                        std::move(messages));
    // The login talks to the screens through this pointer, so it is set as soon as the screens
    // exist.
    login_.setScreens(screens_.get());

    screens::CreationHooks creation;
    creation.context = [this] {
        return screens::creationContext(login_.towns(), login_.locations(), login_.slots(), app_.data().skills,
                                        app_.data().hues);
    };
    creation.showMessage = [this](std::string_view text, ui::GumpId over) {
        app_.showMessageWindow(std::string(text), over, false);
    };
    creation.showSelection = [this] { screens_->creationBack(); };
    creation.requestCreate = [this](const CreateCharacterChoices& choices) {
        // The chosen slot becomes the default character before the request goes out, so a later
        // takeCharacterColours reads this slot's colours.
        state_.settings.defaultChar = int(choices.slot);  // as written to ks.cfg
        login_.requestCreate(choices);
    };
    creation.writeSetting = [this](std::string_view key, std::string_view value) { writeSetting(key, value); };
    creation.resetChatColours = [this](int slot) {
        ChatColours& colours = state_.settings.chatColours;
        // Slots outside the colour arrays are ignored. For a valid slot, both of its hues become
        // zero and the whole table is written back.
        if (slot < 0 || size_t(slot) >= colours.speech.size()) return;
        colours.speech[size_t(slot)] = colours.emote[size_t(slot)] = 0;
        writeChatColours(state_.installDir, colours);
    };
    creation.savePassword = [this] { return state_.settings.savePassword; };
    creation_ = std::make_unique<screens::CCharacterCreation>(app_.gumps(), std::move(creation));
}

void ClientNetwork::start() {
    // The world's handlers and login pointer are registered before any message can arrive, and
    // versions_ is built before mapBoundsGiven is set because that callback dereferences it.
    app_.world().registerHandlers(dispatcher_);
    app_.world().setLogin(&login_);
    versions_ = std::make_unique<VersionWiring>(app_, state_, [this](const CMessage& m) { session_.send(m); });
    versions_->registerHandlers(dispatcher_);
    app_.world().mapBoundsGiven = [this](const uint16_t bounds[4]) { versions_->areaGiven(bounds); };
    // The screens have to exist before either branch runs, because the automatic login falls back
    // to the main menu when it fails.
    makeScreens();
    // The play command fills the account and plays at once; otherwise the player starts at the main menu.
    if (state_.settings.autoLogIn && !state_.settings.acctID.empty())
        login_.startAutoLogin();
    else
        screens_->showMainMenu();
}

void ClientNetwork::poll() {
    // The quiet flag is copied into info_, the object session_ was built with, before every poll.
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
        // The caption is used only for the system box; an ExitSuccess message without one gets the
        // game title.
        backend_.dialogs().messageBox(message.text, message.systemBox ? message.caption : kGameTitle,
                                      plat::BoxIcon::Information);
        // The box waits for its OK, so any quit happens only after the player has dismissed it.
        if (message.after == AfterMessage::ExitFailure) app_.quit(1);
        if (message.after == AfterMessage::ExitSuccess) app_.quit(0);
        return;
    }
    if (screens_) {
        screens_->showMessage(message);
        // A refused create leaves the creation screens working again.
        if (creation_ && creation_->active()) creation_->createRefused();
        return;
    }
    // This path is reached only when there are no screens, either before start or after
    // closeWindows; the window is fatal only when the message ends in failure.
    app_.showMessageWindow(message.text, ui::kNoGump, message.after == AfterMessage::ExitFailure);
}

}  // namespace ks
