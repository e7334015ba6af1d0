/*
 * The real WelcomeSystem. Programs and web pages go through the platform process helpers, free
 * space through welcome::freeBytes, libraries are probed with dlopen, and the browser check looks
 * for xdg-open on PATH.
 */
#include "core/system.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "core/paths.h"
#include "platform/process.h"

namespace ks::welcome {
namespace {

// The shared libraries the client is linked against.
constexpr const char* kRuntimeLibraries[] = {"libSDL2-2.0.so.0", "libpng16.so.16", "libfreetype.so.6"};

bool onPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    // Without PATH, nothing is found.
    if (!path) return false;
    std::string_view rest = path;
    while (!rest.empty()) {
        size_t colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        // Empty PATH entries are skipped, not taken as the current folder.
        if (!dir.empty() && ::access((dir + "/" + std::string(program)).c_str(), X_OK) == 0) return true;
        // The last entry has no colon after it.
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

class RealSystem final : public WelcomeSystem {
public:
    bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& args) override {
        return plat::startProcess(program.string(), args);
    }
    bool openWebPage(const std::string& address) override { return plat::openWithDesktop(address); }
    std::optional<uint64_t> freeBytes(const std::filesystem::path& folder) override {
        return welcome::freeBytes(folder);
    }
    std::vector<std::string> missingRuntimeLibraries() override {
        std::vector<std::string> missing;
        for (const char* name : kRuntimeLibraries) {
            // Each library is loaded only to learn whether it can be, then closed at once.
            void* handle = ::dlopen(name, RTLD_LAZY | RTLD_LOCAL);
            if (handle)
                ::dlclose(handle);
            else
                missing.push_back(name);
        }
        return missing;
    }
    bool browserPresent() override { return onPath("xdg-open"); }
    std::vector<Drive> drives() override { return systemDrives(); }
};

}  // namespace

// Each call makes a new, independent instance.
std::unique_ptr<WelcomeSystem> makeRealSystem() { return std::make_unique<RealSystem>(); }

}  // namespace ks::welcome
