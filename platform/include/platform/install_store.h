#pragma once
// The installation store: what a Windows program kept in the registry, kept
// here in one per-user text file of sections and values:
//
//   [SOFTWARE\Corvane Worlds Online\Elvara Online\1.0]
//   ExePath=/home/me/Elvara/client
//
// The file lives at $KS_INSTALL_STORE, else $XDG_CONFIG_HOME/elvara-online/installation
// (~/.config when XDG_CONFIG_HOME is unset). Writes are atomic and mode 0600.

#include <optional>
#include <string>

namespace plat {

constexpr const char* kInstallKey = "SOFTWARE\\Corvane Worlds Online\\Elvara Online\\1.0";

class InstallStore {
public:
    explicit InstallStore(std::string path) : path_(std::move(path)) {}
    static std::string defaultPath();

    const std::string& path() const { return path_; }
    // The value, or nothing when the file, the section or the value is missing.
    std::optional<std::string> read(const std::string& section, const std::string& name) const;
    // Sets one value, keeping every other line; creates the file when needed.
    bool write(const std::string& section, const std::string& name, const std::string& value);
    // Removes one value (and the section when it becomes empty).
    bool remove(const std::string& section, const std::string& name);

private:
    std::string path_;
};

}  // namespace plat
