/*
 * Holds the logic of the process-wide state. It steps a game clock once a second and joins file
 * names onto the installation or data directory. At start-up it refuses a second running copy,
 * finds the installation from the stored executable path, and reads the settings and chat colours
 * from there.
 */
#include "shell/game_state.h"

#include "config/chardata.h"
#include "config/settings_file.h"

namespace ks {

void GameClock::advanceSecond() {
    // Twenty real seconds make a game minute, so a full game day of 24 × 60 × 20 = 28800 seconds
    // lasts eight real hours.
    if (++subMinute < 20) return;
    subMinute = 0;
    if (++minutes < 60) return;
    minutes = 0;
    if (++hours > 23) hours = 0;
}

std::string CGameState::joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;  // no installation: relative to the current directory
    // "/ks" with "a.kdt" gives "/ks/a.kdt", and "/ks/" gives the same result without a doubled
    // slash.
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string CGameState::installPath(const std::string& name) const { return joinPath(installDir, name); }
std::string CGameState::cdPath(const std::string& name) const { return joinPath(settings.cdRomDataPath, name); }

bool CGameState::construct(plat::Backend& backend, const plat::InstallStore& store, int& exitCode) {
    // A main window of ours already exists: another copy runs.
    if (backend.markers().held(kGameTitle)) {
        backend.dialogs().messageBox("Another copy of KS is already running!", "", plat::BoxIcon::Information);
        exitCode = 0;
        return false;
    }
    auto exePath = store.read(plat::kInstallKey, "ExePath");
    if (!exePath || exePath->empty() || exePath->size() > 260) {
        backend.dialogs().messageBox(
            "Elvara Online does not appear to be installed correctly on your system.\n\nPlease re-install KS by "
            "running the Welcome.exe program located on your KS CD-ROM",
            "ERROR", plat::BoxIcon::Error);
        return true;  // carry on with nothing read
    }
    size_t slash = exePath->rfind('/');
    // The trailing slash is kept, so "/games/ks/client" becomes "/games/ks/". A path without a
    // slash leaves installDir empty, and later paths are then relative to the current directory.
    installDir = slash == std::string::npos ? std::string() : exePath->substr(0, slash + 1);
    readSettings(installDir, settings);
    readChatColours(installDir, settings.chatColours);
    return true;
}

}  // namespace ks
