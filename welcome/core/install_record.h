#pragma once
// What a finished installation leaves outside its folder: the values in the
// installation store (what the registry held), the uninstall entry, the
// "ksclient.dir" note and the desktop entries of the user's menu; and the
// removal of an old installation, which touches only the installer's own files.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/install_store.h"

namespace ks::welcome {

inline constexpr const char* kUninstallKey = "Uninstall\\ElvaraOnline";
inline constexpr const char* kDisplayName = "Elvara Online";
inline constexpr const char* kClientDirFile = "ksclient.dir";
inline constexpr const char* kMenuFolder = "elvara-online";

// The installed game's program (ExePath) when it names an existing file.
std::optional<std::filesystem::path> installedProgram(const plat::InstallStore& store);

struct InstallRecord {
    std::filesystem::path installDir;
    std::filesystem::path imageRoot;
    std::filesystem::path uninstaller;
};

// Writes InstCDPath, StartExePath, PatchExePath, the uninstall entry and, last,
// ExePath, so that a failure part way leaves the game not installed.
bool recordInstallation(plat::InstallStore& store, const InstallRecord& record);
// Removes what recordInstallation wrote.
bool forgetInstallation(plat::InstallStore& store);

// "ksclient.dir" in folder: the installation folder as plain text, no terminator.
bool writeClientDirNote(const std::filesystem::path& folder, const std::filesystem::path& installDir);

// The menu folder of the desktop entries; false when it cannot be made.
bool makeMenuFolder(const std::filesystem::path& applications);
// "Elvara Online" (the launcher, started in the installation folder) and
// "Uninstall Elvara Online".
bool writeShortcuts(const std::filesystem::path& applications, const InstallRecord& record);
bool removeShortcuts(const std::filesystem::path& applications);
// One argument of a desktop entry's Exec line, quoted and escaped.
std::string desktopExecArgument(const std::string& arg);

enum class RemoveResult { Removed, Refused, Failed };
// Removes the installer's own files from dir (the names of the file lists,
// "ks.cfg", "cache.ks", partial files), then its subfolders and dir itself
// when they are empty. Links are never followed and nothing else is deleted.
RemoveResult removeInstallerFiles(const std::filesystem::path& dir);
// Removes the partial files an interrupted copy left in dir (the hidden
// temporary names of every file of the lists, whatever size was copying).
bool removePartialFiles(const std::filesystem::path& dir);
// removeInstallerFiles on the old installation when reinstalling elsewhere;
// refused when either folder lies inside the other (real paths compared).
RemoveResult removeOldInstallation(const std::filesystem::path& oldDir, const std::filesystem::path& newDir);

}  // namespace ks::welcome
