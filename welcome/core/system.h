#pragma once
// What the installer asks of the system beyond files: starting programs,
// opening web pages, free space, and the components the game needs. Tests
// replace it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/drives.h"

namespace ks::welcome {

class WelcomeSystem {
public:
    virtual ~WelcomeSystem() = default;
    // Starts program with its arguments (args[0] is its name); never through a shell.
    virtual bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& args) = 0;
    // Opens a web address with the desktop's browser (xdg-open), the address as one argument.
    virtual bool openWebPage(const std::string& address) = 0;
    virtual std::optional<uint64_t> freeBytes(const std::filesystem::path& folder) = 0;
    // The runtime libraries of the game that cannot be loaded (what DirectX was on the original platform).
    virtual std::vector<std::string> missingRuntimeLibraries() = 0;
    // A desktop browser opener is available.
    virtual bool browserPresent() = 0;
    // The drive list of "Choose Directory".
    virtual std::vector<Drive> drives() = 0;
};

std::unique_ptr<WelcomeSystem> makeRealSystem();

}  // namespace ks::welcome
