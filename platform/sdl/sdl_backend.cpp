// The real backend on SDL2: one window with the game area under a menu bar,
// integer scaling, full screen, keyboard and mouse, message boxes, audio.

#include <SDL.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "input_wait.h"
#include "keymap.h"
#include "menu_bar.h"
#include "sdl_audio.h"
#include "platform/atomic_point.h"
#include "platform/backend.h"
#include "platform/ffmpeg_video.h"
#include "platform/frame.h"
#include "platform/keys.h"
#include "platform/thread_timer.h"

namespace plat {
namespace {

// Starts video and events on first use; later calls find video running and return at once.
// desktopDepth and createWindow both go through it.
bool ensureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

class SdlDialogs final : public Dialogs {
public:
    // Button ids encode the answer: 0 for OK, 1 for Cancel, 2 for Yes and 3 for No. Return and
    // Escape are bound as each set declares.
    BoxAnswer messageBox(const std::string& text, const std::string& caption, BoxIcon icon,
                         BoxButtons buttons) override {
        Uint32 flags = icon == BoxIcon::Error ? SDL_MESSAGEBOX_ERROR
                       : icon == BoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                  : SDL_MESSAGEBOX_INFORMATION;
        SDL_MessageBoxButtonData ok[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"}};
        SDL_MessageBoxButtonData okCancel[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "OK"},
                                               {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "Cancel"}};
        SDL_MessageBoxButtonData yesNo[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 2, "Yes"},
                                            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 3, "No"}};
        SDL_MessageBoxData data{};
        data.flags = flags;
        data.title = caption.c_str();
        data.message = text.c_str();
        if (buttons == BoxButtons::Ok) data.buttons = ok, data.numbuttons = 1;
        if (buttons == BoxButtons::OkCancel) data.buttons = okCancel, data.numbuttons = 2;
        if (buttons == BoxButtons::YesNo) data.buttons = yesNo, data.numbuttons = 2;
        int pressed = -1;
        // When the box cannot be shown, each set answers with its Escape choice: No, Cancel or OK.
        if (SDL_ShowMessageBox(&data, &pressed) != 0) {
            // No display to show it on: the text still reaches the user.
            SDL_Log("%s: %s", caption.c_str(), text.c_str());
            pressed = buttons == BoxButtons::YesNo ? 3 : buttons == BoxButtons::OkCancel ? 1 : 0;
        }
        // Id 0, and any id not listed, such as -1, falls to the default branch: No for a Yes/No
        // box, OK for the others.
        switch (pressed) {
        case 1: return BoxAnswer::Cancel;
        case 2: return BoxAnswer::Yes;
        case 3: return BoxAnswer::No;
        default: return buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok;
        }
    }
};

