/*
 * Turns settings-file bytes into Settings and produces edited copies of "ks.cfg". Reading runs
 * forEachLine over the bytes, splits each line into a key token and a value token, and looks the
 * key up in kKeys. applySetting then converts the value into the matching field, so later lines
 * and later files overwrite earlier ones. Writing reads the whole file, and editSettingBytes
 * splices one "Key=value" line in place of the key's first line, or appends it. The result goes to
 * the atomic writer. Password keys pass through scrambleText before they reach that path and
 * through unscrambleText when read.
 */
#include "config/settings_file.h"

#include <array>
#include <optional>
#include <string>

#include "platform/files.h"

namespace ks {
namespace {

// One value per known key; applySetting switches on it, so a new key needs an entry here, a row in
// kKeys and a case there.
enum class Key {
    DownloadUpdates, CdRomDataPath, CacheSize, HdUsage, PlayerName, Password, Sound, SoundVol, Music,
    MusicVol, ObscenityFilter, ObsceneWord, FilterPassword, PageFlip, FrameCounter, SavePassword, FullScreen,
    EditServer, UserCentral, ShowIntroAnim, Use565, AutoLogIn, OrderCache, RememberAcctPW, LoginServer,
    AcctID, AcctLastName, AcctPassword, NextLoginKey, DefaultChar, Mouse,
};

// Describes how a key is matched, cut and written; scrambled marks the password keys that
// writeSecretSetting accepts and whose values are unscrambled on read.
struct KeyInfo {
    Key key;
    std::string_view name;  // spelling used when the key is written
    size_t fieldChars;      // longest value kept; 0 = only limited by the line length
    bool scrambled;
};

// findKey takes the first row whose name matches without regard to case, so names must stay
// distinct ignoring case. The spelling here is what editSettingBytes writes: for example "use565",
// even when the file said "Use565".
constexpr std::array kKeys = {
    KeyInfo{Key::DownloadUpdates, "DownloadUpdates", 0, false},
    KeyInfo{Key::CdRomDataPath, "CdRomDataPath", kPathFieldChars, false},
    KeyInfo{Key::CacheSize, "CacheSize", 0, false},
    KeyInfo{Key::HdUsage, "HdUsage", 0, false},
    KeyInfo{Key::PlayerName, "PlayerName", kNameFieldChars, false},
    KeyInfo{Key::Password, "Password", kNameFieldChars, true},
    KeyInfo{Key::Sound, "Sound", 0, false},
    KeyInfo{Key::SoundVol, "SoundVol", 0, false},
    KeyInfo{Key::Music, "Music", 0, false},
    KeyInfo{Key::MusicVol, "MusicVol", 0, false},
    KeyInfo{Key::ObscenityFilter, "ObscenityFilter", 0, false},
    KeyInfo{Key::ObsceneWord, "ObsceneWord", 0, false},
    KeyInfo{Key::FilterPassword, "FilterPassword", kNameFieldChars, true},
    KeyInfo{Key::PageFlip, "PageFlip", 0, false},
    KeyInfo{Key::FrameCounter, "FrameCounter", 0, false},
    KeyInfo{Key::SavePassword, "SavePassword", 0, false},
    KeyInfo{Key::FullScreen, "FullScreen", 0, false},
    KeyInfo{Key::EditServer, "EditServer", 0, false},
    KeyInfo{Key::UserCentral, "UserCentral", 0, false},
    KeyInfo{Key::ShowIntroAnim, "ShowIntroAnim", 0, false},
    KeyInfo{Key::Use565, "use565", 0, false},
    KeyInfo{Key::AutoLogIn, "autoLogIn", 0, false},
    KeyInfo{Key::OrderCache, "OrderCache", 0, false},
    KeyInfo{Key::RememberAcctPW, "RememberAcctPW", 0, false},
    KeyInfo{Key::LoginServer, "LoginServer", 0, false},
    KeyInfo{Key::AcctID, "AcctID", kNameFieldChars, false},
    KeyInfo{Key::AcctLastName, "AcctLastName", kLastNameFieldChars, false},
    KeyInfo{Key::AcctPassword, "AcctPassword", kNameFieldChars, true},
    KeyInfo{Key::NextLoginKey, "NextLoginKey", 0, false},
    KeyInfo{Key::DefaultChar, "DefaultChar", 0, false},
    KeyInfo{Key::Mouse, "Mouse", 0, false},
};

// Only A to Z are folded; bytes outside ASCII compare exactly.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

// Linear search; the pointer refers into the static table, so it stays valid for the whole run.
const KeyInfo* findKey(std::string_view name) {
    for (const KeyInfo& info : kKeys) {
        if (equalsIgnoreCase(info.name, name)) return &info;
    }
    return nullptr;
}

bool isLineEnd(uint8_t c) { return c == '\r' || c == '\n'; }
// Vertical tab is not a separator here, unlike in parseServerAddress.
bool isValueSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
// '=' ends a key but not a value, so "Key=a=b" gives the value "a=b".
bool isKeySeparator(char c) { return isValueSeparator(c) || c == '='; }

// One line of a settings file: its usable text and where it and the next line start.
struct Line {
    std::string_view text;
    size_t start;
    size_t next;
};

// Calls f for every line. A line ends at CR or LF; CR LF and LF CR count as one
// line end, two equal end characters as two.
template <typename F>
void forEachLine(std::span<const uint8_t> bytes, F&& f) {
    const char* chars = reinterpret_cast<const char*>(bytes.data());
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t start = pos;
        while (pos < bytes.size() && !isLineEnd(bytes[pos])) ++pos;
        size_t end = pos;
        if (pos < bytes.size()) {
            uint8_t first = bytes[pos++];
            // A different end character right after the first is swallowed, so "a\r\nb\n\nc"
            // yields "a", "b", "" and "c". A final terminator adds no empty line, because the loop
            // stops at the end of the bytes.
            if (pos < bytes.size() && isLineEnd(bytes[pos]) && bytes[pos] != first) ++pos;
        }
        std::string_view text(chars + start, end - start);
        // The view points into bytes, so f must not keep it after the bytes are gone; it is cut to
        // 255 characters before the zero-byte check.
        text = text.substr(0, kMaxSettingsLineChars);
        text = text.substr(0, text.find('\0'));
        // f returns false to stop early; editSettingBytes does this after the first match.
        if (!f(Line{text, start, pos})) return;
    }
}

// The key token of a line and the text after the character that ended it.
struct KeyToken {
    std::string_view key;
    std::string_view rest;
};

// Leading separators are skipped, so " =Sound" still gives "Sound". Only the one character that
// ended the key is dropped from rest: "Sound=on" leaves "on", while "Sound = on" leaves "= on",
// whose value token is "=".
KeyToken keyToken(std::string_view line) {
    size_t start = 0;
    while (start < line.size() && isKeySeparator(line[start])) ++start;
    size_t end = start;
    while (end < line.size() && !isKeySeparator(line[end])) ++end;
    // When the key runs to the end of the line, rest is empty rather than past the end.
    size_t restStart = end < line.size() ? end + 1 : end;
    return {line.substr(start, end - start), line.substr(restStart)};
}

// Returns the first whitespace-free run, so anything after the value is ignored and an all-blank
// rest gives an empty value.
std::string_view valueToken(std::string_view rest) {
    size_t start = 0;
    while (start < rest.size() && isValueSeparator(rest[start])) ++start;
    size_t end = start;
    while (end < rest.size() && !isValueSeparator(rest[end])) ++end;
    return rest.substr(start, end - start);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number with an optional sign at the front of text, wrapping
// modulo 2^32 instead of overflowing. Returns the characters used, 0 when
// there is no number.
size_t readNumber(std::string_view text, int32_t& out) {
    size_t pos = 0;
    bool negative = false;
    // negative is set only for '-'; a lone sign with no digits counts as no number.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    size_t digitsStart = pos;
    uint32_t value = 0;
    while (pos < text.size() && isDigit(text[pos])) value = value * 10u + static_cast<uint32_t>(text[pos++] - '0');
    // out keeps its old value when no digit follows.
    if (pos == digitsStart) return 0;
    // Negating in unsigned form and then converting reads "-5" as -5 and "4294967295" as -1.
    out = static_cast<int32_t>(negative ? 0u - value : value);
    return pos;
}

// Text that does not start with a number reads as 0.
int32_t parseInteger(std::string_view text) {
    int32_t value = 0;
    // The count of characters used is dropped, so trailing text such as "64MB" reads as 64.
    readNumber(text, value);
    return value;
}

// "%d.%d.%d.%d,%d": each number may be preceded by white space; every part is
// taken as read. Anything after the port is ignored. All five numbers are required.
bool parseServerAddress(std::string_view text, ServerAddress& out) {
    static constexpr char kSeparators[] = {'.', '.', '.', ',', '\0'};
    int32_t parts[5] = {};
    size_t pos = 0;
    for (int i = 0; i < 5; ++i) {
        while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) ++pos;
        size_t used = readNumber(text.substr(pos), parts[i]);
        if (used == 0) return false;
        pos += used;
        if (i < 4) {
            // A separator is required after each of the first four numbers; the fifth number, the
            // port, may be followed by anything.
            if (pos >= text.size() || text[pos] != kSeparators[i]) return false;
            ++pos;
        }
    }
    auto u = [&](int i) { return static_cast<uint32_t>(parts[i]); };
    out.ip = (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
    out.port = static_cast<uint16_t>(u(4));
    out.set = true;
    return true;
}

// Words are comma-separated and matched whole without regard to case. Each word only turns its
// flag on, so a flag set by an earlier line stays set; empty and unknown words are skipped.
void applyOrderCache(std::string_view words, Settings& s) {
    while (!words.empty()) {
        size_t comma = words.find(',');
        std::string_view word = words.substr(0, comma);
        if (equalsIgnoreCase(word, "idle")) s.orderCacheIdle = true;
        if (equalsIgnoreCase(word, "startup")) s.orderCacheStartup = true;
        if (equalsIgnoreCase(word, "shutdown")) s.orderCacheShutdown = true;
        if (comma == std::string_view::npos) break;
        words.remove_prefix(comma + 1);
    }
}

std::string cut(std::string_view text, size_t chars) { return std::string(text.substr(0, chars)); }

void applySetting(const KeyInfo& info, std::string_view value, SettingsSource source, Settings& s,
                  int scrambleAmount) {
    // The whole value must match the word, so "yes" for an on/off key, or "onn", reads as off.
    auto is = [&](std::string_view word) { return equalsIgnoreCase(value, word); };
    // The stored form is cut to the field size first, so at most 29 characters are unscrambled.
    auto secret = [&] { return unscrambleText(value.substr(0, info.fieldChars), scrambleAmount); };
    switch (info.key) {
    case Key::DownloadUpdates: s.downloadUpdates = is("on"); break;
    case Key::CdRomDataPath: s.cdRomDataPath = cut(value, info.fieldChars); break;
    case Key::CacheSize: s.cacheSize = parseInteger(value); break;
    case Key::HdUsage: s.hdUsageMax = is("max"); break;
    case Key::PlayerName: s.playerName = cut(value, info.fieldChars); break;
    case Key::Password: s.password = secret(); break;
    case Key::Sound: s.sound = is("on"); break;
    // The integer keeps only its low 8 bits: 300 becomes 44 and -1 becomes 255.
    case Key::SoundVol: s.soundVol = static_cast<uint8_t>(parseInteger(value)); break;
    case Key::Music: s.music = is("on"); break;
    case Key::MusicVol: s.musicVol = static_cast<uint8_t>(parseInteger(value)); break;
    case Key::ObscenityFilter: s.obscenityFilter = is("on"); break;
    // Recognised so that the line is consumed, but its value is not kept.
    case Key::ObsceneWord: break;
    case Key::FilterPassword: s.filterPassword = secret(); break;
    case Key::PageFlip:
        // Any word other than "on" or "gdi" selects Lock.
        s.pageFlip = is("on") ? Settings::PageFlip::On : is("gdi") ? Settings::PageFlip::Gdi : Settings::PageFlip::Lock;
        break;
    case Key::FrameCounter: s.frameCounter = is("on"); break;
    case Key::SavePassword: s.savePassword = is("on"); break;
    case Key::FullScreen: s.fullScreen = is("on"); break;
    // A malformed address leaves the field unchanged.
    case Key::EditServer: parseServerAddress(value, s.editServer); break;
    case Key::UserCentral: parseServerAddress(value, s.userCentral); break;
    case Key::ShowIntroAnim: s.showIntroAnim = is("yes"); break;
    case Key::Use565:
        // The colour constants go back to their 5-5-5 defaults every time this key appears.
        s.colourConstants = ColourConstants{};
        s.use565 = is("yes");
        break;
    case Key::AutoLogIn: s.autoLogIn = is("yes"); break;
    case Key::OrderCache: applyOrderCache(value, s); break;
    case Key::RememberAcctPW: s.rememberAcctPW = is("yes"); break;
    case Key::LoginServer:
        // Lines from "ks.cfg" are ignored. From the login file, each well-formed address takes the
        // next of 16 slots, and addresses beyond that are dropped. The count is never reset here,
        // so parsing the login file twice into one Settings adds to the list.
        if (source == SettingsSource::LoginFile && s.loginServerCount < kMaxLoginServers) {
            ServerAddress address;
            if (parseServerAddress(value, address)) s.loginServers[s.loginServerCount++] = address;
        }
        break;
    case Key::AcctID: s.acctID = cut(value, info.fieldChars); break;
    case Key::AcctLastName: s.acctLastName = cut(value, info.fieldChars); break;
    case Key::AcctPassword: s.acctPassword = secret(); break;
    case Key::NextLoginKey: s.nextLoginKey = static_cast<uint8_t>(parseInteger(value)); break;
    case Key::DefaultChar: {
        int32_t slot = parseInteger(value);
        // A slot outside 0..4 keeps the previous choice.
        if (slot >= 0 && slot < static_cast<int32_t>(kCharacterSlots)) s.defaultChar = slot;
        break;
    }
    case Key::Mouse: s.mouseSlow = is("slow"); break;
    }
}

// Missing and other read failures are told apart so the caller can treat an absent file as
// defaults; on success the file's lines are laid over whatever settings already holds.
SettingsFileStatus readOne(const std::filesystem::path& path, SettingsSource source, Settings& settings,
                           int scrambleAmount) {
    std::vector<uint8_t> bytes;
    switch (plat::readSmallFile(path, kMaxSettingsFileBytes, bytes)) {
    case plat::ReadFileStatus::Ok: break;
    case plat::ReadFileStatus::Missing: return SettingsFileStatus::Missing;
    default: return SettingsFileStatus::Unreadable;
    }
    parseSettings(bytes, source, settings, scrambleAmount);
    return SettingsFileStatus::Read;
}

// The value as it will be written: no control characters, at most its field
// size and never longer than a line can hold.
size_t valueLimit(const KeyInfo& info) {
    // One character is reserved for the '='. For Password, 255 - 8 - 1 = 246 exceeds its field of
    // 29, so the limit is 29. For CdRomDataPath, 255 - 13 - 1 = 241 is below 260, so the limit is
    // 241.
    size_t limit = kMaxSettingsLineChars - info.name.size() - 1;
    return info.fieldChars != 0 && info.fieldChars < limit ? info.fieldChars : limit;
}

std::string storableValue(const KeyInfo& info, std::string_view value) {
    const size_t limit = valueLimit(info);
    std::string out;
    for (char c : value) {
        unsigned char u = static_cast<unsigned char>(c);
        // Control characters and DEL are dropped before counting, so they take no room in the
        // limit; bytes of 128 and above are kept.
        if (u < 32 || u == 127) continue;
        if (out.size() == limit) break;
        out.push_back(c);
    }
    return out;
}

void append(std::vector<uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

void parseSettings(std::span<const uint8_t> bytes, SettingsSource source, Settings& settings, int scrambleAmount) {
    forEachLine(bytes, [&](const Line& line) {
        KeyToken token = keyToken(line.text);
        // Blank lines and lines with an unknown key are skipped without effect.
        const KeyInfo* info = token.key.empty() ? nullptr : findKey(token.key);
        if (!info) return true;
        std::string_view value = valueToken(token.rest);
        // A key with no value, such as "Password=", leaves the field as it was.
        if (!value.empty()) applySetting(*info, value, source, settings, scrambleAmount);
        return true;
    });
}

SettingsReadResult readSettings(const std::filesystem::path& installDir, Settings& settings, int scrambleAmount) {
    SettingsReadResult result;
    // Both calls fill the same settings, so the login file's lines land last; a missing or
    // unreadable file only affects its own status.
    result.userFile = readOne(installDir / kUserSettingsFileName, SettingsSource::UserFile, settings, scrambleAmount);
    result.loginFile = readOne(installDir / kLoginSettingsFileName, SettingsSource::LoginFile, settings, scrambleAmount);
    return result;
}

size_t longestStoredValue(std::string_view key) {
    const KeyInfo* info = findKey(key);
    // This is the same limit storableValue cuts to.
    return info ? valueLimit(*info) : 0;
}

WriteSettingResult editSettingBytes(std::span<const uint8_t> file, std::string_view key, std::string_view value,
                                    std::vector<uint8_t>& out) {
    const KeyInfo* info = findKey(key);
    if (!info) return WriteSettingResult::UnknownKey;
    // Stripping and cutting happen before the space test, so a space beyond the limit does not
    // count.
    std::string stored = storableValue(*info, value);
    // A space would cut a stored password when it is read back: the key is
    // written empty instead, so that no older password stays behind.
    bool notStorable = info->scrambled && stored.find(' ') != std::string::npos;
    if (notStorable) stored.clear();

    std::optional<Line> found;
    forEachLine(file, [&](const Line& line) {
        // The key token is compared without regard to case, so "password = x" matches too; the
        // search stops at the first matching line.
        if (!equalsIgnoreCase(keyToken(line.text).key, info->name)) return true;
        found = line;
        return false;
    });

    // The key is spelled as in kKeys and joined directly to '=', so keyToken reads it back as that
    // key followed by the value.
    std::string newLine = std::string(info->name) + "=" + stored + "\r\n";
    out.clear();
    // The extra 2 bytes cover the CR LF that may be added before an append.
    out.reserve(file.size() + newLine.size() + 2);
    if (found) {
        // Bytes before the line and after its terminator are copied unchanged; the old terminator
        // gives way to the new line's CR LF.
        out.insert(out.end(), file.begin(), file.begin() + static_cast<ptrdiff_t>(found->start));
        append(out, newLine);
        out.insert(out.end(), file.begin() + static_cast<ptrdiff_t>(found->next), file.end());
        return notStorable ? WriteSettingResult::SecretNotStorable : WriteSettingResult::Replaced;
    }
    out.assign(file.begin(), file.end());
    // Without this the new line would be glued to an unterminated last line.
    if (!out.empty() && !isLineEnd(out.back())) append(out, "\r\n");
    append(out, newLine);
    return notStorable ? WriteSettingResult::SecretNotStorable : WriteSettingResult::Appended;
}

WriteSettingResult writeSetting(const std::filesystem::path& installDir, std::string_view key,
                                std::string_view value) {
    // Checked here so that an unknown key never costs a file read.
    if (!findKey(key)) return WriteSettingResult::UnknownKey;
    std::filesystem::path path = installDir / kUserSettingsFileName;
    std::vector<uint8_t> bytes;
    switch (plat::readSmallFile(path, kMaxSettingsFileBytes, bytes)) {
    case plat::ReadFileStatus::Ok: break;
    case plat::ReadFileStatus::Missing: return WriteSettingResult::NoSettingsFile;
    default: return WriteSettingResult::Unreadable;
    }
    std::vector<uint8_t> edited;
    WriteSettingResult result = editSettingBytes(bytes, key, value, edited);
    bool edit = result == WriteSettingResult::Replaced || result == WriteSettingResult::Appended ||
                result == WriteSettingResult::SecretNotStorable;
    // Only the three editing results go on to a write.
    if (!edit) return result;
    // The edited bytes replace the whole file with mode 0600; on failure the old file stays.
    if (!plat::writeFileAtomically(path, edited, kUserSettingsFileMode)) return WriteSettingResult::WriteFailed;
    return result;
}

WriteSettingResult writeSecretSetting(const std::filesystem::path& installDir, std::string_view key,
                                      std::string_view plainPassword, int scrambleAmount) {
    const KeyInfo* info = findKey(key);
    if (!info || !info->scrambled) return WriteSettingResult::UnknownKey;
    // The password is cut before the check, so characters beyond 29 neither block storing nor
    // reach the file.
    std::string_view plain = plainPassword.substr(0, info->fieldChars);
    // canStoreScrambled rules out any stored space, so editSettingBytes will not turn this write
    // into SecretNotStorable.
    if (canStoreScrambled(plain, scrambleAmount))
        return writeSetting(installDir, info->name, scrambleText(plain, scrambleAmount));
    // The old password must not outlive the one that replaced it: it is forgotten.
    WriteSettingResult cleared = writeSetting(installDir, info->name, "");
    // A missing "ks.cfg" holds no old password, so that case counts as forgotten; any other
    // failure of the clearing write is returned as is.
    bool forgotten = cleared == WriteSettingResult::Replaced || cleared == WriteSettingResult::Appended ||
                     cleared == WriteSettingResult::NoSettingsFile;
    return forgotten ? WriteSettingResult::SecretNotStorable : cleared;
}

}  // namespace ks
