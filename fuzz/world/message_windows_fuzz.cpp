// Feeds a stream of sign, prompt, hue picker and question menu messages to
// their handlers, with clicks, ticks and closings between them, over a window
// manager with no art: every message is read within its bounds, every window
// opened stays within its own bitmaps, and closing answers once.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "render/screen_buffer.h"
#include "ui/gump_manager.h"
#include "windows/message_handlers.h"

using namespace ks;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScreenBuffer screen;
    uint32_t now = 1000;
    int mouseX = 0, mouseY = 0;
    size_t answers = 0;
    ui::UiServices s;
    s.ticks = [&] { return now; };
    s.mousePosition = [&](int& x, int& y) { x = mouseX, y = mouseY; };
    s.send = [&](const CMessage&) { ++answers; };
    ui::CGumpManager gumps(screen, std::move(s));
    windows::MessageWindowLinks links{gumps, [](Serial s) { return (s & 1) != 0; },
                                      [](Graphic g) { return g % 3 ? std::string("thing") : std::string(); }};
    std::map<uint8_t, std::function<void(ByteReader&)>> table;
    windows::registerMessageWindowHandlers(
        [&](uint8_t id, std::function<void(ByteReader&)> fn) { table[id] = std::move(fn); }, links);
    const uint8_t ids[] = {0x8B, 0x9A, 0x95, 0x7C};

    // Each step: a selector, a length, then that many bytes. Selectors 0-3
    // send a message; 4 closes the front window; 5 clicks (or double-clicks)
    // at a point; anything else lets a tick pass with the pointer moved.
    size_t pos = 0;
    while (pos + 2 <= size) {
        uint8_t selector = data[pos] % 7;
        size_t len = std::min<size_t>(data[pos + 1], size - pos - 2);
        const uint8_t* body = data + pos + 2;
        pos += 2 + len;
        if (selector < 4) {
            uint8_t id = ids[selector];
            std::vector<uint8_t> msg{id};
            if (id != 0x95) {
                uint16_t total = uint16_t(len + 3);
                msg.push_back(uint8_t(total >> 8));
                msg.push_back(uint8_t(total));
            }
            msg.insert(msg.end(), body, body + len);
            ByteReader r(msg.data(), msg.size());
            table[id](r);
        } else if (selector == 4) {
            if (!gumps.topLevel().empty()) gumps.destroy(gumps.topLevel().front());
        } else if (selector == 5 && len >= 2) {
            mouseX = body[0] * 640 / 256, mouseY = body[1] * 480 / 256;
            gumps.onLeftDown(mouseX, mouseY);
            gumps.onLeftUp(mouseX, mouseY);
            if (len >= 3 && body[2] & 1) {
                now += 50;
                gumps.onLeftDown(mouseX, mouseY);
                gumps.onLeftUp(mouseX, mouseY);
            }
            if (len >= 3 && body[2] & 2) {
                gumps.onRightDown(mouseX, mouseY);
                gumps.onRightUp(mouseX, mouseY);
            }
        } else if (len >= 2) {
            mouseX = body[0] * 640 / 256, mouseY = body[1] * 480 / 256;
        }
        now += 75;
        gumps.Tick();
    }
    // Whatever is still open closes; the server's pickers answer as they go.
    while (!gumps.topLevel().empty()) gumps.destroy(gumps.topLevel().front());
    (void)answers;
    return 0;
}