class SdlWindow final : public Window {
public:
    // Takes the largest integer scale that fits the usable desktop area, with 40 pixels spare in
    // height, capped at 2. If the query fails, the 1280x1000 default stands, which gives 1280 /
    // kClientWidth across.
    bool create(const std::string& title) {
        SDL_Rect usable{0, 0, 1280, 1000};
        SDL_GetDisplayUsableBounds(0, &usable);
        int scale = std::max(1, std::min(usable.w / kClientWidth, (usable.h - 40) / (kClientHeight + sdl::kMenuBarHeight)));
        scale = std::min(scale, 2);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kClientWidth * scale,
                                   (kClientHeight + sdl::kMenuBarHeight) * scale, SDL_WINDOW_RESIZABLE);
        if (!window_) return false;
        // Falls back to the software renderer when the default renderer cannot be made.
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return false;
        // SDL reads this hint when a texture is created, so it is set before the textures exist;
        // scaled pixels then stay sharp.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
        // The overlay covers the bar plus the game area, so an open drop-down can hang over the
        // game. Blending keeps its zero-alpha pixels see-through.
        overlay_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kClientWidth,
                                     kOverlayRows);
        if (!overlay_) return false;
        SDL_SetTextureBlendMode(overlay_, SDL_BLENDMODE_BLEND);
        overlayPixels_.assign(static_cast<size_t>(kClientWidth) * kOverlayRows, 0);
        shown_.assign(kScreenPixels, 0);
        // Records whether the renderer takes 5-5-5 or 5-6-5 textures as they are; present uses
        // this to decide whether to widen.
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) == 0)
            for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
                native555_ |= info.texture_formats[i] == SDL_PIXELFORMAT_RGB555;
                native565_ |= info.texture_formats[i] == SDL_PIXELFORMAT_RGB565;
            }
        applyLayout();
        title_ = title;
        // The desktop's setting reaches SDL as its hint (or the environment variable of that name).
        doubleClickMs_ = doubleClickMsFrom(SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME));
        // Decides once how waitForEvent waits: on descriptors when the X11 display's descriptor is
        // known or the driver gives no input, otherwise inside SDL.
        inputFd_ = sdl::inputDescriptor(window_);
        waitOnDescriptors_ = inputFd_ >= 0 || sdl::driverWithoutInput();
        // If eventfd fails, wakeFd_ stays -1, and both wakeMainThread and showPatches then skip
        // it.
        wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        return true;
    }
    // Textures are destroyed before their renderer, and the renderer before its window.
    ~SdlWindow() override {
        if (wakeFd_ >= 0) close(wakeFd_);
        if (game_) SDL_DestroyTexture(game_);
        if (overlay_) SDL_DestroyTexture(overlay_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }

    // Shows pending patches first, then drains SDL's queue until an event translates into a client
    // event. Events that translate to nothing are consumed and dropped.
    bool pollEvent(Event& out) override {
        showPatches();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (translate(e, out)) return true;
        }
        return false;
    }
    // Returns at once when an event is already queued. Otherwise it waits up to timeoutMs for
    // input, the socket or a wake from another thread. showPatches runs first, so a patch made
    // before the wait is on screen.
    void waitForEvent(uint32_t timeoutMs, std::optional<IoWait> socket) override {
        showPatches();
        SDL_Event e;
        // Pumping also empties the X11 library's own queue, so afterwards new
        // input shows on the display's descriptor.
        SDL_PumpEvents();
        // Peeks without removing, so pollEvent still finds the event.
        if (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
        if (waitOnDescriptors_) {
            waitForInputOrSocket(inputFd_, socket, timeoutMs, wakeFd_);
            return;
        }
        // Other drivers wait for input only inside SDL: with a socket open, wait
        // in short slices so that its messages are still taken within milliseconds.
        uint32_t wait = socket ? std::min(timeoutMs, kSocketSliceMs) : timeoutMs;
        SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));  // the event stays queued
    }
    // Posts SDL_QUIT, which translate turns into a Close event the next time the queue is polled.
    void requestClose() override {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }

    // Recreates the game texture only when the wanted format changes. Under the lock, it copies
    // the whole frame into shown_ and uploads all of it, which makes any pending patch area
    // redundant, so dirty_ and patched_ are cleared. It then renders.
    void present(const uint16_t* pixels, uint32_t start, PixelFormat format) override {
        // A 5-5-5 frame goes to a 5-6-5 texture, widened on the way, where the
        // renderer takes 5-6-5 but not 5-5-5 as it is; otherwise SDL converts.
        bool widen = format == PixelFormat::Rgb555 && !native555_ && native565_;
        Uint32 want = format == PixelFormat::Rgb565 || widen ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
        if (!game_ || gameFormat_ != want) {
            if (game_) SDL_DestroyTexture(game_);
            game_ = SDL_CreateTexture(renderer_, want, SDL_TEXTUREACCESS_STREAMING, kClientWidth, kClientHeight);
            gameFormat_ = want;
        }
        {
            std::lock_guard<std::mutex> lock(shownLock_);
            copyRing(pixels, start, shown_.data(), kClientWidth, false);
            // widen_ is set under the lock because upload, called from showPatches, reads it along
            // with shown_.
            widen_ = widen;
            dirty_ = {};
            patched_ = false;
            if (game_) upload({0, 0, kClientWidth, kClientHeight});
        }
        render();
    }

    // Writes into shown_ and grows dirty_ to the bounding box of every patch since the last show:
    // (10,10,4,4) then (20,5,2,2) give (10,5,12,9). A rectangle wholly off the frame marks
    // nothing. Only the first patch after a show wakes the main thread, because later ones find
    // patched_ already set.
    void patchScreen(int x, int y, int width, int height, const uint16_t* pixels, int pitch) override {
        std::lock_guard<std::mutex> lock(shownLock_);
        writeFrameRect(shown_.data(), {x, y, width, height}, pixels, pitch);
        int sx = 0, sy = 0;
        FrameRect r = clipToFrame({x, y, width, height}, sx, sy);
        if (r.width == 0) return;
        if (dirty_.width == 0) {
            dirty_ = r;
        } else {
            int right = std::max(dirty_.x + dirty_.width, r.x + r.width);
            int bottom = std::max(dirty_.y + dirty_.height, r.y + r.height);
            dirty_.x = std::min(dirty_.x, r.x);
            dirty_.y = std::min(dirty_.y, r.y);
            dirty_.width = right - dirty_.x;
            dirty_.height = bottom - dirty_.y;
        }
        // Only the main thread may show it: wake it if it waits.
        if (!patched_.exchange(true)) wakeMainThread();
    }
    // Reads under the same lock as the writers, so it never sees a half-applied patch.
    void readScreen(int x, int y, int width, int height, uint16_t* pixels, int pitch) const override {
        std::lock_guard<std::mutex> lock(shownLock_);
        readFrameRect(shown_.data(), {x, y, width, height}, pixels, pitch);
    }

    void setTitle(const std::string& title) override {
        title_ = title;
        SDL_SetWindowTitle(window_, title.c_str());
    }
    std::string title() const override { return title_; }
    void setMenu(const std::vector<Menu>& menus) override { menu_.setMenus(menus); }
    void setMenuCheck(int command, bool checked) override { menu_.setCheck(command, checked); }
    bool menuCheck(int command) const override { return menu_.check(command); }

    // A failed switch leaves the state unchanged. On success the menu is closed and hidden, the
    // logical size drops the bar's rows so the game fills the screen, and vsync follows the new
    // mode.
    bool setFullScreen(bool on) override {
        if (on == fullScreen_) return true;
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
        fullScreen_ = on;
        menu_.close();
        applyVsync();
        applyLayout();
        render();
        return true;
    }
    bool fullScreen() const override { return fullScreen_; }
    // Takes effect only in full screen; applyVsync turns vsync off in a window.
    void setFullScreenVsync(bool on) override {
        vsync_ = on;
        applyVsync();
    }

    void showSystemCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
    void captureMouse(bool on) override { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }
    bool hasFocus() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0; }
    void mousePosition(int& x, int& y) const override { mouse_.get(x, y); }
    Modifiers modifiers() const override { return heldModifiers(); }
    uint32_t doubleClickMs() const override { return doubleClickMs_; }
    // Keeps ASCII plus the two-byte sequences led by C2 or C3, which cover U+0080 to U+00FF: C3 A9
    // becomes 0xE9. Every other character is skipped, and a null result gives an empty string.
    std::string clipboardText() const override {
        // UTF-8 from SDL; the game's fonts know Latin-1 only.
        char* utf8 = SDL_GetClipboardText();
        std::string out;
        for (const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8); s && *s; ++s) {
            if (*s < 0x80) out += char(*s);
            else if ((*s == 0xC2 || *s == 0xC3) && (s[1] & 0xC0) == 0x80) out += char(((*s & 0x1F) << 6) | (s[1] & 0x3F)), ++s;
        }
        SDL_free(utf8);
        return out;
    }

