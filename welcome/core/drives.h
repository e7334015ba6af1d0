#pragma once
// The drive list of "Choose Directory" on this system: the user's home
// folder, then every mounted file system a game could be installed on, each
// titled "Label (mount point)" with a kind for its icon. RAM disks and the
// kernel's own file systems are not listed.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ks::welcome {

enum class DriveKind { Home, Fixed, Removable, Network, CdRom };

struct Drive {
    std::string title;  // as the list shows it
    std::filesystem::path mountPoint;
    DriveKind kind = DriveKind::Fixed;
};

// "Label (mount point)": the label with its first letter capital and the rest small.
std::string driveTitle(const std::string& label, const std::filesystem::path& mountPoint);

// Drives from the text of a mount table (/proc/self/mounts): labels maps a
// device to its volume label; a file system without one is named after its
// mount point's last folder. A device mounted in several places is listed
// once, at its shortest mount point; mount points that are no folders
// (files bound into place) are left out.
std::vector<Drive> drivesFromMountTable(std::string_view table, const std::map<std::string, std::string>& labels);

// The home folder first, then the drives of this system's mount table.
std::vector<Drive> systemDrives();

}  // namespace ks::welcome
