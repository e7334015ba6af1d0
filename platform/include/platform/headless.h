#pragma once
// The test backend: no display. Input is scripted, frames and message boxes are
// recorded, the desktop depth is configurable, and the clock is either virtual
// (timers fire on advance()) or real.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <optional>
#include <string>
#include <vector>

#include "platform/atomic_point.h"
#include "platform/backend.h"
#include "platform/script.h"

namespace plat {

class AudioFileRecorder;

struct RecordedBox {
    std::string text;
    std::string caption;
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
};

class HeadlessDialogs final : public Dialogs {
public:
    BoxAnswer messageBox(const std::string& text, const std::string& caption, BoxIcon icon,
                         BoxButtons buttons) override;
    std::vector<RecordedBox> boxes;
    std::deque<BoxAnswer> answers;  // next answers; when empty: Ok, or Yes for yes/no
    // The headless program writes each box to standard error as "box: CAPTION: TEXT".
    bool toStandardError = false;
};

// Programs started and documents opened are recorded, not started.
class HeadlessPrograms final : public Programs {
public:
    bool start(const std::string& program, const std::vector<std::string>& args) override;
    bool openDocument(const std::string& target) override;
    std::vector<std::vector<std::string>> started;  // the program, then its arguments
    std::vector<std::string> opened;
    bool works = true;  // the answer to every request
    // The headless program writes each as "start: PROGRAM ARGS..." or "open: TARGET".
    bool toStandardError = false;
};

class HeadlessWindow;

// Plays an input script on the backend's clock. Its time starts when the window
// is first asked for input; input is queued only while the window has none
// waiting, so each command sees the effects of the one before.
class ScriptPlayer {
public:
    ScriptPlayer(Clock& clock, std::vector<ScriptCommand> commands);
    // Carries out the commands that are due, up to the next one that queues input.
    void run(HeadlessWindow& window);
    // Milliseconds until the next command falls due; nullopt when none is left.
    std::optional<uint32_t> msUntilNext() const;
    // Shots that could not be written (each is reported on standard error).
    int failedShots() const { return failedShots_; }

private:
    void shot(const HeadlessWindow& window, const ScriptCommand& command);

    Clock& clock_;
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    bool started_ = false;
    uint32_t dueAt_ = 0;
    int failedShots_ = 0;
};

class HeadlessWindow final : public Window {
public:
    bool pollEvent(Event& out) override;
    void waitForEvent(uint32_t timeoutMs, std::optional<IoWait> socket) override;
    void requestClose() override;
    void present(const uint16_t* pixels, uint32_t start, PixelFormat format) override;
    void patchScreen(int x, int y, int width, int height, const uint16_t* pixels, int pitch) override;
    void readScreen(int x, int y, int width, int height, uint16_t* pixels, int pitch) const override;
    void setTitle(const std::string& title) override { title_ = title; }
    std::string title() const override { return title_; }
    void setMenu(const std::vector<Menu>& menus) override { menus_ = menus; }
    void setMenuCheck(int command, bool checked) override;
    bool menuCheck(int command) const override;
    bool setFullScreen(bool on) override {
        if (on && refuseFullScreen_) return false;
        fullScreen_ = on;
        return true;
    }
    bool fullScreen() const override { return fullScreen_; }
    void setFullScreenVsync(bool on) override { vsync_ = on; }
    void showSystemCursor(bool show) override { cursorShown_ = show, ++cursorCalls_; }
    void captureMouse(bool on) override { captured_ = on; }
    bool hasFocus() const override { return focus_; }
    void mousePosition(int& x, int& y) const override { mouse_.get(x, y); }
    // Follows the Shift, Control and Alt keys going down and up as their
    // events are taken, as a keyboard would.
    Modifiers modifiers() const override;
    uint32_t doubleClickMs() const override { return doubleClickMs_; }
    std::string clipboardText() const override { return clipboard_; }