private:
    static constexpr int kOverlayRows = sdl::kMenuBarHeight + kClientHeight;
    // The longest single wait inside SDL while a socket is open; socket messages are taken at most
    // this late.
    static constexpr uint32_t kSocketSliceMs = 4;
    // A user event with this code only ends SDL's own wait; the others carry characters.
    static constexpr Sint32 kWakeCode = -1;

    // In full screen the bar takes no rows, so game drawing and mouse y are no longer shifted by
    // it.
    int menuHeight() const { return fullScreen_ ? 0 : sdl::kMenuBarHeight; }
    // A display that cannot wait for its refresh presents at once, without a word.
    void applyVsync() { SDL_RenderSetVSync(renderer_, fullScreen_ && vsync_ ? 1 : 0); }

    // Copies a rectangle of the shown frame into the texture (shownLock_ held).
    void upload(const FrameRect& r) {
        // If the lock fails, nothing is uploaded. With widen_, each 5-5-5 pixel is converted into
        // the 5-6-5 texture; otherwise rows are copied as 2-byte pixels.
        void* dst = nullptr;
        int pitch = 0;
        SDL_Rect rect{r.x, r.y, r.width, r.height};
        if (SDL_LockTexture(game_, &rect, &dst, &pitch) != 0) return;
        for (int y = 0; y < r.height; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(dst) + static_cast<ptrdiff_t>(y) * pitch);
            const uint16_t* from = shown_.data() + static_cast<size_t>(r.y + y) * kClientWidth + r.x;
            if (widen_) widenPixels(from, row, static_cast<size_t>(r.width));
            else std::memcpy(row, from, static_cast<size_t>(r.width) * 2);
        }
        SDL_UnlockTexture(game_);
    }

    // Any thread: ends the main thread's wait for input, wherever it waits.
    void wakeMainThread() {
        // Matches how waitForEvent waits. An eventfd write ends the descriptor wait, and an SDL
        // user event ends SDL_WaitEventTimeout. A failed write is ignored.
        if (waitOnDescriptors_) {
            uint64_t one = 1;
            if (wakeFd_ >= 0) (void)!write(wakeFd_, &one, sizeof one);
        } else {
            SDL_Event e{};
            e.type = SDL_USEREVENT;
            e.user.code = kWakeCode;
            SDL_PushEvent(&e);  // safe from any thread
        }
    }

    // Shows what other threads patched into the frame since it was last shown.
    void showPatches() {
        // Wakes are taken before the flag is read: a patch made after this
        // point wakes the next wait again.
        uint64_t wakes = 0;
        // Reading resets the eventfd counter to 0. With nothing written, the non-blocking read
        // fails and wakes stays 0.
        if (wakeFd_ >= 0) (void)!read(wakeFd_, &wakes, sizeof wakes);
        // With no patch there is nothing to upload and no extra render.
        if (!patched_.load()) return;
        {
            std::lock_guard<std::mutex> lock(shownLock_);
            if (game_ && dirty_.width > 0) upload(dirty_);
            dirty_ = {};
            patched_ = false;
        }
        render();
    }
    // Logical size plus integer scaling keeps the picture a whole multiple of its size, with black
    // borders around it.
    void applyLayout() { SDL_RenderSetLogicalSize(renderer_, kClientWidth, kClientHeight + menuHeight()); }

    // Redraws every layer each time: black, then the game texture below the bar's rows, then, in a
    // window, the overlay. The overlay texture is re-uploaded only when MenuBar::draw reports a
    // change.
    void render() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (game_) {
            SDL_Rect dst{0, menuHeight(), kClientWidth, kClientHeight};
            SDL_RenderCopy(renderer_, game_, nullptr, &dst);
        }
        if (!fullScreen_) {
            if (menu_.draw(overlayPixels_.data(), kOverlayRows))
                SDL_UpdateTexture(overlay_, nullptr, overlayPixels_.data(), kClientWidth * 4);
            SDL_Rect dst{0, 0, kClientWidth, kOverlayRows};
            SDL_RenderCopy(renderer_, overlay_, nullptr, &dst);
        }
        SDL_RenderPresent(renderer_);
    }

    // SDL's keyboard state, brought up to date as input is pumped.
    static Modifiers heldModifiers() {
        // Reports the state SDL holds now, not the state when a queued event was made.
        SDL_Keymod m = SDL_GetModState();
        return {.shift = (m & KMOD_SHIFT) != 0, .ctrl = (m & KMOD_CTRL) != 0, .alt = (m & KMOD_ALT) != 0};
    }

    // The characters the client expects from keys that produce no text input.
    bool keyChar(const SDL_KeyboardEvent& k, Event& out) {
        // Ctrl with a letter gives control codes 1 to 26: Ctrl+C is 1 + 2 = 3. Keys that map to no
        // character return false and queue nothing.
        SDL_Keycode s = k.keysym.sym;
        uint32_t ch = 0;
        if (s == SDLK_BACKSPACE) ch = 8;
        else if (s == SDLK_TAB) ch = 9;
        else if (s == SDLK_RETURN || s == SDLK_KP_ENTER) ch = 13;
        else if (s == SDLK_ESCAPE) ch = 27;
        else if ((k.keysym.mod & KMOD_CTRL) && s >= SDLK_a && s <= SDLK_z) ch = 1 + (s - SDLK_a);
        if (!ch) return false;
        pendingChar_ = ch;
        return true;
    }

    // Every event is stamped with the current modifier state. A false return tells pollEvent to
    // move on to the next SDL event.
    bool translate(const SDL_Event& e, Event& out) {
        out = Event{};
        Modifiers held = heldModifiers();
        out.ctrl = held.ctrl, out.shift = held.shift, out.alt = held.alt;
        switch (e.type) {
        case SDL_QUIT:
            out.type = Event::Type::Close;
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                out.type = Event::Type::Activate;
                out.state = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                return true;
            }
            // An exposed window is redrawn at once but yields no client event.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) render();
            // Far outside, so that nothing of the software cursor stays in a corner.
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouse_.set(-kClientWidth * 8, -kClientHeight * 8);
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.type = e.type == SDL_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp;
            out.key = sdl::virtualKey(e.key.keysym.sym, e.key.keysym.scancode);
            out.scan = sdl::pcScanCode(e.key.keysym.scancode);
            out.repeat = e.key.repeat != 0;
            // The character is pushed to the back of SDL's queue, so the client sees this KeyDown
            // before the Char.
            if (out.type == Event::Type::KeyDown && keyChar(e.key, out)) queueChar();
            // A key with no virtual key is dropped, even when a character was queued for it.
            return out.key != 0;
        case SDL_TEXTINPUT: {
            // A key pressed with Alt held is a command, never typing.
            if (held.alt) return false;
            // Latin-1 characters only; the game's fonts have no others.
            const auto* s = reinterpret_cast<const unsigned char*>(e.text.text);
            // Only the first character of the text is used. A two-byte UTF-8 lead from C0 to DF is
            // decoded, and the range check then keeps 32 to 255, so C3 A9 gives 0xE9. Longer
            // sequences are dropped.
            uint32_t ch = s[0];
            if (ch >= 0xC0 && ch < 0xE0 && s[1]) ch = ((ch & 0x1F) << 6) | (s[1] & 0x3F);
            else if (ch >= 0x80) return false;
            if (ch < 32 || ch > 255) return false;
            out.type = Event::Type::Char;
            out.ch = ch;
            return true;
        }
        case SDL_USEREVENT:
            if (e.user.code == kWakeCode) return false;  // it woke the wait; showPatches has run
            // Characters queued by keyChar come back here and become Char events.
            out.type = Event::Type::Char;
            out.ch = static_cast<uint32_t>(e.user.code);
            return true;
        case SDL_MOUSEMOTION:
            return mouse(Event::Type::MouseMove, e.motion.x, e.motion.y, 0, out);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Only the left and right buttons reach the client, as button 0 and button 1.
            if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) return false;
            auto type = e.type == SDL_MOUSEBUTTONDOWN ? Event::Type::MouseDown : Event::Type::MouseUp;
            return mouse(type, e.button.x, e.button.y, e.button.button == SDL_BUTTON_LEFT ? 0 : 1, out);
        }
        default:
            return false;
        }
    }

    // Carries pendingChar_ in the event's code; translate turns it back into a character.
    void queueChar() {
        SDL_Event c{};
        c.type = SDL_USEREVENT;
        c.user.code = static_cast<Sint32>(pendingChar_);
        SDL_PushEvent(&c);
    }

    // In a window, left clicks and moves go to the menu first. A click the menu used never reaches
    // the game unless it chose an item, which becomes a Command event. Moves always pass through.
    // y is shifted by the bar height, so window y = 25 is game row 5, and the result is stored in
    // mouse_ for mousePosition.
    bool mouse(Event::Type type, int lx, int ly, int button, Event& out) {
        if (!fullScreen_) {
            if (type == Event::Type::MouseDown && button == 0) {
                int command = 0;
                if (menu_.mouseDown(lx, ly, command)) {
                    render();
                    if (!command) return false;
                    out.type = Event::Type::Command;
                    out.command = command;
                    return true;
                }
            } else if (type == Event::Type::MouseMove && menu_.mouseMove(lx, ly)) {
                render();
            }
        }
        out.type = type;
        out.button = button;
        out.x = lx;
        out.y = ly - menuHeight();
        mouse_.set(out.x, out.y);
        return true;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* game_ = nullptr;
    Uint32 gameFormat_ = 0;
    SDL_Texture* overlay_ = nullptr;
    std::vector<uint32_t> overlayPixels_;
    sdl::MenuBar menu_;
    std::string title_;
    bool fullScreen_ = false, vsync_ = false;
    bool native555_ = false, native565_ = false;
    AtomicPoint mouse_{-kClientWidth * 8, -kClientHeight * 8};  // outside until the pointer comes in
    uint32_t doubleClickMs_ = kDefaultDoubleClickMs;
    // The frame on screen in the format presented; the cursor's thread patches it.
    mutable std::mutex shownLock_;
    std::vector<uint16_t> shown_;
    bool widen_ = false;        // the texture is 5-6-5 and the frame 5-5-5
    FrameRect dirty_;           // patched since last shown
    // Set by patchScreen and cleared by present and showPatches. showPatches reads it without the
    // lock, so the lock is taken only when something changed.
    std::atomic<bool> patched_{false};
    uint32_t pendingChar_ = 0;
    int inputFd_ = -1;                // the X11 display's descriptor, when there is one
    bool waitOnDescriptors_ = false;  // our own wait sees all input (or there is none)
    int wakeFd_ = -1;                 // written by other threads to end that wait
};

