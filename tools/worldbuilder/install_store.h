#pragma once
// Recording a built installation in the installation store (platform/install_store.h).

#include <string>

namespace ks::wb {

// Records the installation in DIR: ExePath = DIR/client, InstCDPath = DIR/.
// Every other line of the store is kept; the file is created when missing.
bool updateInstallStore(const std::string& storePath, const std::string& installDir,
                        std::string& error);

}  // namespace ks::wb
