// A data file replaced by a folder, a named pipe or a device is refused like
// a missing file, and nothing waits on it (a pipe with no writer would block
// a plain open for ever).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "data/anim.h"
#include "data/data_store.h"
#include "data/hues.h"
#include "data/regions.h"
#include "data/tile_data.h"
#include "fixture.h"

namespace ks {
namespace {

using test::TempDir;

enum class Kind { Folder, Pipe, Device };

const char* kindName(Kind k) { return k == Kind::Folder ? "folder" : k == Kind::Pipe ? "pipe" : "device"; }

void makeSpecial(const std::string& path, Kind kind) {
    switch (kind) {
    case Kind::Folder: ASSERT_TRUE(std::filesystem::create_directory(path)); break;
    case Kind::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case Kind::Device: std::filesystem::create_symlink("/dev/zero", path); break;
    }
}

// Runs fn in a child process and returns its result, or nothing when it has
// not ended normally within the limit (the child is then killed).
std::optional<bool> resultWithin(std::chrono::milliseconds limit, const std::function<bool()>& fn) {
    pid_t child = ::fork();
    if (child == 0) {
        // The child never returns into the test program, whatever fn does.
        int code = 2;
        try {
            code = fn() ? 1 : 0;
        } catch (...) {
        }
        ::_exit(code);
    }
    if (child < 0) return std::nullopt;
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
    return WEXITSTATUS(status) == 1;
}

struct Loader {
    const char* file;
    // Loads the file at path; true when it was read.
    std::function<bool(const std::string& path)> load;
};

TEST(SpecialFiles, TablesRefuseThemLikeMissingFilesWithoutWaiting) {
    const Loader loaders[] = {
        {"tiledata.kdt", [](const std::string& p) { return TileDataTables().load(p); }},
        {"hues.kdt", [](const std::string& p) { return HueTable().loadHueFile(p); }},
        {"blues.txt",
         [](const std::string& p) { return HueTable().applyTextFile(p, 1300, HueTable::TextKind::Named, "Blues"); }},
        {"animdata.kdt", [](const std::string& p) { return AnimDataTable().loadAnimData(p); }},
        {"animinfo.kdt", [](const std::string& p) { return AnimInfo().loadAnimInfo(p); }},
        {"regions.kdt",
         [](const std::string& p) {
             std::string diagnostic;
             bool read = RegionTable().loadRegions(p, &diagnostic);
             return read || diagnostic != "There is no regions.kdt file.\n";
         }},
    };
    for (Kind kind : {Kind::Folder, Kind::Pipe, Kind::Device}) {
        for (const Loader& l : loaders) {
            SCOPED_TRACE(std::string(l.file) + " as a " + kindName(kind));
            TempDir dir;
            makeSpecial(dir.file(l.file), kind);
            auto read = resultWithin(std::chrono::seconds(5), [&] { return l.load(dir.file(l.file)); });
            ASSERT_TRUE(read.has_value()) << "the load did not end normally";
            EXPECT_FALSE(*read);
            // Nothing was put in its place (a missing hues.kdt would be made).
            EXPECT_FALSE(std::filesystem::is_regular_file(dir.file(l.file)));
        }
    }
}

TEST(SpecialFiles, TheDataStoreLooksPastThemOnTheCdAndMapsNone) {
    for (Kind kind : {Kind::Folder, Kind::Pipe, Kind::Device}) {
        SCOPED_TRACE(kindName(kind));
        TempDir hd, cd;
        test::fillMissingDataFiles(cd.path());
        makeSpecial(hd.file("art.kdt"), kind);
        auto cached = resultWithin(std::chrono::seconds(5), [&] {
            DataStore store;
            std::vector<DataMessage> messages;
            return store.open({hd.path(), cd.path(), false, 1}, messages) && messages.empty() &&
                   store.path(Art) == cd.file("art.kdt") && store.isMapped(Art);
        });
        ASSERT_TRUE(cached.has_value()) << "the cached open did not end normally";
        EXPECT_TRUE(*cached);

        test::fillMissingDataFiles(hd.path());
        auto direct = resultWithin(std::chrono::seconds(5), [&] {
            DataStore store;
            std::vector<DataMessage> messages;
            return store.open({hd.path(), "", true, 1}, messages) && messages.size() == 1 &&
                   messages[0].caption == "MMF Error" && !store.isMapped(Art) && store.isMapped(ArtIdx);
        });
        ASSERT_TRUE(direct.has_value()) << "the direct open did not end normally";
        EXPECT_TRUE(*direct);
    }
}

}  // namespace
}  // namespace ks