class SdlBackend final : public Backend {
public:
    SdlBackend() : markers_(makeFileInstanceMarkers()) {}
    ~SdlBackend() override {
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    Clock& clock() override { return clock_; }
    Dialogs& dialogs() override { return dialogs_; }
    InstanceMarkers& markers() override { return *markers_; }
    Programs& programs() override { return programs_; }
    // Returns 24 when video cannot start or the mode is unknown. A 24-bit format stored in 4 bytes
    // per pixel reports 32.
    int desktopDepth() override {
        SDL_DisplayMode mode{};
        if (!ensureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 24;
        int bits = SDL_BITSPERPIXEL(mode.format);
        return bits == 24 && SDL_BYTESPERPIXEL(mode.format) == 4 ? 32 : bits;
    }
    std::unique_ptr<Window> createWindow(const std::string& title) override {
        if (!ensureVideo()) return nullptr;
        auto w = std::make_unique<SdlWindow>();
        if (!w->create(title)) return nullptr;
        // Enables SDL_TEXTINPUT events, which translate turns into Char events.
        SDL_StartTextInput();
        return w;
    }
    std::unique_ptr<PeriodicTimer> startTimer(uint32_t periodMs, std::function<void()> tick) override {
        return startThreadTimer(periodMs, std::move(tick));
    }
    std::unique_ptr<VideoPlayer> createVideoPlayer(Window& window) override {
        // The player gets a factory instead of a device, so it opens its own SDL audio output
        // through the same openAudio.
        return makeFfmpegVideoPlayer(window, clock_, [](AudioPull pull) { return sdl::openAudio(std::move(pull)); });
    }
    std::unique_ptr<AudioDevice> openAudio(AudioPull pull) override { return sdl::openAudio(std::move(pull)); }

private:
    RealClock clock_;
    SdlDialogs dialogs_;
    std::unique_ptr<InstanceMarkers> markers_;
    RealPrograms programs_;
};

}  // namespace

std::unique_ptr<Backend> makeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace plat
