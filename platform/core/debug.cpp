/*
 * Sends debug texts to standard error when KS_DEBUG is set, and lets capture objects collect every
 * text sent while they are alive, with one shared lock guarding the active capture.
 */
#include "platform/debug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace plat {
namespace {

std::mutex captureLock;
DebugCapture* active = nullptr;  // under captureLock

}  // namespace

void debugOutput(const char* text) {
    if (!text) return;
    {
        std::lock_guard<std::mutex> lock(captureLock);
        if (active) active->texts_.emplace_back(text);
    }
    // Read once, so changing KS_DEBUG later has no effect; captures still record while output is
    // off.
    static const bool enabled = std::getenv("KS_DEBUG") != nullptr;
    if (!enabled) return;
    // Texts that already end their line get no second line end.
    size_t n = std::strlen(text);
    std::fprintf(stderr, n > 0 && text[n - 1] == '\n' ? "%s" : "%s\n", text);
}

DebugCapture::DebugCapture() {
    std::lock_guard<std::mutex> lock(captureLock);
    previous_ = active;
    active = this;
}

DebugCapture::~DebugCapture() {
    std::lock_guard<std::mutex> lock(captureLock);
    // Only the newest capture receives texts; destroying it hands them back to the one before.
    if (active == this) active = previous_;
}

std::vector<std::string> DebugCapture::texts() const {
    std::lock_guard<std::mutex> lock(captureLock);
    return texts_;
}

}  // namespace plat
