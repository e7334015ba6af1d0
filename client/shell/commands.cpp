/*
 * Builds the main window's menu bar as data and turns key-down events into the same kind of
 * command numbers the menu items carry, with separate numbers for the keyboard forms of Client
 * Config and Full Screen.
 */
#include "shell/commands.h"

#include "platform/keys.h"

namespace ks::cmd {

std::vector<plat::Menu> mainMenu() {
    return {
        {"&File", {{"E&xit", Exit}}},
        {"&Options",
         {{"Client Config...", ClientConfig},
          {"&Full Screen Mode", FullScreen},
          {"", 0},
          {"Music", Music},
          {"Sound", Sound},
          {"Obscenity Filter", ObscenityFilter}}},
        {"&Help", {{"&Request Assistance", RequestAssistance}}},
    };
}

int accelerator(const plat::Event& e) {
    if (e.type != plat::Event::Type::KeyDown) return 0;
    if (e.alt && !e.ctrl) {
        switch (e.key) {
        case 'O': return ClientConfigKey;
        case plat::key::Return: return FullScreenKey;
        case 'F': return Footsteps;
        case 'Z': return NothingAltZ;
        default: return 0;
        }
    }
    if (e.ctrl && !e.alt && e.key == 'Z') return NothingCtrlZ;
    return 0;
}

}  // namespace ks::cmd
