#pragma once
// The client's process-wide state: installation paths, settings, flags, timing.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "platform/backend.h"
#include "platform/install_store.h"
#include "shell/timer_lock.h"

namespace ks {

inline constexpr const char* kGameTitle = "Elvara Online";
inline constexpr const char* kVersionText = "1.23";

// Hours 0-23, minutes 0-59 and a sub-minute count 0-19 that moves once a second.
struct GameClock {
    int hours = 0, minutes = 0, subMinute = 0;
    void advanceSecond();
};

class CGameState {
public:
    // Runs the construction steps: refuses a second copy, finds the installation
    // and reads the settings. Returns false when the process must end at once
    // (exitCode tells with what).
    bool construct(plat::Backend& backend, const plat::InstallStore& store, int& exitCode);

    // installation directory + name, with a separator when the directory lacks one.
    std::string installPath(const std::string& name) const;
    std::string cdPath(const std::string& name) const;

    std::string installDir;  // ends with '/' when set
    Settings settings;
    uint32_t frameInterval = 50;
    TimerLock timerLock;

    // Process-wide flags.
    bool inWorld = false;
    bool quiet = false;
    bool modeSwitching = false;
    bool fullScreen = false;
    bool videoPlaying = false;
    bool active = false;
    bool footsteps = true;

    // Timing of the game tick.
    uint32_t lastTick = 0;
    uint32_t lastWorldUpdate = 0;
    uint32_t lastSecond = 0;
    GameClock gameClock;
    int keepAliveCount = 0;


private:
    static std::string joinPath(const std::string& dir, const std::string& name);
};

}  // namespace ks
