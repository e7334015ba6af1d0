#pragma once
// A small distribution image and a home for the installer, made fresh for
// one test: every file of the three lists (a few KiB each, programs
// executable), the settings templates and the uninstaller; the installation
// store, data folder and menu folder all lie inside the test's folder.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/file_lists.h"
#include "core/flow.h"
#include "core/system.h"
#include "core/ui.h"

namespace ks::welcome::test {

namespace fs = std::filesystem;

// A user interface for tests that care only about message boxes: every
// dialog is left at once (Exit, Quit, Back or nothing chosen).
class BoxOnlyUi : public WelcomeUi {
public:
    MenuChoice mainMenu() override { return MenuChoice::Exit; }
    TypeChoice installType() override { return TypeChoice::Quit; }
    AdvancedChoice advancedInstall() override { return AdvancedChoice::Back; }
    std::optional<InstallSize> installSize() override { return std::nullopt; }
    std::optional<std::string> chooseDirectory(DirectoryChooser&) override { return std::nullopt; }
    AccountChoice accountSetup(bool) override { return AccountChoice::Back; }
    FinishedChoice finishedInstalling() override { return FinishedChoice::Exit; }
    bool copyFiles(CopyDialog&) override { return false; }
};

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& p, const std::string& bytes, fs::perms perms = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read) {
    fs::create_directories(p.parent_path());
    std::error_code ec;
    if (fs::exists(p)) fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, ec);
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    fs::permissions(p, perms);
}

// Deterministic contents that differ between files.
inline std::string contentFor(const std::string& name, size_t bytes) {
    std::string s(bytes, '\0');
    uint32_t x = 2166136261u;
    for (char c : name) x = (x ^ uint8_t(c)) * 16777619u;
    for (size_t i = 0; i < bytes; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = char(x >> 16);
    }
    return s;
}

inline bool isProgram(const std::string& name) {
    return name == kClientProgram || name == kLauncherProgram || name == kPatchProgram || name == kUninstallProgram;
}

struct ImageFixture {
    fs::path root;      // the test's folder
    fs::path image;     // image root
    fs::path source;    // image/Client
    fs::path home;      // stands for the user's home: store, data, menu

    explicit ImageFixture(size_t fileBytes = 4096) {
        std::string pattern = (fs::temp_directory_path() / "ks-welcome-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        image = root / "image";
        source = image / kImageGameFolder;
        home = root / "home";
        fs::create_directories(home);
        const auto ro = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        const auto rx = ro | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
        for (const auto* list : listsFor(InstallSize::Maximum))
            for (const std::string& name : *list) writeFile(source / name, contentFor(name, fileBytes), isProgram(name) ? rx : ro);
        writeFile(source / kUninstallProgram, "#!/bin/sh\nexit 0\n", rx);
        writeFile(source / "ksmin.cfg", "HdUsage=min\r\nCacheSize=8\r\n", ro);
        writeFile(source / "ksreg.cfg", "HdUsage=reg\r\nCdRomDataPath=old\nSound=on", ro);
        writeFile(source / "ksmax.cfg", "HdUsage=max\r\nCacheSize=0", ro);
    }
    ~ImageFixture() {
        std::error_code ec;
        // Read-only files and folders must be writable to be removed.
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    ImageFixture(const ImageFixture&) = delete;
    ImageFixture& operator=(const ImageFixture&) = delete;

    FlowSetup setup() const {
        FlowSetup s;
        s.imageRoot = image;
        s.source = source;
        s.storePath = (home / "store").string();
        s.userData = home / "data";
        s.applications = home / "applications";
        s.copyChunkBytes = 1024;
        return s;
    }

    // Files under folder whose names mark them as partial copies.
    static std::vector<std::string> partialFiles(const fs::path& folder) {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->path().filename().string().find(".partial") != std::string::npos) out.push_back(it->path().string());
        return out;
    }
};

// The system as tests want it: programs are not started but recorded.
class FakeSystem final : public WelcomeSystem {
public:
    bool startProgram(const fs::path& program, const std::vector<std::string>& args) override {
        started.push_back(program.string());
        return fs::exists(program);
    }
    bool openWebPage(const std::string& address) override {
        opened.push_back(address);
        return browserWorks;
    }
    std::optional<uint64_t> freeBytes(const fs::path&) override { return free; }
    std::vector<std::string> missingRuntimeLibraries() override { return missing; }
    bool browserPresent() override { return browser; }
    std::vector<Drive> drives() override { return driveList; }

    std::vector<std::string> started, opened, missing;
    std::vector<Drive> driveList;
    std::optional<uint64_t> free = uint64_t(1) << 40;
    bool browser = true, browserWorks = true;
};

}  // namespace ks::welcome::test
