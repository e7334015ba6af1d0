#pragma once
// Reading "ks.cfg" and "login.cfg" into Settings, and rewriting one key of "ks.cfg".
//
// A settings file is text lines of a key and a value. The key is the first
// token of a line, ended by space, tab, form feed, CR, LF or '='; the value is
// the next token, ended by whitespace only (so it may contain '='). Keys and
// keywords such as "on" are matched without regard to case. Lines hold at most
// kMaxSettingsLineChars characters: the rest of a longer line is ignored, and
// a zero byte ends the line's text.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "config/scramble.h"
#include "config/settings.h"

namespace ks {

inline constexpr const char* kUserSettingsFileName = "ks.cfg";
inline constexpr const char* kLoginSettingsFileName = "login.cfg";

constexpr size_t kMaxSettingsLineChars = 255;
// Larger files are refused as a whole; real ones are a few hundred bytes.
constexpr size_t kMaxSettingsFileBytes = 1u << 20;
// "ks.cfg" holds passwords.
constexpr unsigned kUserSettingsFileMode = 0600;

// Which file the bytes came from: login servers are taken from the login file only.
enum class SettingsSource { UserFile, LoginFile };

// Applies every line of one settings file to settings, in order.
void parseSettings(std::span<const uint8_t> bytes, SettingsSource source, Settings& settings,
                   int scrambleAmount = kDefaultScrambleAmount);

enum class SettingsFileStatus {
    Read,
    Missing,     // skipped, defaults stay
    Unreadable,  // not a regular file, larger than kMaxSettingsFileBytes, or a read error; skipped
};

struct SettingsReadResult {
    SettingsFileStatus userFile = SettingsFileStatus::Missing;
    SettingsFileStatus loginFile = SettingsFileStatus::Missing;
};

// Reads "ks.cfg" then "login.cfg" from installDir into settings, so a key in
// "login.cfg" wins. An empty installDir means the current directory; when the
// installation is unknown the caller skips this altogether.
SettingsReadResult readSettings(const std::filesystem::path& installDir, Settings& settings,
                                int scrambleAmount = kDefaultScrambleAmount);

enum class WriteSettingResult {
    Replaced,           // the first line of the key was replaced
    Appended,           // the key was absent and was added at the end
    NoSettingsFile,     // "ks.cfg" does not exist: nothing is written
    UnknownKey,         // not a settings key: nothing is written
    SecretNotStorable,  // a password that would not read back unchanged: the key is written empty
    Unreadable,         // "ks.cfg" could not be read (see SettingsFileStatus::Unreadable)
    WriteFailed,        // the new file could not be written; the old one is intact
};

// The new contents of a settings file with key set to value. The first line
// of the key is replaced in place (every other byte kept) or, without one,
// "Key=value" is appended; lines written end in CR LF and the key is spelled
// as the settings know it. The value is stripped of control characters and
// cut to its field size so that it stays one line. A password key whose value
// contains a space is set to an empty value instead (SecretNotStorable), so an
// older password never stays. out is set for Replaced, Appended and SecretNotStorable.
WriteSettingResult editSettingBytes(std::span<const uint8_t> file, std::string_view key, std::string_view value,
                                    std::vector<uint8_t>& out);

// The longest value of key that editSettingBytes writes whole: its field
// size, or less where the line would be longer than a reader takes. 0 for an
// unknown key.
size_t longestStoredValue(std::string_view key);

// Sets key to value in installDir's "ks.cfg", replacing the file atomically
// with mode 0600. A missing "ks.cfg" is not created.
WriteSettingResult writeSetting(const std::filesystem::path& installDir, std::string_view key,
                                std::string_view value);

// Stores a password key (Password, FilterPassword, AcctPassword) scrambled.
// The password is cut to its field size; one with a character that is not
// printable or that would be stored as a space cannot be kept: the key is
// written empty, so the old password is forgotten, and the result is
// SecretNotStorable (or why even the empty value could not be written).
// An empty password is stored as an empty value.
WriteSettingResult writeSecretSetting(const std::filesystem::path& installDir, std::string_view key,
                                      std::string_view plainPassword, int scrambleAmount = kDefaultScrambleAmount);

}  // namespace ks
