#pragma once
// The client's process life: program entry, the main window, the main loop, the
// game tick, input routing, menu commands, the cursor timer thread, the intro
// video and the shutdown order.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/art.h"
#include "data/gump.h"
#include "net/message_writer.h"
#include "platform/backend.h"
#include "render/cursor.h"
#include "render/palette.h"
#include "render/screen_buffer.h"
#include "shell/client_world.h"
#include "shell/game_data.h"
#include "shell/game_state.h"
#include "shell/sound_wiring.h"
#include "ui/gump_manager.h"
#include "ui/journal.h"

namespace ks {

// What the shell needs of the server connection.
class ShellConnection {
public:
    virtual ~ShellConnection() = default;
    // Receives, sends and dispatches whatever is ready, without waiting.
    virtual void poll() = 0;
    // Queues one complete message; it leaves at the next poll.
    virtual void send(const CMessage& message) = 0;
    // Closes the socket (the server said goodbye).
    virtual void close() = 0;
    // The socket the main loop waits on between passes (none: wait for input and time only).
    virtual std::optional<plat::IoWait> ioWait() const { return std::nullopt; }
    // True while the socket is open.
    virtual bool isOpen() { return true; }
};

// A part of the client that may take a key or a typed character.
class InputTaker {
public:
    virtual ~InputTaker() = default;
    virtual bool onKeyDown(const plat::Event& e) { return false; }
    virtual bool onChar(const plat::Event& e) { return false; }
};

// The steps of the world update, in the order they run. Each subsystem fills its own.
struct WorldUpdateSteps {
    std::function<void()> autoWalk;
    std::function<void()> music;
    std::function<void()> sound;
    std::function<void()> windowUnderCursor;
    std::function<void()> movement;
    std::function<void()> ageOverheadTexts;  // once a second
    std::function<void()> weather;
    std::function<void()> updateWindows;
    std::function<void()> animations;  // requested animations step once a drawn frame, just before it
    // Draws the world view and the windows into the frame; true when a pixel changed.
    std::function<bool(ScreenBuffer&)> draw;
};

class ClientApp {
public:
    ClientApp(plat::Backend& backend, CGameState& state);
    ~ClientApp();

    // Program entry up to the main loop. False when the process must end (exitCode says how).
    bool start(int& exitCode);
    // One pass of the main loop; false once the quit request was taken.
    bool pass();
    int shutdown();

    void gameTick(bool skipWorldDraw);
    void setTitle(const std::optional<std::string>& text = std::nullopt);
    void handleEvent(const plat::Event& e);
    void command(int id);

    // Wiring of the other subsystems.
    void setConnection(ShellConnection* c) { connection_ = c; }
    ShellConnection* connection() const { return connection_; }
    WorldUpdateSteps& worldSteps() { return steps_; }
    // Key takers in routing order: macros, the focused window, the speech line.
    void addInputTaker(InputTaker* t) { takers_.push_back(t); }
    // The macros try every key before the others.
    void addFirstInputTaker(InputTaker* t) { takers_.insert(takers_.begin(), t); }
    // The software cursor (drawn by the display) exists: only then, and while
    // its current shape has art to draw, is the system cursor hidden over the
    // game area.
    void setSoftwareCursor(bool exists);
    render::Cursor& cursor() { return cursor_; }
    std::function<void()> cursorTick;       // runs on the timer thread every 25 ms, after the cursor's own tick
    std::function<void()> soundUpdate;      // after every message and every pass
    std::function<void(const plat::Event&)> mouseEvent;  // the cursor and the windows
    std::function<void()> openClientConfig;
    std::function<void(bool)> musicSwitched, soundSwitched;

    // The window manager: exists from program entry on (after the data is open).
    ui::CGumpManager& gumps() { return *gumps_; }
    ui::CGumpManager* gumpsIfAny() { return gumps_.get(); }
    // The journal of the last 100 texts shown.
    CJournal& textJournal() { return *textJournal_; }

