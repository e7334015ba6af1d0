#pragma once
// Menu and accelerator commands of the main window.

#include <vector>

#include "platform/events.h"
#include "platform/window.h"

namespace ks::cmd {

constexpr int Exit = 40001;
constexpr int ClientConfig = 40004;
constexpr int ClientConfigKey = 40125;
constexpr int FullScreen = 40043;
constexpr int FullScreenKey = 40089;
constexpr int Music = 40073;
constexpr int Sound = 40074;
constexpr int ObscenityFilter = 40124;
constexpr int RequestAssistance = 40140;
constexpr int Footsteps = 40143;
constexpr int NothingCtrlZ = 40114;
constexpr int NothingAltZ = 40117;

// The menu bar: File, Options, Help.
std::vector<plat::Menu> mainMenu();

// The command a key press triggers (Alt+O, Alt+Enter, Alt+F, Ctrl+Z, Alt+Z), or 0.
int accelerator(const plat::Event& keyDown);

}  // namespace ks::cmd
