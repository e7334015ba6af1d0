#include "platform/debug.h"

#include <cstdio>
#include <cstdlib>

namespace plat {

void debugOutput(const char* text) {
    static const bool enabled = std::getenv("KS_DEBUG") != nullptr;
    if (enabled && text) std::fprintf(stderr, "%s\n", text);
}

}  // namespace plat