    plat::Window* window() const { return window_.get(); }
    GameData& data() { return data_; }
    // The world store; exists from program entry on.
    ClientWorld& world() { return *world_; }
    ClientWorld* worldIfAny() { return world_.get(); }
    // The sound effects; exist once the main window and the intro are done.
    SoundWiring* sound() { return sound_.get(); }
    uint32_t ticks() { return backend_.clock().ticks(); }
    void messageBox(const std::string& text, const std::string& caption);
    // A message window over a screen (kNoGump for none), made modal; a fatal
    // one ends the client with exit code 1 when confirmed. Long texts take the
    // large form. Returns the window.
    ui::GumpId showMessageWindow(const std::string& text, ui::GumpId over, bool fatal);
    // Headless runs write every message window to standard error as
    // "message: TEXT", as they do with boxes.
    void echoMessagesToStandardError() { echoMessages_ = true; }
    ScreenBuffer& screen() { return screen_; }
    std::mutex& presentLock() { return presentLock_; }
    bool cursorTimerRunning();
    const std::vector<std::string>& journal() const { return journal_; }
    // A system text at the bottom left of the screen (and in both journals).
    void showSystemText(const std::string& text, Hue hue = 0, uint16_t font = kSystemTextFont);
    static constexpr uint16_t kSystemTextFont = 3;
    bool quitRequested() const { return quit_; }
    // Ends the main loop with this exit code (a fatal message was confirmed).
    void quit(int exitCode);
    // Plays "music\intro.avi" until it ends, a key or a left click (at start
    // and when the main menu replays it); the effects and music are off meanwhile.
    void playIntro();
    // The main menu's intro button plays the intro again.
    void replayIntro() { playIntro(); }
    // Back to a window when full screen (before a browser opens).
    void leaveFullScreen();
    // Opens a document or web address with the desktop's browser, out of full
    // screen first; shows "Web browser not found!" when none can be started.
    void openInBrowser(const std::string& target);
    // Draws the windows and presents the frame now, outside the game tick.
    void redrawNow();

    static constexpr uint32_t kWorldUpdateInterval = 75;
    static constexpr int kKeepAliveTicks = 360;
    static constexpr uint32_t kCursorPeriodMs = 25;

private:
    bool createMainWindow();
    void present();
    void stopCursorTimer();
    void onCursorTimer();
    void updateSystemCursor();
    void trackCtrl(bool ctrl);
    void toggleFullScreen();
    void send(const CMessage& message);
    void createWindowManager();
    // Draws the windows over the frame and presents it when either changed.
    void composeFrame(bool worldChanged);

    plat::Backend& backend_;
    CGameState& state_;
    std::unique_ptr<plat::Window> window_;
    std::unique_ptr<plat::PeriodicTimer> cursorTimer_;  // read and cleared under presentLock_
    std::mutex presentLock_;
    ScreenBuffer screen_;
    render::Cursor cursor_;  // its timer-thread state is drawn under presentLock_
    PaletteData palette_;
    GameData data_;
    std::unique_ptr<GumpReader> gumpReader_;
    std::unique_ptr<ArtReader> artReader_;
    std::unique_ptr<CJournal> textJournal_;
    std::unique_ptr<ui::CGumpManager> gumps_;
    std::unique_ptr<InputTaker> windowKeys_;
    std::unique_ptr<ClientWorld> world_;
    ShellConnection* connection_ = nullptr;
    std::vector<InputTaker*> takers_;
    WorldUpdateSteps steps_;
    std::vector<std::string> journal_;
    bool quit_ = false;
    bool echoMessages_ = false;
    int exitCode_ = 0;
    bool lastCtrl_ = false;
    bool cursorEnabled_ = false;
    bool softwareCursor_ = false;
    std::optional<bool> systemCursorShown_;
    uint32_t createdAt_ = 0;
    bool firstFramePresented_ = false;
    // Last: goes first, while the world and the steps it hooks into still exist.
    std::unique_ptr<SoundWiring> sound_;
};

}  // namespace ks
