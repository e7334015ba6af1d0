/*
 * Implements a platform backend with no display. Dialogs answer from a queue, started programs are
 * only recorded, and the window is fed from an event queue and an optional ScriptPlayer. Presented
 * frames are kept in memory so scripts can save them as PNG screenshots. With the virtual clock,
 * time moves only through advance, which fires ManualTimers in time order and pulls the audio
 * device into a capture buffer. With the real clock, timers run on threads, audio can be recorded
 * to a WAV file, and SIGINT or SIGTERM becomes a Close event.
 */
#include "platform/headless.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <utility>

#include "audio_file.h"
#include "platform/ffmpeg_video.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/keys.h"
#include "platform/thread_timer.h"

namespace plat {

// Logs every box in boxes. A queued answer is used first; otherwise a yes/no box gets Yes and any
// other box gets Ok, so unattended runs carry on.
BoxAnswer HeadlessDialogs::messageBox(const std::string& text, const std::string& caption, BoxIcon icon,
                                      BoxButtons buttons) {
    boxes.push_back({text, caption, icon, buttons});
    if (toStandardError) std::fprintf(stderr, "box: %s: %s\n", caption.c_str(), text.c_str());
    if (!answers.empty()) {
        BoxAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    return buttons == BoxButtons::YesNo ? BoxAnswer::Yes : BoxAnswer::Ok;
}

// Records the program and its arguments as one entry and returns works, without starting anything.
bool HeadlessPrograms::start(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> entry{program};
    entry.insert(entry.end(), args.begin(), args.end());
    started.push_back(entry);
    if (toStandardError) {
        std::string line;
        for (const std::string& part : entry) line += (line.empty() ? "" : " ") + part;
        std::fprintf(stderr, "start: %s\n", line.c_str());
    }
    return works;
}

bool HeadlessPrograms::openDocument(const std::string& target) {
    opened.push_back(target);
    if (toStandardError) std::fprintf(stderr, "open: %s\n", target.c_str());
    return works;
}

namespace {
constexpr uint8_t kShiftBit = 1, kCtrlBit = 2, kAltBit = 4;

// keys.cpp maps both Shift keys to key::Shift, so either one sets the same bit.
uint8_t modifierBit(int key) {
    switch (key) {
    case key::Shift: return kShiftBit;
    case key::Control: return kCtrlBit;
    case key::Menu: return kAltBit;
    default: return 0;
    }
}

// A process running on the headless backend ends its main loop on SIGINT/SIGTERM.
volatile std::sig_atomic_t closeSignalled = 0;
}  // namespace

// A pending signal becomes a Close event queued behind any waiting input. The script runs only
// when the queue is empty, so its next step waits until earlier input is consumed. Modifier state
// changes as each event is handed out, not when it is pushed.
bool HeadlessWindow::pollEvent(Event& out) {
    if (closeSignalled) {
        closeSignalled = 0;
        queue_.push_back(Event{.type = Event::Type::Close});
    }
    if (queue_.empty() && script_) script_->run(*this);
    if (queue_.empty()) return false;
    out = queue_.front();
    queue_.pop_front();
    if (uint8_t bit = modifierBit(out.key)) {
        if (out.type == Event::Type::KeyDown) modifierBits_ |= bit;
        else if (out.type == Event::Type::KeyUp) modifierBits_ &= uint8_t(~bit);
    }
    return true;
}

// Reads modifierBits_ with an atomic load.
Modifiers HeadlessWindow::modifiers() const {
    uint8_t bits = modifierBits_.load();
    return {.shift = (bits & kShiftBit) != 0, .ctrl = (bits & kCtrlBit) != 0, .alt = (bits & kAltBit) != 0};
}

void HeadlessWindow::setModifiers(Modifiers held) {
    modifierBits_ = uint8_t((held.shift ? kShiftBit : 0) | (held.ctrl ? kCtrlBit : 0) | (held.alt ? kAltBit : 0));
}

// The timeout is cut to the time the next script command is due, so a script Wait ends on time.
// lastWait_ records the request even when no real wait happens. With the virtual clock the call
// returns at once.
void HeadlessWindow::waitForEvent(uint32_t timeoutMs, std::optional<IoWait> socket) {
    if (script_) {
        if (auto due = script_->msUntilNext()) timeoutMs = std::min(timeoutMs, *due);
    }
    lastWait_ = Wait{timeoutMs, socket};
    // Input is scripted, so only the socket, the time or a signal can end the wait.
    if (realWaits_ && queue_.empty() && !closeSignalled && timeoutMs > 0) waitForInputOrSocket(-1, socket, timeoutMs);
}

void HeadlessWindow::requestClose() { queue_.push_back(Event{.type = Event::Type::Close}); }

// Copies the presented picture into frame_ through copyRing, starting at start. frames_ counts the
// presents.
void HeadlessWindow::present(const uint16_t* pixels, uint32_t start, PixelFormat format) {
    std::lock_guard<std::mutex> lock(frameLock_);
    frame_.resize(kScreenPixels);
    copyRing(pixels, start, frame_.data(), kClientWidth, false);
    format_ = format;
    ++frames_;
}

void HeadlessWindow::patchScreen(int x, int y, int width, int height, const uint16_t* pixels, int pitch) {
    std::lock_guard<std::mutex> lock(frameLock_);
    // A patch made before any present first fills the frame with zero, which is black.
    frame_.resize(kScreenPixels, 0);
    writeFrameRect(frame_.data(), {x, y, width, height}, pixels, pitch);
}

void HeadlessWindow::readScreen(int x, int y, int width, int height, uint16_t* pixels, int pitch) const {
    std::lock_guard<std::mutex> lock(frameLock_);
    // When nothing has been presented, readFrameRect receives null.
    readFrameRect(frame_.empty() ? nullptr : frame_.data(), {x, y, width, height}, pixels, pitch);
}

// Updates every item with that command, in every menu.
void HeadlessWindow::setMenuCheck(int command, bool checked) {
    for (auto& m : menus_)
        for (auto& item : m.items)
            if (item.command == command) item.checked = checked;
}

// The first match wins; an unknown command reads as unchecked.
bool HeadlessWindow::menuCheck(int command) const {
    for (auto& m : menus_)
        for (auto& item : m.items)
            if (item.command == command) return item.checked;
    return false;
}

// A timer driven only by advance, where next is the tick at which it falls due. stop removes it
// from the owner's list and clears owner, so later stop calls do nothing.
struct HeadlessBackend::ManualTimer final : PeriodicTimer {
    ManualTimer(HeadlessBackend* owner, uint32_t period, std::function<void()> tick, uint32_t now)
        : owner(owner), period(period), tick(std::move(tick)), next(now + period) {}
    ~ManualTimer() override { stop(); }
    void stop() override {
        if (!owner) return;
        auto& list = owner->timers_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        owner = nullptr;
    }
    bool running() const override { return owner != nullptr; }
    HeadlessBackend* owner;
    uint32_t period;
    std::function<void()> tick;
    uint32_t next;
};

// Sleeping moves time on as advance does: timers fall due and the audio
// output is pulled while the caller sleeps (the intro video sleeps between
// its pictures). A timer's own sleep only moves the time.
class HeadlessBackend::SleepingClock final : public VirtualClock {
public:
    explicit SleepingClock(HeadlessBackend& owner) : VirtualClock(1000), owner_(owner) {}
    // advancing_ is set while advance runs, and that decides which kind of sleep this is.
    void sleep(uint32_t ms) override {
        if (owner_.advancing_) VirtualClock::sleep(ms);
        else owner_.advance(ms);
    }

private:
    HeadlessBackend& owner_;
};

// Instance markers start in memory and switch to files only with the real clock. The signal
// handlers only set the flag that pollEvent and waitForEvent read.
HeadlessBackend::HeadlessBackend(ClockKind kind) : markers_(makeMemoryInstanceMarkers()) {
    if (kind == ClockKind::Virtual) {
        auto v = std::make_unique<SleepingClock>(*this);
        virtual_ = v.get();
        clock_ = std::move(v);
    } else {
        clock_ = std::make_unique<RealClock>();
        markers_ = makeFileInstanceMarkers();
        std::signal(SIGINT, [](int) { closeSignalled = 1; });
        std::signal(SIGTERM, [](int) { closeSignalled = 1; });
    }
}

// Used with the virtual clock, where owner is set. With the real clock owner is null and the
// device is never pulled.
struct HeadlessBackend::CapturedAudio final : AudioDevice {
    CapturedAudio(HeadlessBackend* owner, AudioPull pull, uint32_t now) : owner(owner), pull(std::move(pull)), start(now) {}
    ~CapturedAudio() override {
        if (!owner) return;
        owner->pullAudio();  // what the clock has covered was played before the device closed
        owner->audio_ = nullptr;
    }
    HeadlessBackend* owner;
    AudioPull pull;
    uint32_t start;       // clock reading at opening
    uint64_t pulled = 0;  // frames pulled since
};

// The recorder finishes first. Timers and the audio device are then disowned, so destroying them
// later does not touch this object.
HeadlessBackend::~HeadlessBackend() {
    recorder_.reset();
    for (ManualTimer* t : std::vector<ManualTimer*>(timers_)) t->owner = nullptr;
    if (audio_) audio_->owner = nullptr;
}

// With a recorder running, the recorder takes the output. Otherwise the new device replaces any
// earlier one as the device that gets pulled.
std::unique_ptr<AudioDevice> HeadlessBackend::openAudio(AudioPull pull) {
    if (recorder_) return recorder_->open(std::move(pull));
    auto audio = std::make_unique<CapturedAudio>(virtual_ ? this : nullptr, std::move(pull), clock_->ticks());
    if (virtual_) {
        if (audio_) audio_->owner = nullptr;
        audio_ = audio.get();
    }
    return audio;
}

bool HeadlessBackend::recordAudioTo(const std::string& path) {
    // Recording needs the real clock, and only one recording runs at a time.
    if (virtual_ || recorder_) return false;
    recorder_ = AudioFileRecorder::start(path, *clock_);
    return recorder_ != nullptr;
}

// Returns true when nothing is being recorded.
bool HeadlessBackend::finishAudioRecording() { return !recorder_ || recorder_->finish(); }

void HeadlessBackend::pullAudio() {
    if (!audio_ || !virtual_) return;
    // Two minutes at most are kept; the mixer still runs on past that.
    constexpr size_t kMaxCapturedSamples = size_t(kAudioRate) * kAudioChannels * 120;
    constexpr size_t kChunkFrames = 512;
    // Frames due equal the milliseconds since opening times the rate, divided by 1000. For
    // example, 20 ms at a rate of 48000 gives 960 frames, pulled as chunks of 512 and 448.
    uint64_t due = uint64_t(virtual_->ticks() - audio_->start) * kAudioRate / 1000;
    int16_t chunk[kChunkFrames * kAudioChannels];
    while (audio_->pulled < due) {
        size_t n = size_t(std::min<uint64_t>(due - audio_->pulled, kChunkFrames));
        audio_->pull(chunk, n);
        audio_->pulled += n;
        // room falls to 0 at the two-minute cap. After that, chunks are still pulled but dropped.
        size_t room = kMaxCapturedSamples - std::min(kMaxCapturedSamples, captured_.size());
        captured_.insert(captured_.end(), chunk, chunk + std::min(room, n * kAudioChannels));
    }
}

std::vector<int16_t> HeadlessBackend::takeAudio() {
    pullAudio();
    // Hands over everything captured so far and leaves the buffer empty.
    return std::exchange(captured_, {});
}

std::unique_ptr<Window> HeadlessBackend::createWindow(const std::string& title) {
    auto w = std::make_unique<HeadlessWindow>();
    w->setTitle(title);
    w->setRealWaits(virtual_ == nullptr);
    w->setScript(script_.get());
    // Events queued before any window existed go to the next window created, and only to that one.
    for (const Event& e : inputForNextWindow) w->push(e);
    inputForNextWindow.clear();
    window_ = w.get();
    return w;
}

std::unique_ptr<PeriodicTimer> HeadlessBackend::startTimer(uint32_t periodMs, std::function<void()> tick) {
    if (!virtual_) return startThreadTimer(periodMs, std::move(tick));
    // A zero period becomes 1 ms, so advance cannot fire the same timer forever at one instant.
    // The first tick falls one period after now.
    auto t = std::make_unique<ManualTimer>(this, periodMs ? periodMs : 1, std::move(tick), virtual_->ticks());
    timers_.push_back(t.get());
    return t;
}

void HeadlessBackend::advance(uint32_t ms) {
    if (!virtual_) return;
    // nested keeps the outer flag, so an advance started from inside a tick restores it on return.
    bool nested = std::exchange(advancing_, true);
    uint32_t target = virtual_->ticks() + ms;
    for (;;) {
        // Fire the earliest due timer, one period at a time, in time order.
        ManualTimer* due = nullptr;
        for (ManualTimer* t : timers_)
            if (int32_t(t->next - target) <= 0 && (!due || int32_t(t->next - due->next) < 0)) due = t;
        if (!due) break;
        // The clock never moves backwards: a timer that was already overdue fires at the current
        // time.
        if (int32_t(due->next - virtual_->ticks()) > 0) virtual_->set(due->next);
        pullAudio();
        // next moves on before the tick runs. A tick that stops its timer removes it from timers_
        // before the next scan.
        due->next += due->period;
        due->tick();
    }
    // After the last due timer, the clock moves to the target and audio is pulled up to it.
    virtual_->set(target);
    pullAudio();
    advancing_ = nested;
}

void HeadlessBackend::playScript(std::vector<ScriptCommand> commands) {
    script_ = std::make_unique<ScriptPlayer>(*clock_, std::move(commands));
}

ScriptPlayer::ScriptPlayer(Clock& clock, std::vector<ScriptCommand> commands)
    : clock_(clock), commands_(std::move(commands)) {}

// Returns 0 before the first run, so the first wait returns at once, and nullopt once every
// command has run.
std::optional<uint32_t> ScriptPlayer::msUntilNext() const {
    if (next_ >= commands_.size()) return std::nullopt;
    if (!started_) return 0;
    int32_t left = int32_t(dueAt_ - clock_.ticks());
    return left > 0 ? uint32_t(left) : 0;
}

void ScriptPlayer::run(HeadlessWindow& window) {
    uint32_t now = clock_.ticks();
    // The first run starts the script's timing, and Waits count from this moment.
    if (!started_) started_ = true, dueAt_ = now;
    // Runs every command whose time has come, in order. A Wait sets a new due time, which stops
    // the loop until it passes. For example, Wait 500 at tick 1000 holds the rest until tick 1500.
    while (next_ < commands_.size() && int32_t(now - dueAt_) >= 0) {
        const ScriptCommand& c = commands_[next_++];
        switch (c.kind) {
        case ScriptCommand::Kind::Wait:
            dueAt_ = now + c.ms;
            break;
        case ScriptCommand::Kind::Input:
            for (const Event& e : c.events) {
                // The mouse position is set as the move is queued, before the event is read.
                if (e.type == Event::Type::MouseMove) window.setMouse(e.x, e.y);
                window.push(e);
            }
            return;  // the next command runs once this input has been handled
        case ScriptCommand::Kind::Shot:
            shot(window, c);
            break;
        case ScriptCommand::Kind::Quit:
            window.requestClose();
            next_ = commands_.size();
            return;
        }
    }
}

void ScriptPlayer::shot(const HeadlessWindow& window, const ScriptCommand& command) {
    // Before anything is presented the screen is black.
    std::vector<uint16_t> frame = window.lastFrame();
    frame.resize(kScreenPixels, 0);
    // The frame as on screen: the software cursor is in it, whether composed
    // into the last present or moved since by the cursor's timer.
    if (!writePng(command.file, frame.data(), kClientWidth, kClientHeight, window.lastFormat())) {
        // Counts failed shots; the script still goes on.
        ++failedShots_;
        std::fprintf(stderr, "client: script line %d: cannot write %s\n", command.line, command.file.c_str());
    }
}

namespace {
// A video player that decodes nothing. It opens any existing file and reports the configured
// length. Its position is the clock time since the first step, capped at that length.
class FakeVideo final : public VideoPlayer {
public:
    FakeVideo(Clock& clock, uint32_t length) : clock_(clock), length_(length) {}
    bool open(const std::string& path) override {
        open_ = fileExists(path);
        started_ = false;
        return open_;
    }
    uint32_t length() const override { return open_ ? length_ : 0; }
    uint32_t position() override {
        if (!open_ || !started_) return 0;
        return std::min<uint32_t>(clock_.ticks() - start_, length_);
    }
    void step() override {
        if (open_ && !started_) start_ = clock_.ticks(), started_ = true;
    }
    void close() override { open_ = false; }

private:
    Clock& clock_;
    uint32_t length_;
    bool open_ = false, started_ = false;
    uint32_t start_ = 0;
};
}  // namespace

std::unique_ptr<VideoPlayer> HeadlessBackend::createVideoPlayer(Window& window) {
    // A length set in fakeVideoLength selects FakeVideo. Otherwise the real player opens its sound
    // through openAudio.
    if (fakeVideoLength) return std::make_unique<FakeVideo>(*clock_, *fakeVideoLength);
    return makeFfmpegVideoPlayer(window, *clock_, [this](AudioPull pull) { return openAudio(std::move(pull)); });
}

}  // namespace plat
