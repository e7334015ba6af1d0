/*
 * Keeps each account's five character slots in a line-based text file: load parses each character
 * line through decodeField and readChoices, and save rebuilds the whole file with encodeField and
 * writeChoices. Fields are percent-encoded so that names and passwords with spaces survive
 * splitting on whitespace. The choice numbers are written in the order readChoices reads them, so
 * the two must change together.
 */
#include "character_store.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace ks::server {

std::string encodeField(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        // Example: "a b" becomes "a%20b" and "5%" becomes "5%25"; since '%' itself is always
        // escaped, a lone % never comes from non-empty text.
        if (c <= 0x20 || c >= 0x7F || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out.empty() ? "%" : out;  // a lone % stands for the empty text
}

bool decodeField(const std::string& s, std::string& out) {
    out.clear();
    if (s == "%") return true;
    // Only upper-case hex digits are accepted, the only ones encodeField writes.
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // A % needs two characters after it, so "%4" at the end fails.
        if (i + 2 >= s.size()) return false;
        int hi = digit(s[i + 1]), lo = digit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

namespace {

constexpr const char* kChoiceFields =
    "<stat1> <stat2> <stat3> <skill1> <value1> <skill2> <value2> <skill3> <value3> <skinHue> <hairStyle> <hairHue> "
    "<beardStyle> <beardHue> <town> <location>";

// The sixteen numbers of the choices; all or nothing, each within its field.
void readChoices(std::istream& in, CharacterChoices& out) {
    // Any missing, non-numeric or out-of-range value returns early and leaves out unchanged.
    long v[16];
    for (long& x : v)
        if (!(in >> x)) return;
    // Hair styles go up to 3 and beard styles up to 4, hues up to 65535, everything else up to
    // 255.
    const long limits[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 65535, 3, 65535, 4, 65535, 255, 255};
    for (int i = 0; i < 16; ++i)
        if (v[i] < 0 || v[i] > limits[i]) return;
    CharacterChoices c;
    for (int i = 0; i < 3; ++i) {
        c.stats[size_t(i)] = uint8_t(v[i]);
        c.skills[size_t(i)] = uint8_t(v[3 + 2 * i]);
        c.skillValues[size_t(i)] = uint8_t(v[4 + 2 * i]);
    }
    c.skinHue = uint16_t(v[9]);
    c.hairStyle = uint8_t(v[10]);
    c.hairHue = uint16_t(v[11]);
    c.beardStyle = uint8_t(v[12]);
    c.beardHue = uint16_t(v[13]);
    c.town = uint8_t(v[14]);
    c.location = uint8_t(v[15]);
    out = c;
}

std::string writeChoices(const CharacterChoices& c) {
    std::string s;
    // Each number carries a leading space so the result can be appended directly after the sex.
    auto add = [&](long v) { s += " " + std::to_string(v); };
    for (uint8_t v : c.stats) add(v);
    for (int i = 0; i < 3; ++i) add(c.skills[size_t(i)]), add(c.skillValues[size_t(i)]);
    for (long v : {long(c.skinHue), long(c.hairStyle), long(c.hairHue), long(c.beardStyle), long(c.beardHue),
                   long(c.town), long(c.location)})
        add(v);
    return s;
}

}  // namespace

CharacterStore::CharacterStore(std::string path) : path_(std::move(path)) {}

bool CharacterStore::load() {
    accounts_.clear();
    if (path_.empty()) return true;
    std::ifstream in(path_);
    // A file that cannot be opened counts as an empty store, not an error.
    if (!in) return true;
    std::string line;
    while (std::getline(in, line)) {
        // character <account> <slot> <name> <password> <sex> [<choices>]
        std::istringstream fields(line);
        std::string kind, account, slotText, name, password;
        int sex = 0;
        // The header line and any other line not starting with character is skipped.
        if (!(fields >> kind >> account >> slotText >> name >> password >> sex) || kind != "character") continue;
        std::string acc, nm, pw;
        if (!decodeField(account, acc) || !decodeField(name, nm) || !decodeField(password, pw)) continue;
        // The slot must be a single digit from 0 to 4, matching the five slots of an account.
        if (slotText.size() != 1 || slotText[0] < '0' || slotText[0] > '4') continue;
        if (nm.empty() || nm.size() > 29 || pw.size() > 29 || acc.size() > 29) continue;
        // A later line for the same account and slot overwrites the earlier one.
        StoredCharacter& c = accounts_[acc][size_t(slotText[0] - '0')];
        c.name = nm;
        c.password = pw;
        c.sex = sex ? 1 : 0;
        c.choices = {};
        c.choices.hairStyle = c.sex ? 1 : 0;  // lines written before the choices were kept
        // Without choices on the line, readChoices leaves the defaults set just above.
        readChoices(fields, c.choices);
    }
    return true;
}

bool CharacterStore::save() const {
    if (path_.empty()) return true;
    std::string text = std::string("# local server characters: character <account> <slot> <name> <password> <sex> ") +
                       kChoiceFields + "\n";
    for (const auto& [account, chars] : accounts_)
        for (size_t slot = 0; slot < chars.size(); ++slot)
            if (!chars[slot].name.empty())
                text += "character " + encodeField(account) + " " + std::to_string(slot) + " " +
                        encodeField(chars[slot].name) + " " + encodeField(chars[slot].password) + " " +
                        std::to_string(chars[slot].sex) + writeChoices(chars[slot].choices) + "\n";
    std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t at = 0;
    // write may store fewer bytes than asked, so the loop continues from where it stopped.
    while (at < text.size()) {
        ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        at += size_t(n);
    }
    // fsync comes before rename so the new contents are on disk before they replace the old file;
    // any failure removes the temporary file and leaves the old file in place.
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace ks::server
