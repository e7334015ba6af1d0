/*
 * Path helpers built on std::filesystem and the environment. They cover real-path normalisation
 * for comparisons, character checks for folder names, the per-user data folders from HOME and
 * XDG_DATA_HOME, and free space from statvfs.
 */
#include "core/paths.h"

#include <sys/statvfs.h>

#include <cstdlib>

#include "config/settings_file.h"

namespace ks::welcome {
namespace {

std::filesystem::path home() {
    const char* h = std::getenv("HOME");
    // An unset or empty HOME becomes "/".
    return h && *h ? std::filesystem::path(h) : std::filesystem::path("/");
}

std::filesystem::path dataHome() {
    const char* x = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored in favour of HOME/.local/share.
    return x && *x && x[0] == '/' ? std::filesystem::path(x) : home() / ".local/share";
}

}  // namespace

std::filesystem::path realPath(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::path r = std::filesystem::weakly_canonical(std::filesystem::absolute(p, ec), ec);
    // When resolution fails, the path is only made absolute and lexically normalised.
    if (ec) r = std::filesystem::absolute(p, ec).lexically_normal();
    std::string s = r.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool samePlace(const std::filesystem::path& a, const std::filesystem::path& b) { return realPath(a) == realPath(b); }

bool isSameOrInside(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    std::string i = realPath(inner).string(), o = realPath(outer).string();
    if (i == o) return true;
    // The added slash keeps "/home/u/KS2" from counting as inside "/home/u/KS".
    if (o != "/") o += '/';
    return i.compare(0, o.size(), o) == 0;
}

bool printable(const std::string& path) {
    for (unsigned char c : path)
        if (c < 32 || c == 127) return false;
    return true;
}

size_t maxSettingsPathChars() { return longestStoredValue("CdRomDataPath"); }

bool fitsOneWord(const std::string& path) {
    if (path.empty() || path.size() > maxSettingsPathChars()) return false;
    for (unsigned char c : path)
        if (c <= ' ' || c == 127) return false;
    return true;
}

std::filesystem::path normalFolder(const std::string& typed) {
    std::filesystem::path p = typed;
    // Only "~" and "~/..." are expanded: "~/KS" gives HOME/KS and "~" gives HOME; "~user" stays as
    // typed.
    if (typed == "~" || typed.rfind("~/", 0) == 0) p = home() / typed.substr(typed.size() > 1 ? 2 : 1);
    std::error_code ec;
    p = std::filesystem::absolute(p, ec).lexically_normal();
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::filesystem::path defaultInstallFolder() { return home() / "KS"; }

std::filesystem::path userDataFolder() { return dataHome() / "elvara-online"; }

std::filesystem::path applicationsFolder() { return dataHome() / "applications"; }

std::optional<uint64_t> freeBytes(const std::filesystem::path& path) {
    std::filesystem::path p = std::filesystem::absolute(path);
    for (;;) {
        struct statvfs vfs {};
        // f_bavail counts the blocks free to unprivileged users, and f_frsize is their size.
        if (::statvfs(p.c_str(), &vfs) == 0) return uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize);
        // Walks up to the nearest parent statvfs accepts: for a missing /home/u/new/KS it tries
        // /home/u/new, then /home/u. It gives up with nothing at the root.
        if (!p.has_parent_path() || p.parent_path() == p) return std::nullopt;
        p = p.parent_path();
    }
}

}  // namespace ks::welcome
