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
        if (i + 2 >= s.size()) return false;
        int hi = digit(s[i + 1]), lo = digit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

CharacterStore::CharacterStore(std::string path) : path_(std::move(path)) {}

bool CharacterStore::load() {
    accounts_.clear();
    if (path_.empty()) return true;
    std::ifstream in(path_);
    if (!in) return true;
    std::string line;
    while (std::getline(in, line)) {
        // character <account> <slot> <name> <password> <sex>
        std::istringstream fields(line);
        std::string kind, account, slotText, name, password;
        int sex = 0;
        if (!(fields >> kind >> account >> slotText >> name >> password >> sex) || kind != "character") continue;
        std::string acc, nm, pw;
        if (!decodeField(account, acc) || !decodeField(name, nm) || !decodeField(password, pw)) continue;
        if (slotText.size() != 1 || slotText[0] < '0' || slotText[0] > '4') continue;
        if (nm.empty() || nm.size() > 29 || pw.size() > 29 || acc.size() > 29) continue;
        StoredCharacter& c = accounts_[acc][size_t(slotText[0] - '0')];
        c.name = nm;
        c.password = pw;
        c.sex = sex ? 1 : 0;
    }
    return true;
}

bool CharacterStore::save() const {
    if (path_.empty()) return true;
    std::string text = "# local server characters: character <account> <slot> <name> <password> <sex>\n";
    for (const auto& [account, chars] : accounts_)
        for (size_t slot = 0; slot < chars.size(); ++slot)
            if (!chars[slot].name.empty())
                text += "character " + encodeField(account) + " " + std::to_string(slot) + " " +
                        encodeField(chars[slot].name) + " " + encodeField(chars[slot].password) + " " +
                        std::to_string(chars[slot].sex) + "\n";
    std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t at = 0;
    while (at < text.size()) {
        ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        at += size_t(n);
    }
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace ks::server
