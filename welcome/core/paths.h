#pragma once
// Folder names the installer works with: real-path comparisons and the checks
// a folder must pass before it is written into the settings or a desktop entry.

#include <filesystem>
#include <optional>
#include <string>

namespace ks::welcome {

// The real path of p: links and ".." resolved as far as p exists.
std::filesystem::path realPath(const std::filesystem::path& p);

// True when a and b are the same folder.
bool samePlace(const std::filesystem::path& a, const std::filesystem::path& b);
// True when inner is outer or lies inside it (real paths compared).
bool isSameOrInside(const std::filesystem::path& inner, const std::filesystem::path& outer);

// "ks.cfg" keeps a folder as one word, no longer than its settings line holds.
size_t maxSettingsPathChars();
bool fitsOneWord(const std::string& path);
// No control characters (a desktop entry or the store would break on them).
bool printable(const std::string& path);

// A folder the user typed: "~" expanded, made absolute and normal, no trailing slash.
std::filesystem::path normalFolder(const std::string& typed);

// The proposed installation folder when the game is not installed.
std::filesystem::path defaultInstallFolder();

// The per-user folder for the installer's own files (uninstaller, "ksclient.dir"):
// $XDG_DATA_HOME/elvara-online, else ~/.local/share/elvara-online.
std::filesystem::path userDataFolder();
// Where desktop entries of the user's menu go: $XDG_DATA_HOME/applications.
std::filesystem::path applicationsFolder();

// Free bytes for an unprivileged user on the file system of path (or of its
// nearest existing parent); nothing when unknown.
std::optional<uint64_t> freeBytes(const std::filesystem::path& path);

}  // namespace ks::welcome
