/*
 * Stores the client path and the installation folder for a built directory, after trimming
 * trailing slashes so that "dir/" and "dir" give the same entries.
 */
#include "worldbuilder/install_store.h"

#include "platform/install_store.h"

namespace ks::wb {

bool updateInstallStore(const std::string& storePath, const std::string& installDir,
                        std::string& error) {
    std::string dir = installDir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    plat::InstallStore store(storePath);
    if (store.write(plat::kInstallKey, {{"ExePath", dir + "/client"}, {"InstCDPath", dir + "/"}})) return true;
    error = "cannot update the installation store '" + storePath + "'";
    return false;
}

}  // namespace ks::wb
