#pragma once
// The client's settings file "ks.cfg" as the installer makes it: the size's
// template copied from the image, then the one key the installer sets. The
// key is written by the client's own settings writer (atomic, mode 0600,
// CR LF line ends, an unterminated last line ended before an append).

#include <array>
#include <filesystem>
#include <string>

#include "config/settings_file.h"
#include "core/file_lists.h"

namespace ks::welcome {

// Settings keys known to the installer's key writer, by index.
inline constexpr std::array<const char*, 20> kConfigKeys = {
    "DownloadUpdates", "CdRomDataPath", "CacheSize",       "HdUsage",      "PlayerName",
    "Password",        "Sound",         "SoundVol",        "Music",        "MusicVol",
    "ObscenityFilter", "ObsceneWord",   "FilterPassword",  "PageFlip",     "FrameCounter",
    "SavePassword",    "FullScreen",    "CentralServerAddr", "EditServer", "UserCentral",
};
inline constexpr int kCdRomDataPathKey = 1;

// Writes key index k into installDir's "ks.cfg". A missing file is not
// created; a value longer than the key's line holds is refused (WriteFailed,
// errno ENAMETOOLONG), never cut.
WriteSettingResult setConfigValue(const std::filesystem::path& installDir, int key, const std::string& value);

// Replaces installDir's "ks.cfg" with the size's template from the image's
// game folder (atomically, mode 0600). Returns 0 or the errno of the failure.
int installSettingsTemplate(const std::filesystem::path& source, const std::filesystem::path& installDir,
                            InstallSize size);

// The CdRomDataPath value of a size: the installation for maximum (every data
// file is there), else the image's game folder.
std::filesystem::path cdRomDataPathFor(InstallSize size, const std::filesystem::path& source,
                                       const std::filesystem::path& installDir);

}  // namespace ks::welcome
