/*
 * Writes and removes what an installation leaves outside its folder: the values in
 * plat::InstallStore, a plain-text note of the folder, and two desktop entries in a menu folder
 * under the applications folder. Removal works from names: the file lists for the maximum size
 * plus "ks.cfg" and "cache.ks". Each is deleted only when it is a regular file, and folders go
 * only when rmdir finds them empty. removeOldInstallation puts a nesting check on real paths in
 * front of removeInstallerFiles.
 */
#include "core/install_record.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/copy_job.h"
#include "core/file_lists.h"
#include "core/paths.h"
#include "platform/files.h"

namespace ks::welcome {
namespace {

constexpr const char* kGameEntry = "elvara-online.desktop";
constexpr const char* kUninstallEntry = "elvara-online-uninstall.desktop";

bool writeText(const std::filesystem::path& path, const std::string& text, mode_t mode) {
    // The string's bytes are written as they are, with no terminator added.
    return plat::writeFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), mode);
}

std::string entry(const std::string& name, const std::string& comment, const std::string& exec,
                  const std::string& dir) {
    std::string text = "[Desktop Entry]\nType=Application\nName=" + name + "\nComment=" + comment + "\nExec=" + exec + "\n";
    // The Path key is left out when dir is empty, as writeShortcuts does for the uninstall entry.
    if (!dir.empty()) text += "Path=" + dir + "\n";
    text += "Terminal=false\nCategories=Game;\n";
    return text;
}

