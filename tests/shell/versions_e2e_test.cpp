// The data version exchange end to end: the client in direct-server mode
// against the local server serving the world builder's variant of the data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/cache_layout.h"
#include "data/data_store.h"
#include "data/map.h"
#include "local_server.h"
#include "net/message_ids.h"
#include "shell/network.h"
#include "shell_fixture.h"
#include "windows/progress_gump.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/variant_writer.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
namespace T = wb::tiles;

// Reads the whole file; an unreadable file gives an empty vector.
std::vector<uint8_t> fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The variant of the shared installation, written once per test program.
const fs::path& variantData() {
    // Built once from sharedData by the world builder; the process id keeps concurrent test
    // programs apart, and the folder is removed at exit.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("ks-variant-data-" + std::to_string(::getpid()));
        fs::remove_all(d);
        std::string error;
        // A failure is reported, but the path is still returned and cached for later tests.
        if (!wb::writeVariant(sharedData().string(), d.string(), error)) ADD_FAILURE() << error;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("ks-variant-data-" + std::to_string(::getpid())), ec);
        });
        return d;
    }();
    return dir;
}

// Compares the name against the file name of every mapped data file, so copyInstallation can leave
// those out.
bool isMappedDataFile(const fs::path& name) {
    for (int i = 0; i < kDataFileCount; ++i)
        if (name == dataFileInfo(DataFileId(i)).fileName) return true;
    return false;
}

// One run of the client program, logged in automatically.
struct ClientRun {
    plat::HeadlessBackend backend;
    CGameState state;
    // Stands in as the connection during start(), before the network exists.
    RecordingConnection unconnected;
    std::unique_ptr<ClientApp> app;
    std::unique_ptr<ClientNetwork> network;

    bool start(const plat::InstallStore& store) {
        int code = 0;
        if (!state.construct(backend, store, code)) return false;
        app = std::make_unique<ClientApp>(backend, state);
        app->setConnection(&unconnected);
        if (!app->start(code)) return false;
        // The network is built on the started app and then replaces the placeholder connection
        // before network->start().
        network = std::make_unique<ClientNetwork>(*app, state, backend, CNetInfo(0x7F000001));
        app->setConnection(network.get());
        network->start();
        return true;
    }
    ~ClientRun() {
        // The app's pointer to the network is cleared first and the network, built on *app, is
        // destroyed before the app.
        if (app) app->setConnection(nullptr);
        network.reset();
        app.reset();
    }
    // True while the data version exchange is still under way.
    bool versioning() { return network->versions()->exchange().running(); }
};

