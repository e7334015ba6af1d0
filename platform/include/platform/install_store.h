#pragma once
// The installation store: what a Windows program kept in the registry, kept
// here in one per-user text file of sections and values:
//
//   [SOFTWARE\Corvane Worlds Online\Elvara Online\1.0]
//   ExePath=/home/me/Elvara/client
//
// Section and value names match without regard to case (as registry keys do)
// and blanks around them are ignored; a value is everything after the first
// "=". Lines that are neither (blank lines, comments) are kept as they are.
// This is the one reader and writer of the store: the client, the world
// builder and the installer all use it.
//
// The file lives at $KS_INSTALL_STORE, else $XDG_CONFIG_HOME/elvara-online/installation
// (~/.config when XDG_CONFIG_HOME is unset). Writes are atomic and mode 0600.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

constexpr const char* kInstallKey = "SOFTWARE\\Corvane Worlds Online\\Elvara Online\\1.0";

// ---- the store's text ----

// The value of name in section, or nothing.
std::optional<std::string> storeValue(std::string_view text, std::string_view section, std::string_view name);
// The text with name set to value in section: the first line of that name is
// replaced; otherwise the line goes after the section's last value; a missing
// section is added at the end, after a blank line. Every other line is kept.
std::string setStoreValue(std::string_view text, std::string_view section, std::string_view name,
                          std::string_view value);
// The text without the first line of name in section; a section left without
// values goes too, with the blank line before it.
std::string removeStoreValue(std::string_view text, std::string_view section, std::string_view name);
// Whether a section, name and value can be stored and read back unchanged
// (one line each, a name without "=", a section without "]").
bool storableEntry(std::string_view section, std::string_view name, std::string_view value);

// ---- the store's file ----

struct StoreValue {
    std::string name;
    std::string value;
};

class InstallStore {
public:
    explicit InstallStore(std::string path) : path_(std::move(path)) {}
    static std::string defaultPath();

    const std::string& path() const { return path_; }
    // The value, or nothing when the file, the section or the value is missing
    // (or the file cannot be read).
    std::optional<std::string> read(const std::string& section, const std::string& name) const;
    // Sets one value, keeping every other line; creates the file (and its
    // folder, private to the user) when needed.
    bool write(const std::string& section, const std::string& name, const std::string& value);
    // Sets several values of one section in a single replacement of the file.
    bool write(const std::string& section, const std::vector<StoreValue>& values);
    // Removes one value (and the section when it becomes empty).
    bool remove(const std::string& section, const std::string& name);
    // Writing and removing refuse (false) when the file exists but cannot be
    // read as a store (not a regular file, unreadable, too large): the user's
    // file is never replaced by one that lost its contents.

private:
    std::string path_;
};

}  // namespace plat
