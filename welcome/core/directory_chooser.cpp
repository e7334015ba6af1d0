/*
 * Backs the folder browser. enter() rebuilds the current folder, the drive whose mount point holds
 * it, the chain of folders from that mount point down and the sorted visible subfolders. The
 * constructor climbs from the proposed path to the nearest folder it can enter, or to the root.
 * chooseDrive, openSubfolder and openFolder each check that the folder can be entered before
 * calling enter(), and then set the typed path.
 */
#include "core/directory_chooser.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "core/paths.h"
#include "core/texts.h"

namespace ks::welcome {
namespace {

// Names the list can show: well-formed UTF-8 (no overlong forms, no surrogates).
bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t c = uint8_t(s[i]);
        // The lead byte gives the count of continuation bytes: 0xC3 one, 0xE2 two, 0xF0 three; a
        // byte such as 0x80 or 0xF8 yields 4 and is rejected.
        const size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
        // C0 and C1 only start overlong forms, anything above F4 passes U+10FFFF, and a sequence
        // running past the end fails.
        if (extra == 4 || c == 0xC0 || c == 0xC1 || c > 0xF4 || s.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return false;
        const uint8_t next = extra ? uint8_t(s[i + 1]) : 0;
        // After E0 a second byte below A0 is overlong, after ED from A0 a surrogate, after F0
        // below 90 overlong, and after F4 from 90 beyond U+10FFFF.
        if ((c == 0xE0 && next < 0xA0) || (c == 0xED && next >= 0xA0) || (c == 0xF0 && next < 0x90) ||
            (c == 0xF4 && next >= 0x90))
            return false;
        i += extra + 1;
    }
    return true;
}

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    auto lower = [](unsigned char c) { return std::tolower(c); };
    bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                             [&](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
    bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                [&](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
    // Case is ignored first and bytes break ties, so "Data" sorts before "data" and the order
    // stays strict for the sort.
    return less || (!greater && a < b);
}

bool inside(const std::filesystem::path& folder, const std::filesystem::path& outer) {
    const std::string f = folder.string(), o = outer.string();
    if (f == o || o == "/") return true;
    // The name must continue with a slash, so "/mnt/ab" is not inside "/mnt/a".
    return f.size() > o.size() && f.compare(0, o.size(), o) == 0 && f[o.size()] == '/';
}

// Subfolders shown in the list: no hidden ones, no names the list cannot show.
std::vector<std::string> listSubfolders(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name.empty() || name[0] == '.' || !printable(name) || !validUtf8(name)) continue;
        bool isDir = e->d_type == DT_DIR;
        // Links and unknown types are resolved with stat, so a link to a folder is listed.
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            isDir = ::stat((folder / name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (!isDir) continue;
        names.push_back(std::move(name));
        // The cap applies in reading order, before sorting.
        if (names.size() >= DirectoryChooser::kMaxSubfolders) break;
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), lessIgnoringCase);
    return names;
}

}  // namespace

DirectoryChooser::DirectoryChooser(std::vector<Drive> drives, const std::filesystem::path& proposed, WelcomeUi& ui)
    : drives_(std::move(drives)), ui_(ui), path_(proposed.string()) {
    std::filesystem::path p = normalFolder(proposed.string());
    while (!canEnter(p) && p.has_parent_path() && p.parent_path() != p) p = p.parent_path();
    enter(canEnter(p) ? p : std::filesystem::path("/"));
}

bool DirectoryChooser::canEnter(const std::filesystem::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    ::closedir(dir);
    // The folder must also be searchable, or its subfolders could not be entered.
    return ::access(folder.c_str(), X_OK) == 0;
}

void DirectoryChooser::enter(std::filesystem::path folder) {
    folder_ = folder;
    // The drive is kept while the folder stays under its mount point; otherwise the longest
    // matching mount point wins, so "/media/usb" wins over "/".
    if (drive_ == kNoDrive || !inside(folder, drives_[drive_].mountPoint)) {
        // The drive whose mount point holds the folder most closely.
        drive_ = kNoDrive;
        for (size_t i = 0; i < drives_.size(); ++i)
            if (inside(folder, drives_[i].mountPoint) &&
                (drive_ == kNoDrive || drives_[i].mountPoint.string().size() > drives_[drive_].mountPoint.string().size()))
                drive_ = i;
    }
    std::filesystem::path top = drive_ == kNoDrive ? std::filesystem::path("/") : drives_[drive_].mountPoint;
    openFolders_.clear();
    // Root first: /media/usb/a/b gives /media/usb, /media/usb/a, /media/usb/a/b.
    for (std::filesystem::path p = folder;; p = p.parent_path()) {
        openFolders_.insert(openFolders_.begin(), p);
        if (p == top || !p.has_parent_path() || p.parent_path() == p) break;
    }
    subfolders_ = listSubfolders(folder);
}

bool DirectoryChooser::chooseDrive(size_t i) {
    if (i >= drives_.size()) return false;
    const std::filesystem::path& mountPoint = drives_[i].mountPoint;
    while (!canEnter(mountPoint)) {
        Box box{text::kDriveNotReadyCaption, text::driveNotReady(mountPoint.string()), Buttons::RetryCancel};
        // Only Retry tries again; any other answer, or a stopped UI, leaves the drive unchanged.
        if (ui_.ask(box) != Answer::Retry || ui_.stopped()) return false;
    }
    drive_ = i;
    enter(mountPoint);
    path_ = folder_.string();
    return true;
}

bool DirectoryChooser::openSubfolder(const std::string& name) {
    // Only a listed name is accepted, and hidden names such as ".." never appear in the list.
    if (std::find(subfolders_.begin(), subfolders_.end(), name) == subfolders_.end()) return false;
    return openFolder(folder_ / name);
}

bool DirectoryChooser::openFolder(std::filesystem::path folder) {
    if (!canEnter(folder)) return false;
    enter(folder);
    path_ = folder.string();
    return true;
}

}  // namespace ks::welcome