class VersionsE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own root from the process id and test name.
        root = fs::temp_directory_path() / ("ks-versions-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        installDir = root / "game";
        fs::create_directories(installDir);
        store = std::make_unique<plat::InstallStore>((root / "store").string());
        store->write(plat::kInstallKey, "ExePath", (installDir / "client").string());
        ASSERT_FALSE(variantData().empty());
        server::ServerOptions options;
        // Both ports are 0; the chosen login port is read back from the server when the settings
        // are written.
        options.loginPort = 0;
        options.gamePort = 0;
        options.statePath = (root / "characters.txt").string();
        options.dataDir = variantData().string();
        options.plain = true;
        options.serveVersions = true;
        options.wanderMs = 0;
        options.showMs = 0;
        // The one character of account anna, which the client logs into through AcctID and
        // DefaultChar in writeSettings.
        std::ofstream(options.statePath) << "character anna 0 Tam % 0\n";
        server = std::make_unique<server::LocalServer>(options);
        ASSERT_TRUE(server->open()) << server->lastError();
    }
    void TearDown() override {
        server.reset();
        fs::remove_all(root);
    }

    // Copies the shared installation's files (all, or all but the mapped data files).
    void copyInstallation(bool mappedFiles) {
        for (const fs::directory_entry& e : fs::directory_iterator(sharedData()))
            if (e.is_regular_file() && (mappedFiles || !isMappedDataFile(e.path().filename())))
                fs::copy_file(e.path(), installDir / e.path().filename(), fs::copy_options::overwrite_existing);
    }
    void writeSettings(const fs::path& dataPath, bool maximum) {
        // maximum selects HdUsage=max, otherwise a typical installation with CacheSize=8; both
        // ks.cfg and login.cfg point at the server's login port.
        std::ofstream(installDir / "ks.cfg", std::ios::binary)
            << "CdRomDataPath=" << dataPath.string() << "\r\n"
            << (maximum ? "HdUsage=max\r\n" : "HdUsage=typical\r\nCacheSize=8\r\n")
            << "ShowIntroAnim=no\r\nautoLogIn=yes\r\nAcctID=anna\r\nDefaultChar=0\r\n"
            << "EditServer=127.0.0.1," << server->loginPort() << "\r\n";
        std::ofstream(installDir / "login.cfg", std::ios::binary)
            << "LoginServer=127.0.0.1," << server->loginPort() << "\r\n";
    }

    // Runs the client until it is in the world and its exchange has ended.
    void runToTheEnd(ClientRun& run) {
        ASSERT_TRUE(run.start(*store));
        bool done = false;
        // Each pass moves the client's clock by 1 ms and pumps the server once, for at most 20000
        // passes.
        for (int i = 0; i < 20000 && !done; ++i) {
            run.app->pass();
            run.backend.advance(1);
            server->pump(0);
            // The run counts as finished only once it is in the world, has sent a version request
            // beyond those of earlier runs, and its exchange has stopped.
            done = run.state.inWorld && server->receivedCount(msg::VersionRequest) > requestsBefore &&
                   !run.versioning();
        }
        ASSERT_TRUE(done) << "in world " << run.state.inWorld << ", records " << server->versionRecordsSent();
        // No progress gump may be left open after the exchange.
        EXPECT_EQ(windows::currentProgress(run.app->gumps()), nullptr);
        // Remembering the count makes the next run send a request of its own before it counts as
        // finished.
        requestsBefore = server->receivedCount(msg::VersionRequest);
    }

    fs::path root, installDir;
    std::unique_ptr<plat::InstallStore> store;
    std::unique_ptr<server::LocalServer> server;
    size_t requestsBefore = 0;
};

// The variant's records the client must end up with, read through a store.
struct VariantRecords {
    std::vector<uint8_t> art, statics, multi, skill, mapBlock;
    int32_t artStamp = 0, staticsStamp = 0, multiStamp = 0, skillStamp = 0;

    static VariantRecords read(DataStore& s) {
        VariantRecords v;
        auto take = [&](DataFileId index, uint32_t n, std::vector<uint8_t>& out, int32_t& stamp) {
            // A variable record comes from an index file and the data file whose id follows it;
            // its extra field is kept as the stamp.
            DataRecord r = s.variableRecord(index, DataFileId(index + 1), n);
            out.assign(r.bytes().begin(), r.bytes().end());
            stamp = r.extra;
        };
        take(ArtIdx, T::kLandSand, v.art, v.artStamp);
        take(StaIdx0, wb::variantMapBlock(), v.statics, v.staticsStamp);
        take(MultiIdx, 1, v.multi, v.multiStamp);
        take(SkillsIdx, 7, v.skill, v.skillStamp);
        const uint8_t* b = s.fixedRecord(Map0, wb::variantMapBlock());
        // A missing map block leaves mapBlock empty, which still takes part in the comparison.
        if (b) v.mapBlock.assign(b, b + kMapBlockSize);
        return v;
    }
    // Compares every record and stamp, so any one differing record makes the sets unequal.
    bool operator==(const VariantRecords&) const = default;
};

// The (file, first record) of every entry on the pinned list of a cache image.
std::vector<std::pair<int32_t, int32_t>> pinnedUnits(const std::vector<uint8_t>& image) {
    std::vector<std::pair<int32_t, int32_t>> out;
    if (image.size() < sizeof(CacheHeader)) return out;
    CacheHeader h;
    std::memcpy(&h, image.data(), sizeof h);
    // Whole entries after the header only; trailing partial bytes are ignored.
    size_t entries = (image.size() - sizeof h) / sizeof(CacheEntry);
    // Follows next links from the pinned head and stops at a negative or out-of-range index, or
    // after as many steps as there are entries, so a looped list ends.
    for (int32_t e = h.pinnedHead; e >= 0 && size_t(e) < entries && out.size() < entries;) {
        CacheEntry entry;
        std::memcpy(&entry, image.data() + sizeof h + size_t(e) * sizeof entry, sizeof entry);
        out.emplace_back(entry.fileId, entry.key);
        e = entry.next;
    }
    return out;
}