    // Test side.
    void setClipboardText(std::string text) { clipboard_ = std::move(text); }
    void setModifiers(Modifiers held);
    void setDoubleClickMs(uint32_t ms) { doubleClickMs_ = ms; }
    void push(const Event& e) { queue_.push_back(e); }
    void setFocus(bool focus) { focus_ = focus; }
    // A display without a full-screen mode.
    void setRefuseFullScreen(bool refuse) { refuseFullScreen_ = refuse; }
    // A process on the real clock waits for its socket or the time; tests on the virtual clock never wait.
    void setRealWaits(bool on) { realWaits_ = on; }
    // What the last wait was asked to wait for.
    struct Wait {
        uint32_t timeoutMs = 0;
        std::optional<IoWait> socket;
    };
    const std::optional<Wait>& lastWait() const { return lastWait_; }
    void setMouse(int x, int y) { mouse_.set(x, y); }
    bool fullScreenVsync() const { return vsync_; }
    bool cursorShown() const { return cursorShown_; }
    int cursorCalls() const { return cursorCalls_; }
    bool captured() const { return captured_; }
    const std::vector<Menu>& menus() const { return menus_; }
    // The frame on screen in screen order (ring undone, patches applied), 5-5-5
    // or 5-6-5 as presented; empty before the first present.
    std::vector<uint16_t> lastFrame() const {
        std::lock_guard<std::mutex> lock(frameLock_);
        return frame_;
    }
    PixelFormat lastFormat() const { return format_; }
    uint64_t framesPresented() const { return frames_; }
    size_t pendingEvents() const { return queue_.size(); }
    // Input comes from this script as well (not owned).
    void setScript(ScriptPlayer* script) { script_ = script; }

private:
    ScriptPlayer* script_ = nullptr;
    std::deque<Event> queue_;
    std::string clipboard_;
    std::string title_;
    std::vector<Menu> menus_;
    bool fullScreen_ = false, cursorShown_ = true, captured_ = false, focus_ = true, realWaits_ = false,
         refuseFullScreen_ = false, vsync_ = false;
    int cursorCalls_ = 0;
    AtomicPoint mouse_{320, 240};
    std::atomic<uint8_t> modifierBits_{0};
    uint32_t doubleClickMs_ = kDefaultDoubleClickMs;
    std::optional<Wait> lastWait_;
    mutable std::mutex frameLock_;  // the frame is patched from the cursor's thread
    std::vector<uint16_t> frame_;
    PixelFormat format_ = PixelFormat::Rgb555;
    uint64_t frames_ = 0;
};

class HeadlessBackend final : public Backend {
public:
    enum class ClockKind { Virtual, Real };
    explicit HeadlessBackend(ClockKind kind = ClockKind::Virtual);
    ~HeadlessBackend() override;

    Clock& clock() override { return *clock_; }
    Dialogs& dialogs() override { return dialogs_; }
    InstanceMarkers& markers() override { return *markers_; }
    Programs& programs() override { return programs_; }
    int desktopDepth() override { return depth_; }
    std::unique_ptr<Window> createWindow(const std::string& title) override;
    std::unique_ptr<PeriodicTimer> startTimer(uint32_t periodMs, std::function<void()> tick) override;
    std::unique_ptr<VideoPlayer> createVideoPlayer(Window& window) override;
    // On the virtual clock the output is pulled as time advances and kept;
    // on the real clock only a recording (below) pulls it.
    std::unique_ptr<AudioDevice> openAudio(AudioPull pull) override;

    // Real clock: from now on the output is pulled in step with the clock and
    // written to a WAV file (16-bit stereo, kAudioRate frames a second,
    // silence while no output is open). False when the file cannot be made.
    bool recordAudioTo(const std::string& path);
    // Ends the recording and puts the file in place (the destructor does it
    // too); false when the file could not be written.
    bool finishAudioRecording();

    // Test side.
    HeadlessDialogs& recordedDialogs() { return dialogs_; }
    HeadlessPrograms& recordedPrograms() { return programs_; }
    void setDesktopDepth(int bits) { depth_ = bits; }
    // The most recently created window (owned by whoever created it).
    HeadlessWindow* window() const { return window_; }
    // Virtual clock only: moves time on and fires the timers that fall due.
    // Sleeping on the clock does the same.
    void advance(uint32_t ms);
    // The stereo samples (left, right) pulled since the last call, in step
    // with the virtual clock: kAudioRate frames for each second advanced.
    std::vector<int16_t> takeAudio();
    // Set: videos are fakes of this length that open any file that exists;
    // unset: the FFmpeg player decodes them into the window.
    std::optional<uint32_t> fakeVideoLength;
    // Input waiting in the queue of the next window created (input during start-up).
    std::vector<Event> inputForNextWindow;
    // Plays a script into every window created from now on.
    void playScript(std::vector<ScriptCommand> commands);
    ScriptPlayer* script() const { return script_.get(); }

private:
    struct ManualTimer;
    struct CapturedAudio;
    std::unique_ptr<AudioFileRecorder> recorder_;
    class SleepingClock;
    // Pulls the audio the virtual clock's time has covered.
    void pullAudio();
    std::unique_ptr<Clock> clock_;
    VirtualClock* virtual_ = nullptr;
    bool advancing_ = false;
    HeadlessDialogs dialogs_;
    HeadlessPrograms programs_;
    std::unique_ptr<InstanceMarkers> markers_;
    int depth_ = 24;
    HeadlessWindow* window_ = nullptr;
    std::vector<ManualTimer*> timers_;
    std::unique_ptr<ScriptPlayer> script_;
    CapturedAudio* audio_ = nullptr;
    std::vector<int16_t> captured_;
};

// Writes 640 x 480 (or any size) 16-bit pixels to a PNG file.
bool writePng(const std::string& path, const uint16_t* pixels, int width, int height, PixelFormat format);

}  // namespace plat
