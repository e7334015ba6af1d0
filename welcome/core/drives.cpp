/*
 * Builds the "Choose Directory" drive list. systemDrives reads /proc/self/mounts and the volume
 * labels found under /dev/disk/by-label, then passes both to drivesFromMountTable. That function
 * splits each line into fields and unescapes the source and mount point. It drops kernel and
 * system file systems, keeps one mount point per source, and titles every drive that is left. The
 * root mount comes first and the others follow, sorted by mount point. The home folder goes ahead
 * of all of them when HOME names an existing folder. A single "/" drive is listed when the table
 * gives no drives at all.
 */
#include "core/drives.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "core/paths.h"
#include "platform/files.h"

namespace ks::welcome {
namespace {

// 4 << 20 bytes, 4 MiB, is the read limit passed for /proc/self/mounts. When reading does not
// return Ok, no mounted drives are taken from the table and only "/" is listed after home.
constexpr size_t kMaxMountTableBytes = 4u << 20;
// Only drives taken from the mount table are capped. The root is added first, so it survives the
// cap.
constexpr size_t kMaxDrives = 64;
constexpr size_t kMaxLabels = 256;

// The kernel's own file systems and RAM disks: nothing to install on.
const std::set<std::string_view>& notDrives() {
    // A function-local static, built once on the first call. Its string_views point at literals,
    // so they stay valid for the whole run.
    static const std::set<std::string_view> types = {
        "autofs", "binfmt_misc", "bpf",   "cgroup",  "cgroup2",  "configfs", "debugfs", "devpts",
        "devtmpfs", "efivarfs", "fusectl", "hugetlbfs", "mqueue", "nsfs",   "overlay", "proc",
        "pstore",  "ramfs",    "rpc_pipefs", "securityfs", "sysfs", "tmpfs", "tracefs", "squashfs",
    };
    return types;
}

// Folders of the system itself, where nothing is installed.
bool systemFolder(const std::string& mountPoint) {
    // A mount point counts as a system folder when it equals a prefix or lies under prefix + "/".
    // "/runner" does not match, because "/run/" is what is tested. Mount points under /run/media/
    // are the one exception and stay listed, the same place kindOf treats as removable.
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap"}) {
        std::string p = prefix;
        if (mountPoint == p || mountPoint.rfind(p + "/", 0) == 0)
            return !(mountPoint.rfind("/run/media/", 0) == 0);
    }
    return false;
}

// The checks run in a fixed order: network types, then optical types, then the mount point. An nfs
// share mounted under /media/ is therefore Network, not Removable.
DriveKind kindOf(const std::string& type, const std::string& mountPoint) {
    static const std::set<std::string_view> network = {"nfs",  "nfs4",       "cifs",      "smb3",     "smbfs",
                                                       "afs",  "ceph",       "glusterfs", "9p",       "fuse.sshfs",
                                                       "fuse.rclone", "fuse.s3fs", "davfs",     "ncpfs"};
    if (network.count(type)) return DriveKind::Network;
    if (type == "iso9660" || type == "udf") return DriveKind::CdRom;
    if (mountPoint.rfind("/media/", 0) == 0 || mountPoint.rfind("/run/media/", 0) == 0) return DriveKind::Removable;
    return DriveKind::Fixed;
}

// A field of the mount table: spaces, tabs, line feeds and backslashes are written as \ooo.
std::string unescape(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // The test i + 3 < size requires three characters after the backslash. A backslash that is
        // not followed by three octal digits is copied as it is. For example, "My\040Disk" becomes
        // "My Disk".
        if (field[i] == '\\' && i + 3 < field.size()) {
            std::string_view o = field.substr(i + 1, 3);
            if (o.size() == 3 && std::all_of(o.begin(), o.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out += char(((o[0] - '0') << 6) | ((o[1] - '0') << 3) | (o[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// Splits on runs of spaces and tabs and stops after six fields, which ignores anything beyond
// them. Callers only use the first three: source, mount point and type.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size() && out.size() < 6) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The labels map is keyed by canonical device paths. A /dev/ source is therefore also tried after
// weakly_canonical resolves its links. With no label, the name comes from the mount point's last
// folder; "/" has an empty filename and is called "computer".
std::string labelFor(const std::string& source, const std::filesystem::path& mountPoint,
                     const std::map<std::string, std::string>& labels) {
    if (auto it = labels.find(source); it != labels.end()) return it->second;
    if (source.rfind("/dev/", 0) == 0) {
        std::error_code ec;
        std::filesystem::path device = std::filesystem::weakly_canonical(source, ec);
        if (auto it = labels.find(device.string()); !ec && it != labels.end()) return it->second;
    }
    std::string last = mountPoint.filename().string();
    return last.empty() ? "computer" : last;
}

// "\x20" in the names of /dev/disk/by-label.
std::string unescapeLabel(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // The test i + 3 < size guarantees that both hex digits exist before they are read. The
        // two digits become one byte, and i moves past the whole four-character escape.
        if (name.compare(i, 2, "\\x") == 0 && i + 3 < name.size() && std::isxdigit(uint8_t(name[i + 2])) &&
            std::isxdigit(uint8_t(name[i + 3]))) {
            out += char(std::stoi(name.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

// Each by-label entry is resolved with canonical to the device it links to, so that labelFor can
// match it. Entries that fail to resolve are skipped. A missing folder or an iteration error ends
// the loop early with whatever has been read so far, and at most 256 labels are read.
std::map<std::string, std::string> volumeLabels() {
    std::map<std::string, std::string> labels;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/dev/disk/by-label", ec);
         !ec && it != std::filesystem::directory_iterator() && labels.size() < kMaxLabels; it.increment(ec)) {
        std::error_code rec;
        std::filesystem::path device = std::filesystem::canonical(it->path(), rec);
        if (!rec) labels[device.string()] = unescapeLabel(it->path().filename().string());
    }
    return labels;
}

}  // namespace

// The case change works byte by byte. For example, the label "DATA" at /mnt/data gives "Data
// (/mnt/data)".
std::string driveTitle(const std::string& label, const std::filesystem::path& mountPoint) {
    std::string name = label;
    for (size_t i = 0; i < name.size(); ++i)
        name[i] = char(i == 0 ? std::toupper(uint8_t(name[i])) : std::tolower(uint8_t(name[i])));
    return name + " (" + mountPoint.string() + ")";
}

std::vector<Drive> drivesFromMountTable(std::string_view table, const std::map<std::string, std::string>& labels) {
    struct Mount {
        std::string source, type;
        std::filesystem::path point;
    };
    std::map<std::string, Mount> bySource;  // the shortest mount point of each source
    // Holds at most one entry. A later "/" line replaces an earlier one, so the last root mount in
    // the table wins.
    std::vector<Mount> root;
    while (!table.empty()) {
        size_t end = table.find('\n');
        std::string_view line = table.substr(0, end);
        // A last line with no line feed still gets read, and the loop then ends on an empty table.
        table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
        std::vector<std::string_view> f = fields(line);
        if (f.size() < 3) continue;
        // The aggregate order is source, type, point, which is why the fields are taken as f[0],
        // f[2], f[1].
        Mount m{unescape(f[0]), std::string(f[2]), unescape(f[1])};
        const std::string point = m.point.string();
        if (point.empty() || point[0] != '/') continue;
        if (point == "/") {
            root = {m};
            continue;
        }
        // This filter runs before duplicates are merged. A source that is also mounted in a system
        // folder is still listed at its other mount point.
        if (notDrives().count(m.type) || systemFolder(point)) continue;
        // A file bound into place is no drive; a mount point that cannot be
        // looked at stays listed and is found not ready when chosen.
        struct stat st {};
        // When stat fails, the entry stays, as the comment above says. Only a mount point that
        // exists and is not a folder is dropped.
        if (::stat(point.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) continue;
        auto [it, added] = bySource.emplace(m.source, m);
        // The shorter path wins. A device at /mnt/data and at /mnt/data/sub is listed once, at
        // /mnt/data.
        if (!added && point.size() < it->second.point.string().size()) it->second = m;
    }
    std::vector<Drive> drives;
    auto add = [&](const Mount& m) {
        if (drives.size() < kMaxDrives)
            drives.push_back({driveTitle(labelFor(m.source, m.point, labels), m.point), m.point, kindOf(m.type, m.point.string())});
    };
    for (const Mount& m : root) add(m);
    std::vector<Mount> others;
    for (auto& [source, m] : bySource)
        if (root.empty() || source != root.front().source) others.push_back(m);  // not a folder of the root bound elsewhere
    std::sort(others.begin(), others.end(), [](const Mount& a, const Mount& b) { return a.point < b.point; });
    for (const Mount& m : others) add(m);
    return drives;
}

std::vector<Drive> systemDrives() {
    std::vector<Drive> drives;
    const char* home = std::getenv("HOME");
    struct stat st {};
    // HOME must be absolute and name an existing folder; otherwise no home drive is listed.
    if (home && home[0] == '/' && ::stat(home, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::filesystem::path folder = normalFolder(home);
        drives.push_back({driveTitle("home", folder), folder, DriveKind::Home});
    }
    std::vector<uint8_t> bytes;
    std::vector<Drive> mounted;
    if (plat::readSmallFile("/proc/self/mounts", kMaxMountTableBytes, bytes) == plat::ReadFileStatus::Ok)
        mounted = drivesFromMountTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                       volumeLabels());
    if (mounted.empty()) mounted.push_back({driveTitle("computer", "/"), "/", DriveKind::Fixed});
    drives.insert(drives.end(), mounted.begin(), mounted.end());
    return drives;
}

}  // namespace ks::welcome
