// KSUninstall: removes the installation that the installation store names:
// the installer's own files (never anything else, never through a link), the
// store's values, the desktop entries and the installer's note.

#include <unistd.h>

#include <cstdio>

#include "core/file_lists.h"
#include "core/install_record.h"
#include "core/paths.h"

int main() {
    using namespace ks::welcome;
    plat::InstallStore store(plat::InstallStore::defaultPath());
    auto exe = store.read(plat::kInstallKey, "ExePath");
    if (!exe || exe->empty()) {
        std::fprintf(stderr, "KSUninstall: Elvara Online is not installed.\n");
        return 1;
    }
    std::filesystem::path folder = std::filesystem::path(*exe).parent_path();
    bool ok = removeInstallerFiles(folder) == RemoveResult::Removed;
    ok = removeShortcuts(applicationsFolder()) && ok;
    ok = forgetInstallation(store) && ok;
    ::unlink((userDataFolder() / kClientDirFile).c_str());
    std::printf("KSUninstall: Elvara Online was removed from %s%s\n", folder.c_str(),
                ok ? "." : "; some files could not be removed.");
    return ok ? 0 : 1;
}
