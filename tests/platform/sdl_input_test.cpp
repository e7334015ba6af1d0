// The real backend's modifier state and double-click time on SDL's offscreen driver.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend.h"

namespace {

TEST(SdlInput, DoubleClickTimeFromTheDesktopAndModifiersFromTheKeyboard) {
    // The driver and a 350 ms double-click hint are set before the backend starts, and
    // doubleClickMs must report that hint.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_MOUSE_DOUBLE_CLICK_TIME", "350", 1);
    auto backend = plat::makeSdlBackend();
    auto window = backend->createWindow("input test");
    if (!window) GTEST_SKIP() << "no offscreen video driver";
    EXPECT_EQ(window->doubleClickMs(), 350u);

    EXPECT_EQ(window->modifiers(), plat::Modifiers{});
    // Sets SDL's modifier state directly: left and right keys both count, so LCTRL|RALT reads as
    // ctrl and alt.
    SDL_SetModState(SDL_Keymod(KMOD_LCTRL | KMOD_RALT));
    EXPECT_EQ(window->modifiers(), (plat::Modifiers{.shift = false, .ctrl = true, .alt = true}));
    SDL_SetModState(KMOD_RSHIFT);
    EXPECT_EQ(window->modifiers(), (plat::Modifiers{.shift = true, .ctrl = false, .alt = false}));
    // Reset so tests run later in the same process start with no modifiers.
    SDL_SetModState(KMOD_NONE);
}

TEST(SdlInput, AnUnusableDoubleClickSettingGivesTheDefault) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // A hint that is not a number yields kDefaultDoubleClickMs.
    setenv("SDL_MOUSE_DOUBLE_CLICK_TIME", "forever", 1);
    auto backend = plat::makeSdlBackend();
    auto window = backend->createWindow("input test");
    if (!window) GTEST_SKIP() << "no offscreen video driver";
    EXPECT_EQ(window->doubleClickMs(), plat::kDefaultDoubleClickMs);
}

}  // namespace
