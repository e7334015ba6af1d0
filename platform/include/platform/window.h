#pragma once
// The main window: a 640 x 480 client area showing 16-bit frames, with the
// menu bar above it while windowed.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/socket.h"

namespace plat {

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 480;
constexpr int kScreenPixels = kClientWidth * kClientHeight;

enum class PixelFormat { Rgb555, Rgb565 };

// One entry of a drop-down menu. A command of 0 is a separator.
struct MenuItem {
    std::string text;     // "&" marks the mnemonic letter
    int command = 0;
    bool checked = false;
};
struct Menu {
    std::string title;
    std::vector<MenuItem> items;
};

class Window {
public:
    virtual ~Window() = default;

    // Takes the next event without waiting; false when there is none.
    virtual bool pollEvent(Event& out) = 0;
    // Waits at most timeoutMs for an event to arrive (it stays queued) or, when
    // one is given, for the socket to be ready.
    virtual void waitForEvent(uint32_t timeoutMs, std::optional<IoWait> socket) = 0;
    // Posts a close request as if the user had asked.
    virtual void requestClose() = 0;

    // Shows a frame of 640 x 480 pixels that is ring-addressed: screen pixel i
    // is pixels[(i + start) % 307200].
    virtual void present(const uint16_t* pixels, uint32_t start, PixelFormat format) = 0;

    // The frame on screen: the last one presented with the patches written
    // since. Both calls are safe from any thread (the cursor's timer moves the
    // software cursor with them); the window shows a patch from its own thread
    // soon after. Rectangles are in client coordinates, pixels in the format
    // of the last present, `pitch` pixels a row; pixels outside 640 x 480 are
    // skipped. Before the first present the screen is black.
    virtual void patchScreen(int x, int y, int width, int height, const uint16_t* pixels, int pitch) = 0;
    virtual void readScreen(int x, int y, int width, int height, uint16_t* pixels, int pitch) const = 0;

    virtual void setTitle(const std::string& title) = 0;
    virtual std::string title() const = 0;

    virtual void setMenu(const std::vector<Menu>& menus) = 0;
    virtual void setMenuCheck(int command, bool checked) = 0;
    virtual bool menuCheck(int command) const = 0;

    // False when the display refused the mode; the window then stays as it was.
    virtual bool setFullScreen(bool on) = 0;
    virtual bool fullScreen() const = 0;
    // Full-screen frames wait for the display's refresh (when it allows that)
    // instead of replacing the picture at once.
    virtual void setFullScreenVsync(bool on) = 0;

    virtual void showSystemCursor(bool show) = 0;
    virtual void captureMouse(bool on) = 0;
    virtual bool hasFocus() const = 0;
    // Pointer position in client coordinates (may be outside 0..639, 0..479),
    // as of the last input taken. Safe from any thread.
    virtual void mousePosition(int& x, int& y) const = 0;
    // The modifier keys held now, as of the last input taken (what a click
    // acts on, whatever the event carried). Safe from any thread.
    virtual Modifiers modifiers() const = 0;
    // The longest time between two presses that still makes a double click.
    virtual uint32_t doubleClickMs() const = 0;
    // The text on the system clipboard (Latin-1), empty when there is none.
    virtual std::string clipboardText() const = 0;
};

}  // namespace plat
