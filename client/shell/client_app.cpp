/*
 * Runs the client's desktop shell. start checks the running-instance markers and the desktop
 * depth, opens the data, then builds the window manager, world, main window, cursor timer and
 * sound in that order. pass is one turn of the main loop: it handles one pending platform event,
 * or else polls the connection and, once frameInterval has passed, runs gameTick. gameTick runs
 * the world steps and window ticks and feeds composeFrame and present. presentLock_ is shared
 * between present and the cursor timer and also guards the timer handle. quit only raises a flag
 * that ends the loop, and shutdown then releases timer, sound, world, window manager and window in
 * that order.
 */
#include "shell/client_app.h"

#include <cstdio>

#include "net/builders.h"
#include "platform/debug.h"
#include "platform/keys.h"
#include "render/screen_setup.h"
#include "screens/login_screens.h"
#include "shell/commands.h"
#include "windows/message_gump.h"

namespace ks {

namespace {
constexpr const char* kAppMarker = "KsClientApp";
constexpr const char* kPatchMarker = "KsPatchApp";

// The focused window's share of the keyboard: the navigation keys as window
// key codes, and typed characters (Escape without a focused window closes
// what closes on Escape).
class WindowKeys final : public InputTaker {
public:
    explicit WindowKeys(ui::CGumpManager& gumps) : gumps_(gumps) {}
    // Keys with no window code return false, so they go on to the next input taker.
    bool onKeyDown(const plat::Event& e) override {
        int code = windowKeyCode(e.key);
        return code != 0 && gumps_.onKey(code);
    }
    // Only characters below 256 are passed on, as window character codes are ints in that range.
    bool onChar(const plat::Event& e) override { return e.ch < 256 && gumps_.onChar(int(e.ch)); }

private:
    static int windowKeyCode(int key) {
        namespace k = plat::key;
        switch (key) {
        case k::Prior: return ui::kKeyPageUp;
        case k::Next: return ui::kKeyPageDown;
        case k::End: return ui::kKeyEnd;
        case k::Home: return ui::kKeyHome;
        case k::Left: return ui::kKeyLeft;
        case k::Up: return ui::kKeyUp;
        case k::Right: return ui::kKeyRight;
        case k::Down: return ui::kKeyDown;
        case k::Delete: return ui::kKeyDelete;
        default: return 0;
        }
    }
    ui::CGumpManager& gumps_;
};
}  // namespace

// createdAt_ is the reference point for the start-up timings logged in start and present.
ClientApp::ClientApp(plat::Backend& backend, CGameState& state)
    : backend_(backend), state_(state), createdAt_(backend.clock().ticks()) {}

ClientApp::~ClientApp() {
    // The timer is stopped first, since its tick touches the window and cursor that are released
    // afterwards.
    stopCursorTimer();
    sound_.reset();  // windows closing below play no sound
    backend_.markers().release(kAppMarker);
    backend_.markers().release(kGameTitle);
}

bool ClientApp::start(int& exitCode) {
    auto& dialogs = backend_.dialogs();
    // Holding kAppMarker is what makes a second copy fail here. It is released in shutdown and the
    // destructor.
    if (!backend_.markers().acquire(kAppMarker)) {
        dialogs.messageBox("Another instance of KS is already running.", "ERROR", plat::BoxIcon::Error);
        exitCode = 1;
        return false;
    }
    // The patch marker is only checked, never taken, so a running patcher blocks start-up without
    // being held up itself.
    if (backend_.markers().held(kPatchMarker)) {
        dialogs.messageBox("An instance of KS Patch is already running.", "ERROR", plat::BoxIcon::Error);
        exitCode = 1;
        return false;
    }
    // Only a desktop depth of exactly 8 is refused. Every failure above and below sets exitCode 1
    // and returns false.
    if (backend_.desktopDepth() == 8) {
        dialogs.messageBox(
            "ERROR: Elvara Online requires that Windows be in 16-bit color mode in order to run.\n\nPlease go to "
            "the Windows Display Settings in the Control Panel and change the color setting before attempting to "
            "run KS.",
            "Error: Color Mode", plat::BoxIcon::Error);
        exitCode = 1;
        return false;
    }
    // The callback given to the data lets a later data failure end the program through quit(1).
    if (!data_.open(state_, dialogs, [this] { quit(1); })) {
        exitCode = 1;
        return false;
    }
    // The window manager must exist before the world and main window, as both use gumps_ and its
    // services.
    createWindowManager();
    world_ = std::make_unique<ClientWorld>(*this, state_, data_);
    // Matters only on an 8-bit desktop, refused above; a missing file leaves it black.
    loadPalette(state_.installPath("palette.kdt"), palette_);
    cursor_.init(ArtReader(data_.store), state_.settings.use565);
    softwareCursor_ = true;
    // The main window comes after the cursor is initialised, because its first present composes
    // that cursor.
    if (!createMainWindow()) {
        dialogs.messageBox("Failed to create the main window.", "ERROR", plat::BoxIcon::Error);
        exitCode = 1;
        return false;
    }
    // The client draws its own cursor over the game area.
    cursorEnabled_ = true;
    // cursorEnabled_ was false until now, so the system cursor was shown so far.
    updateSystemCursor();
    // The intro runs before sound_ exists. playIntro copes with a null sound_ and still toggles
    // audio through the switch callbacks.
    if (state_.settings.showIntroAnim) playIntro();
    sound_ = std::make_unique<SoundWiring>(backend_, *this, state_, data_);

    // The menu check marks start out matching the loaded settings.
    window_->setMenuCheck(cmd::ObscenityFilter, state_.settings.obscenityFilter);
    window_->setMenuCheck(cmd::Music, state_.settings.music);
    window_->setMenuCheck(cmd::Sound, state_.settings.sound);
    showSystemText(std::string("KS Version ") + kVersionText + ".");
    sound_->music().play(audio::kStartupPiece, true);

    // lastTick starts now, so the first pass waits a full frameInterval before the first tick.
    state_.lastTick = backend_.clock().ticks();
    // Start-up's cost to the player: the soundfont and whatever else is slow belongs after this.
    plat::debugOutput(("main loop reached " + std::to_string(state_.lastTick - createdAt_) + " ms after start").c_str());
    return true;
}

void ClientApp::createWindowManager() {
    gumpReader_ = std::make_unique<GumpReader>(data_.store);
    artReader_ = std::make_unique<ArtReader>(data_.store);
    textJournal_ = std::make_unique<CJournal>(*data_.fonts);
    // Every service lambda tests window_, world_ or sound_ before use, because these are created
    // after the services and may still be null when a window calls in.
    ui::UiServices s;
    s.gumps = gumpReader_.get();
    s.art = artReader_.get();
    s.hues = &data_.hues;
    s.fonts = data_.fonts.get();
    s.journal = textJournal_.get();
    s.use565 = state_.settings.use565;
    s.ticks = [this] { return backend_.clock().ticks(); };
    s.mousePosition = [this](int& x, int& y) {
        if (window_) window_->mousePosition(x, y);
    };
    s.requestPointer = [this](int slot) { cursor_.requestShape(slot); };
    s.endBusy = [this] { cursor_.endBusy(); };
    s.altHeld = [this] { return window_ && window_->modifiers().alt; };
    s.ctrlHeld = [this] { return window_ && window_->modifiers().ctrl; };
    s.shiftHeld = [this] { return window_ && window_->modifiers().shift; };
    s.errorBox = [this](const std::string& text, const std::string& caption) {
        backend_.dialogs().messageBox(text, caption, plat::BoxIcon::Error);
    };
    s.systemText = [this](const std::string& text) { showSystemText(text); };
    s.send = [this](const CMessage& m) { send(m); };
    s.quit = [this](int exitCode) { quit(exitCode); };
    s.targetModeOn = [this] { return world_ && world_->targetMode().on(); };
    s.armTarget = [this](ui::TargetAction action) {
        // Without a world, arming returns token 0.
        return world_ ? world_->targetMode().armForWindow(std::move(action)) : 0u;
    };
    s.disarmTarget = [this](uint32_t token) {
        if (world_) world_->targetMode().disarm(token);
    };
    s.playSound = [this](int n) { if (sound_) sound_->playWindowSound(n); };
    // The window manager draws into screen_ and keeps the services for all windows it creates.
    gumps_ = std::make_unique<ui::CGumpManager>(screen_, std::move(s));
    // WindowKeys routes only the navigation keys and typed characters to the focused window.
    windowKeys_ = std::make_unique<WindowKeys>(*gumps_);
    // Keys go to macros first, then the focused window, then the speech line.
    addInputTaker(windowKeys_.get());
}

bool ClientApp::createMainWindow() {
    window_ = backend_.createWindow(kGameTitle);
    // A null window makes start fail, and the caller shows the error box.
    if (!window_) return false;
    // Our window's marker tells a later start that a copy already runs.
    backend_.markers().acquire(kGameTitle);
    window_->setMenu(cmd::mainMenu());
    // A flipping chain in full screen means frames wait for the display's refresh.
    window_->setFullScreenVsync(state_.settings.pageFlip == Settings::PageFlip::On);
    // The screen buffer is made here, after the window, and before the first present below.
    createScreenBuffer(screen_, GumpReader(data_.store), state_.settings.use565);
    // With both account fields set, the title becomes "title - ID LastName", otherwise just the
    // title.
    if (!state_.settings.acctID.empty() && !state_.settings.acctLastName.empty())
        setTitle(state_.settings.acctID + " " + state_.settings.acctLastName);
    else
        setTitle();
    // The double-click limit that row gumps compare against is taken from the platform window.
    gumps_->services().doubleClickMs = window_->doubleClickMs();
    if (!state_.settings.mouseSlow) {
        std::lock_guard<std::mutex> lock(presentLock_);
        // The handle is set under presentLock_, the lock that stopCursorTimer and
        // cursorTimerRunning take. With mouseSlow set no timer is started.
        cursorTimer_ = backend_.startTimer(kCursorPeriodMs, [this] { onCursorTimer(); });
    }
    present();
    // Going to full screen runs through the same command the key uses, after the first windowed
    // present.
    if (state_.settings.fullScreen) command(cmd::FullScreenKey);
    return true;
}

void ClientApp::setTitle(const std::optional<std::string>& text) {
    if (!window_) return;
    window_->setTitle(text ? std::string(kGameTitle) + " - " + *text : std::string(kGameTitle));
}

// Only one event is handled per call, and no tick runs on that call, so a burst of input is
// drained before the next tick.
bool ClientApp::pass() {
    plat::Event e;
    if (window_->pollEvent(e)) {
        handleEvent(e);
        if (soundUpdate) soundUpdate();
        return !quit_;
    }
    if (quit_) return false;
    if (connection_) connection_->poll();
    if (soundUpdate) soundUpdate();
    uint32_t now = backend_.clock().ticks();
    // Unsigned subtraction gives the right interval even across a tick counter wrap.
    uint32_t since = now - state_.lastTick;
    if (since >= state_.frameInterval) {
        gameTick(false);
        state_.lastTick = now;
    } else {
        // Nothing to do until input arrives, the server's socket is ready or the
        // next tick falls due.
        window_->waitForEvent(state_.frameInterval - since, connection_ ? connection_->ioWait() : std::nullopt);
    }
    return !quit_;
}

void ClientApp::gameTick(bool skipWorldDraw) {
    uint32_t now = backend_.clock().ticks();
    // The world steps run only when strictly more than kWorldUpdateInterval has passed since the
    // last run. Calls in between only do the keep-alive count below.
    if (now - state_.lastWorldUpdate > kWorldUpdateInterval) {
        state_.lastWorldUpdate = now;
        bool secondPassed = false;
        if (now - state_.lastSecond >= 1000) {
            // lastSecond is set to now rather than advanced by 1000, so a late tick shifts later
            // seconds instead of catching up.
            state_.lastSecond = now;
            state_.gameClock.advanceSecond();
            secondPassed = true;
        }
        // Steps that are not set are skipped.
        auto run = [](const std::function<void()>& step) {
            if (step) step();
        };
        run(steps_.autoWalk);
        run(steps_.music);
        run(steps_.sound);
        run(steps_.windowUnderCursor);
        run(steps_.movement);
        // Overhead texts age once per game-clock second, not once per update.
        if (secondPassed) run(steps_.ageOverheadTexts);
        run(steps_.weather);
        run(steps_.updateWindows);
        if (gumps_) gumps_->Tick();
        // With skipWorldDraw the animations and the frame are left out, but windows are still
        // updated and ticked.
        if (!skipWorldDraw) {
            run(steps_.animations);
            // With no draw step set, the world counts as unchanged.
            composeFrame(steps_.draw && steps_.draw(screen_));
        }
    }
    // The keep-alive, every 361 ticks while in the world.
    if (state_.inWorld && ++state_.keepAliveCount > kKeepAliveTicks) {
        state_.keepAliveCount = 0;
        send(buildKeepAlive());
    }
}

// Window compositing runs when the world or a window changed. present is then called from the
// composite callback, so it runs after the windows are drawn over the world.
void ClientApp::composeFrame(bool worldChanged) {
    // An unchanged frame is not presented again: the window keeps showing it.
    if (gumps_ && (worldChanged || gumps_->changed()))
        gumps_->Composite(ui::kScreenRect, [this] { present(); });
    else if (worldChanged)
        present();
}

void ClientApp::redrawNow() {
    // The windows are marked changed, so composeFrame redraws and presents even when the world did
    // not change.
    if (gumps_) gumps_->markChanged();
    composeFrame(false);
}

void ClientApp::leaveFullScreen() {
    if (window_ && window_->fullScreen()) toggleFullScreen();
}

void ClientApp::openInBrowser(const std::string& target) {
    // Full screen is left first, so the opened document is not hidden behind the game.
    leaveFullScreen();
    if (!backend_.programs().openDocument(target))
        showMessageWindow(screens::login_text::kNoBrowser, ui::kNoGump, false);
}

void ClientApp::present() {
    if (!window_) return;
    {
        // The cursor is drawn into screen_, presented, then removed again, so screen_ itself never
        // keeps cursor pixels. The lock keeps the cursor timer out meanwhile.
        std::lock_guard<std::mutex> lock(presentLock_);
        if (world_) cursor_.setWarMode(world_->world().player().warMode);
        cursor_.compose(screen_, *window_);
        window_->present(screen_.data(), screen_.start(),
                         state_.settings.use565 ? plat::PixelFormat::Rgb565 : plat::PixelFormat::Rgb555);
        cursor_.restore(screen_);
    }
    // This is checked after each present, since the cursor shape may have changed while composing.
    updateSystemCursor();
    // The first-frame time is logged only once per run.
    if (!firstFramePresented_) {
        firstFramePresented_ = true;
        std::string text = "first frame presented " + std::to_string(backend_.clock().ticks() - createdAt_) +
                           " ms after start";
        plat::debugOutput(text.c_str());
    }
}

void ClientApp::send(const CMessage& message) {
    // Without a connection the message is dropped.
    if (connection_) connection_->send(message);
}

void ClientApp::showSystemText(const std::string& text, Hue hue, uint16_t font) {
    // The journal always records the text, but it appears on screen only once a world exists.
    journal_.push_back(text);
    if (world_) world_->texts().barks().showSystem(text, hue, font);
}

void ClientApp::quit(int exitCode) {
    // Nothing stops here. pass returns false on its next check and the loop's owner calls
    // shutdown.
    quit_ = true;
    exitCode_ = exitCode;
}

void ClientApp::updateSystemCursor() {
    // While the video plays, the visibility of the system cursor is left as playIntro set it.
    if (!window_ || state_.videoPlaying) return;
    int x = 0, y = 0;
    window_->mousePosition(x, y);
    // Only points inside the client area count. A negative or too large position means the pointer
    // is outside.
    bool inside = x >= 0 && y >= 0 && x < plat::kClientWidth && y < plat::kClientHeight;
    // The system cursor stays wherever the client's own cannot be seen.
    bool show = !cursorEnabled_ || !softwareCursor_ || !cursor_.shapeDrawable() || !inside || !window_->hasFocus();
    // showSystemCursor is called only when the wanted state changes.
    if (systemCursorShown_ != show) {
        window_->showSystemCursor(show);
        systemCursorShown_ = show;
    }
}

void ClientApp::setSoftwareCursor(bool exists) {
    softwareCursor_ = exists;
    updateSystemCursor();
}

void ClientApp::handleEvent(const plat::Event& e) {
    using T = plat::Event::Type;
    // The system cursor is re-checked before every event, so focus or position changes show at
    // once.
    updateSystemCursor();
    // An accelerator key runs its command and is still handled as a key below.
    if (int id = cmd::accelerator(e)) command(id);  // the key still goes on below
    switch (e.type) {
    case T::Close:
        if (window_) window_->showSystemCursor(true);
        // Destroying the window: remember the layout in the world (desktop files
        // come later), stop drawing and error reports, and leave the loop.
        state_.quiet = true;
        quit(0);
        break;
    case T::Activate:
        // Any nonzero state means the window became active.
        state_.active = e.state != 0;
        break;
    case T::KeyDown: {
        // Ctrl counts as held when the event's modifier says so or when the key itself is Control.
        trackCtrl(e.ctrl || e.key == plat::key::Control);
        bool taken = false;
        // Takers are asked in order, and the first that returns true keeps the key from the rest.
        for (InputTaker* t : takers_)
            if ((taken = t->onKeyDown(e))) break;
        // With no speech line yet, an untaken key walks when it is a walking key.
        if (!taken && world_) world_->onWalkKey(e);
        break;
    }
    case T::KeyUp:
        // Releasing Control clears the state even if the event's modifier still reports it.
        trackCtrl(e.key == plat::key::Control ? false : e.ctrl);
        break;
    case T::Char:
        for (InputTaker* t : takers_)
            if (t->onChar(e)) break;
        break;
    case T::MouseDown:
        // The mouse is captured from press to release. Button 0 goes to the left handlers and
        // button 1 to the right ones, and mouseEvent sees every press, release and move after the
        // windows.
        window_->captureMouse(true);
        if (gumps_ && e.button == 0) gumps_->onLeftDown(e.x, e.y);
        if (gumps_ && e.button == 1) gumps_->onRightDown(e.x, e.y);
        if (mouseEvent) mouseEvent(e);
        break;
    case T::MouseUp:
        window_->captureMouse(false);
        if (gumps_ && e.button == 0) gumps_->onLeftUp(e.x, e.y);
        if (gumps_ && e.button == 1) gumps_->onRightUp(e.x, e.y);
        if (mouseEvent) mouseEvent(e);
        break;
    case T::MouseMove:
        if (mouseEvent) mouseEvent(e);
        break;
    case T::Command:
        command(e.command);
        break;
    default:
        break;
    }
}

void ClientApp::trackCtrl(bool ctrl) {
    // Any change in Ctrl state, press or release, requests a war-mode toggle, but only with both a
    // connection and a world.
    if (ctrl == lastCtrl_) return;
    lastCtrl_ = ctrl;
    if (connection_ && world_) world_->requestWarModeToggle();
}

void ClientApp::messageBox(const std::string& text, const std::string& caption) {
    backend_.dialogs().messageBox(text, caption, plat::BoxIcon::Information);
}

ui::GumpId ClientApp::showMessageWindow(const std::string& text, ui::GumpId over, bool fatal) {
    // With echoMessages_ set, each message is also written to stderr.
    if (echoMessages_) std::fprintf(stderr, "message: %s\n", text.c_str());
    // The large message layout is chosen from the text itself.
    return windows::OpenMessage(gumps_->services(), *gumps_, text, over, windows::needsLargeMessage(gumps_->services(), text),
                                fatal);
}

void ClientApp::command(int id) {
    switch (id) {
    case cmd::Exit:
        // Exit only asks the window to close, and the resulting Close event ends the loop.
        window_->requestClose();
        break;
    case cmd::ClientConfig:
    case cmd::ClientConfigKey:
        if (openClientConfig) openClientConfig();
        break;
    case cmd::FullScreen:
    case cmd::FullScreenKey:
        toggleFullScreen();
        break;
    case cmd::Music:
        // The setting flips first. The menu mark and the listener then follow the new value.
        state_.settings.music = !state_.settings.music;
        window_->setMenuCheck(cmd::Music, state_.settings.music);
        if (musicSwitched) musicSwitched(state_.settings.music);
        break;
    case cmd::Sound:
        state_.settings.sound = !state_.settings.sound;
        window_->setMenuCheck(cmd::Sound, state_.settings.sound);
        if (soundSwitched) soundSwitched(state_.settings.sound);
        break;
    case cmd::ObscenityFilter:
        state_.settings.obscenityFilter = !state_.settings.obscenityFilter;
        window_->setMenuCheck(cmd::ObscenityFilter, state_.settings.obscenityFilter);
        break;
    case cmd::RequestAssistance:
        send(buildHelpRequest());
        break;
    case cmd::Footsteps:
        // Footsteps has no menu mark to update.
        state_.footsteps = !state_.footsteps;
        break;
    default:
        break;
    }
}

void ClientApp::toggleFullScreen() {
    // modeSwitching is true only for the duration of the switch.
    state_.modeSwitching = true;
    bool refused = false;
    {
        std::lock_guard<std::mutex> lock(presentLock_);
        // setFullScreen asks for the opposite of the current mode. A false result marks the
        // request as refused.
        refused = !window_->setFullScreen(!window_->fullScreen());
        // The check mark follows the mode the window really is in.
        bool on = window_->fullScreen();
        window_->setMenuCheck(cmd::FullScreen, on);
        state_.fullScreen = on;
    }
    state_.modeSwitching = false;
    // Shown outside the present lock: the cursor timer keeps running behind the box.
    if (refused) backend_.dialogs().messageBox("Failed to create primary surface.", "Note!");
    // A present after the switch puts the current frame on the new surface.
    present();
}

void ClientApp::onCursorTimer() {
    // If another holder has timerLock, this tick is skipped rather than waited for.
    if (!state_.timerLock.tryEnter()) return;
    // presentLock_ is handed to the cursor so its tick can draw without clashing with present.
    if (window_) cursor_.tick(*window_, presentLock_);
    if (cursorTick) cursorTick();
    state_.timerLock.leave();
}

bool ClientApp::cursorTimerRunning() {
    std::lock_guard<std::mutex> lock(presentLock_);
    // A moved-out or never-started timer reads as not running.
    return cursorTimer_ && cursorTimer_->running();
}

void ClientApp::stopCursorTimer() {
    // The handle is taken under the present lock, but the thread is joined
    // outside it: the timer's tick may itself be waiting for that lock.
    std::unique_ptr<plat::PeriodicTimer> timer;
    {
        std::lock_guard<std::mutex> lock(presentLock_);
        // After the move cursorTimer_ is null, so a second stop does nothing.
        timer = std::move(cursorTimer_);
    }
    if (timer) timer->stop();
}

void ClientApp::playIntro() {
    // The settings are kept as they were. Only the listeners are told that audio is off, and later
    // told that it is back on.
    bool musicWas = state_.settings.music;
    bool soundWas = state_.settings.sound;
    if (musicWas && musicSwitched) musicSwitched(false);
    if (soundWas && soundSwitched) soundSwitched(false);
    // The video's sound track has the audio output to itself.
    if (sound_) sound_->closeOutput();
    auto video = backend_.createVideoPlayer(*window_);
    // The install copy is tried first, then the CD copy. If neither opens, audio is restored and
    // nothing plays.
    if (video && (video->open(state_.installPath("music/intro.avi")) || video->open(state_.cdPath("music/intro.avi")))) {
        state_.videoPlaying = true;
        // The client's own cursor is hidden while the video runs.
        cursorEnabled_ = false;
        cursor_.setEnabled(false);
        uint32_t length = video->length();
        bool closeAsked = false;
        // Each turn steps the video, drains the event queue and sleeps 10 ms, until input stops it
        // or its position reaches its length.
        for (;;) {
            video->step();
            plat::Event e;
            bool stop = false;
            while (window_->pollEvent(e)) {
                // Input during the video is swallowed; a key or a left click ends it.
                if (e.type == plat::Event::Type::KeyDown || (e.type == plat::Event::Type::MouseDown && e.button == 0))
                    stop = true;
                // Close also ends the video, and it is remembered so that it can be re-posted
                // after the video closes.
                if (e.type == plat::Event::Type::Close) stop = closeAsked = true;
            }
            if (stop || video->position() >= length) break;
            backend_.clock().sleep(10);
        }
        video->close();
        // The close request was taken from the queue: ask again so the main loop ends the program.
        if (closeAsked) window_->requestClose();
        cursorEnabled_ = true;
        cursor_.setEnabled(true);
        state_.videoPlaying = false;
    }
    // The video player is released before the audio output is reopened for the game.
    video.reset();
    if (sound_) sound_->openOutput();
    if (musicWas && musicSwitched) musicSwitched(true);
    if (soundWas && soundSwitched) soundSwitched(true);
}

int ClientApp::shutdown() {
    // Releasing the markers last means a new copy can only start once everything here is torn
    // down. The exit code is the one last passed to quit.
    stopCursorTimer();
    sound_.reset();
    world_.reset();
    gumps_.reset();
    window_.reset();
    backend_.markers().release(kGameTitle);
    backend_.markers().release(kAppMarker);
    return exitCode_;
}

}  // namespace ks