VariantRecords recordsIn(const fs::path& install, const fs::path& data, bool maximum) {
    DataStore s;
    std::vector<DataMessage> messages;
    // The open messages are not checked, only that the store opened.
    EXPECT_TRUE(s.open({install.string(), data.string(), maximum, 0}, messages));
    return VariantRecords::read(s);
}

TEST_F(VersionsE2eTest, AMaximumInstallationIsPatchedAndASecondRunSendsNoRecords) {
    copyInstallation(true);
    writeSettings(installDir, true);
    VariantRecords variant = recordsIn(variantData(), variantData(), true);
    // Guards against a variant that would match the installation before any patching.
    ASSERT_NE(recordsIn(installDir, installDir, true), variant);  // the variant differs to begin with
    {
        ClientRun first;
        runToTheEnd(first);
    }
    // Map block, statics block, sand, apple, hue block, animation-data block, region, multi, skill.
    EXPECT_EQ(server->versionRecordsSent(), 9u);
    EXPECT_EQ(recordsIn(installDir, installDir, true), variant);
    for (const char* name : {"map0.kdt", "tiledata.kdt", "hues.kdt", "animdata.kdt", "regions.kdt"})
        EXPECT_EQ(fileBytes(installDir / name), fileBytes(variantData() / name)) << name;

    ClientRun second;
    runToTheEnd(second);
    // The second run still makes its exchange but the total stays at nine, so it received no
    // records.
    EXPECT_EQ(server->versionRecordsSent(), 9u);
}

TEST_F(VersionsE2eTest, ACachedInstallationLeavesTheCdUntouchedAndServesThePatchedRecords) {
    // The mapped files stay in the shared folder, which serves as the data path below.
    copyInstallation(false);  // the mapped files stay on the "CD"
    writeSettings(sharedData(), false);
    std::vector<std::vector<uint8_t>> cdBefore;
    // Snapshots every mapped file on the "CD" to prove later that none was written.
    for (int i = 0; i < kDataFileCount; ++i) cdBefore.push_back(fileBytes(sharedData() / dataFileInfo(DataFileId(i)).fileName));
    VariantRecords variant = recordsIn(variantData(), variantData(), true);

    {
        ClientRun run;
        runToTheEnd(run);
        EXPECT_EQ(server->versionRecordsSent(), 9u);
        // Read while the run is alive: the client's own store must already serve the patched
        // records.
        EXPECT_EQ(VariantRecords::read(run.app->data().store), variant);
    }
    // The replaced records are pinned in the disk cache.
    std::vector<std::pair<int32_t, int32_t>> pinned = pinnedUnits(fileBytes(installDir / "cache.ks"));
    uint32_t b = wb::variantMapBlock();
    // Cache entries name data files rather than index files, so statics and art are looked up as
    // Statics0 and Art.
    for (auto unit : {std::pair<int32_t, int32_t>{Map0, int32_t(b)}, {Statics0, int32_t(b)}, {Art, T::kLandSand},
                      {Multi, 1}, {Skills, 7}})
        EXPECT_NE(std::find(pinned.begin(), pinned.end(), unit), pinned.end()) << unit.first << " " << unit.second;
    for (int i = 0; i < kDataFileCount; ++i)
        EXPECT_EQ(fileBytes(sharedData() / dataFileInfo(DataFileId(i)).fileName), cdBefore[size_t(i)])
            << dataFileInfo(DataFileId(i)).fileName;
    // map0.kdt is absent from this list because it stays on the "CD"; the other files are patched
    // in the installation folder.
    for (const char* name : {"tiledata.kdt", "hues.kdt", "animdata.kdt", "regions.kdt"})
        EXPECT_EQ(fileBytes(installDir / name), fileBytes(variantData() / name)) << name;
}

}  // namespace
}  // namespace ks::test
