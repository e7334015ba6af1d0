/*
 * Writes the client's settings for an installation: one key at a time into an existing "ks.cfg"
 * after a length check, or the whole file replaced from the image's template for the chosen size.
 * It also picks which folder the CdRomDataPath key gets.
 */
#include "core/game_settings.h"

#include <cerrno>
#include <vector>

#include "platform/files.h"

namespace ks::welcome {

WriteSettingResult setConfigValue(const std::filesystem::path& installDir, int key, const std::string& value) {
    // Negative or out-of-range indices are refused before kConfigKeys is indexed.
    if (key < 0 || key >= int(kConfigKeys.size())) return WriteSettingResult::UnknownKey;
    // The installer's values are paths: one cut short would name another folder.
    const size_t limit = longestStoredValue(kConfigKeys[size_t(key)]);
    // A limit of 0 is taken as no limit, so only keys with a known line length are checked.
    if (limit != 0 && value.size() > limit) {
        // errno carries the reason, since WriteSettingResult has a single failure value for both a
        // too-long value and a failed write.
        errno = ENAMETOOLONG;
        return WriteSettingResult::WriteFailed;
    }
    return writeSetting(installDir, kConfigKeys[size_t(key)], value);
}

int installSettingsTemplate(const std::filesystem::path& source, const std::filesystem::path& installDir,
                            InstallSize size) {
    std::vector<uint8_t> bytes;
    switch (plat::readSmallFile(source / templateFor(size), kMaxSettingsFileBytes, bytes)) {
    case plat::ReadFileStatus::Ok: break;
    case plat::ReadFileStatus::Missing: return ENOENT;
    case plat::ReadFileStatus::NotRegular: return EINVAL;
    case plat::ReadFileStatus::TooLarge: return EFBIG;
    // A read error that left errno unset still returns nonzero, as EIO.
    case plat::ReadFileStatus::Error: return errno ? errno : EIO;
    }
    // Cleared so that a failed write which sets no errno falls back to EIO rather than reporting a
    // stale earlier code.
    errno = 0;
    if (!plat::writeFileAtomically(installDir / kUserSettingsFileName, bytes, kUserSettingsFileMode))
        return errno ? errno : EIO;
    return 0;
}

std::filesystem::path cdRomDataPathFor(InstallSize size, const std::filesystem::path& source,
                                       const std::filesystem::path& installDir) {
    return size == InstallSize::Maximum ? installDir : source;
}

}  // namespace ks::welcome