// Deletes folder/name when it is a regular file (a link or folder is left alone).
bool removeOwnFile(const std::filesystem::path& path) {
    struct stat st {};
    // A missing file counts as removed; any other lstat failure counts as a failure.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    // Anything that is not a regular file is kept, and reported as success so that callers go on
    // with the other names.
    if (!S_ISREG(st.st_mode)) return true;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool realFolder(const std::filesystem::path& path) {
    struct stat st {};
    // lstat, so a link to a folder is not a real folder here.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<std::filesystem::path> installedProgram(const plat::InstallStore& store) {
    auto exe = store.read(plat::kInstallKey, "ExePath");
    // An absent or empty ExePath means not installed.
    if (!exe || exe->empty()) return std::nullopt;
    struct stat st {};
    // stat follows links; a folder or a missing file at ExePath also means not installed.
    if (::stat(exe->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return std::filesystem::path(*exe);
}

bool recordInstallation(plat::InstallStore& store, const InstallRecord& r) {
    const std::string dir = r.installDir.string();
    std::string root = r.imageRoot.string();
    // The image root is stored with a trailing slash: "/media/cd" becomes "/media/cd/", and an
    // empty root becomes "/".
    if (root.empty() || root.back() != '/') root += '/';
    // && stops at the first failed write, so ExePath is written only when every earlier value was.
    return store.write(plat::kInstallKey, "InstCDPath", root) &&
           store.write(plat::kInstallKey, "StartExePath", (r.installDir / kLauncherProgram).string()) &&
           store.write(plat::kInstallKey, "PatchExePath", (r.installDir / kPatchProgram).string()) &&
           store.write(kUninstallKey, "DisplayName", kDisplayName) &&
           store.write(kUninstallKey, "UninstallString", r.uninstaller.string()) &&
           store.write(plat::kInstallKey, "ExePath", (r.installDir / kClientProgram).string());
}

bool forgetInstallation(plat::InstallStore& store) {
    bool ok = store.remove(plat::kInstallKey, "ExePath");
    // remove runs before "&& ok", so every value is removed even after an earlier failure, and ok
    // ends false if any removal failed.
    for (const char* name : {"InstCDPath", "StartExePath", "PatchExePath"}) ok = store.remove(plat::kInstallKey, name) && ok;
    for (const char* name : {"DisplayName", "UninstallString"}) ok = store.remove(kUninstallKey, name) && ok;
    return ok;
}

bool writeClientDirNote(const std::filesystem::path& folder, const std::filesystem::path& installDir) {
    std::error_code ec;
    // The error is ignored; a folder that could not be made shows up as the failure of the write.
    std::filesystem::create_directories(folder, ec);
    return writeText(folder / kClientDirFile, installDir.string(), 0644);
}

bool makeMenuFolder(const std::filesystem::path& applications) {
    std::error_code ec;
    std::filesystem::create_directories(applications / kMenuFolder, ec);
    // Success depends only on the menu folder existing as a real folder (not a link or file),
    // whatever create_directories reported.
    return realFolder(applications / kMenuFolder);
}

std::string desktopExecArgument(const std::string& arg) {
    // Quoting rule of the Exec key, then the escaping of a string value.
    std::string quoted = "\"";
    for (char c : arg) {
        // Inside double quotes these four characters need a backslash before them.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string out;
    // Then every backslash and every % is doubled: the argument 50%off becomes "50%%off", and a"b
    // becomes "a\"b" and then "a\\"b".
    for (char c : quoted) {
        if (c == '\\') out += "\\\\";
        else if (c == '%') out += "%%";
        else out += c;
    }
    return out;
}

bool writeShortcuts(const std::filesystem::path& applications, const InstallRecord& r) {
    const std::filesystem::path folder = applications / kMenuFolder;
    std::string game = entry(kDisplayName, "Elvara Online", desktopExecArgument((r.installDir / kLauncherProgram).string()),
                             r.installDir.string());
    std::string uninstall = entry("Uninstall Elvara Online", "KS Uninstall", desktopExecArgument(r.uninstaller.string()), "");
    // The uninstall entry is written only when the game entry was.
    return writeText(folder / kGameEntry, game, 0644) && writeText(folder / kUninstallEntry, uninstall, 0644);
}

bool removeShortcuts(const std::filesystem::path& applications) {
    const std::filesystem::path folder = applications / kMenuFolder;
    // The uninstall entry's removal is tried only when the game entry's removal succeeded.
    bool ok = removeOwnFile(folder / kGameEntry) && removeOwnFile(folder / kUninstallEntry);
    ::rmdir(folder.c_str());
    return ok;
}

RemoveResult removeOldInstallation(const std::filesystem::path& oldDir, const std::filesystem::path& newDir) {
    // Checked both ways: with an old /home/u/KS, a new /home/u/KS/new is refused, and so is the
    // reverse.
    if (isSameOrInside(newDir, oldDir) || isSameOrInside(oldDir, newDir)) return RemoveResult::Refused;
    return removeInstallerFiles(oldDir);
}

namespace {

// Removes dir/name (or only its partial copy) for each name given and each
// name of the file lists. Files in a subfolder only when that subfolder is a
// real folder, not a link.
bool removeListedFiles(const std::filesystem::path& dir, std::vector<std::string> names, bool partialOnly) {
    // names is a copy, so the list names are appended without touching the caller's vector.
    for (auto* list : listsFor(InstallSize::Maximum)) names.insert(names.end(), list->begin(), list->end());
    bool ok = true;
    for (const std::string& name : names) {
        std::filesystem::path path = dir / name;
        // Names with a subfolder are skipped when that subfolder is a link or does not exist.
        if (path.parent_path() != dir && !realFolder(path.parent_path())) continue;
        if (!partialOnly) ok = removeOwnFile(path) && ok;
        // The partial copy's name is removed in both modes.
        ok = removeOwnFile(partialName(path)) && ok;
    }
    return ok;
}

}  // namespace

bool removePartialFiles(const std::filesystem::path& dir) { return removeListedFiles(dir, {}, true); }

RemoveResult removeInstallerFiles(const std::filesystem::path& folder) {
    // The real path is taken first, so every name below is joined to the resolved folder.
    const std::filesystem::path dir = realPath(folder);
    if (!realFolder(dir)) return RemoveResult::Failed;
    bool ok = removeListedFiles(dir, {"ks.cfg", "cache.ks"}, false);
    // rmdir fails on a folder that still holds other files, so such folders stay; these results
    // are not counted in ok.
    for (const char* sub : {"music", "patch"})
        if (realFolder(dir / sub)) ::rmdir((dir / sub).c_str());
    ::rmdir(dir.c_str());
    return ok ? RemoveResult::Removed : RemoveResult::Failed;
}

}  // namespace ks::welcome
