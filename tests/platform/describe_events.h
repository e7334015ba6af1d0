#pragma once
// Script and input events written short, for tests that compare them.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/events.h"

namespace plat::test {

// Events written short: "D26/72" key down (key hex / scan), "U26/72" key up,
// "C13" a character, modifiers as "+c" "+a" "+s", "M10,20" move, "P10,20r"
// press, "R10,20l" release, "X" close.
inline std::string describe(const std::vector<Event>& events) {
    using T = Event::Type;
    std::string out;
    char buf[48];
    for (const Event& e : events) {
        if (!out.empty()) out += ' ';
        const char* button = e.button ? "r" : "l";
        switch (e.type) {
        case T::KeyDown: std::snprintf(buf, sizeof buf, "D%X/%d", e.key, e.scan); break;
        case T::KeyUp: std::snprintf(buf, sizeof buf, "U%X/%d", e.key, e.scan); break;
        case T::Char: std::snprintf(buf, sizeof buf, "C%u", e.ch); break;
        case T::MouseMove: std::snprintf(buf, sizeof buf, "M%d,%d", e.x, e.y); break;
        case T::MouseDown: std::snprintf(buf, sizeof buf, "P%d,%d%s", e.x, e.y, button); break;
        case T::MouseUp: std::snprintf(buf, sizeof buf, "R%d,%d%s", e.x, e.y, button); break;
        case T::Close: std::snprintf(buf, sizeof buf, "X"); break;
        default: std::snprintf(buf, sizeof buf, "?"); break;
        }
        out += buf;
        if (e.ctrl) out += "+c";
        if (e.alt) out += "+a";
        if (e.shift) out += "+s";
    }
    return out;
}

}  // namespace plat::test
