/*
 * Parses a double-click interval in milliseconds from text, giving the default for empty,
 * non-digit, zero or too-long values; the limit is checked per digit, so long digit strings cannot
 * overflow.
 */
#include "platform/events.h"

namespace plat {

uint32_t doubleClickMsFrom(const char* text) {
    if (!text || !*text) return kDefaultDoubleClickMs;
    uint32_t ms = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return kDefaultDoubleClickMs;
        ms = ms * 10 + uint32_t(*c - '0');
        if (ms > kLongestDoubleClickMs) return kDefaultDoubleClickMs;
    }
    return ms == 0 ? kDefaultDoubleClickMs : ms;
}

}  // namespace plat
