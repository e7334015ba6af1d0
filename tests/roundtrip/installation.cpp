/*
 * Builds one small installation in a fresh temporary folder on the first call to installation()
 * and keeps it in a function-local static for every later caller; the destructor deletes that
 * folder when the program ends. build fills the fields in a fixed order: folder, world-builder
 * run, settings, a data store opened with those settings, tile data, hues and the builder's world
 * map. It returns at the first failure, leaving ready false. readFile returns a file's whole
 * contents as bytes.
 */
#include "installation.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "worldbuilder/builder.h"

namespace rt {

Installation::~Installation() {
    std::error_code ec;
    // The error_code overload reports a failed removal in ec instead of throwing out of the
    // destructor.
    if (!root.empty()) std::filesystem::remove_all(root, ec);
}

namespace {

void build(Installation& inst) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ks-roundtrip-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern holds the path of the
    // folder it created.
    if (!mkdtemp(pattern.data())) {
        inst.error = "no temporary folder";
        return;
    }
    inst.root = pattern;
    inst.dir = inst.root + "/install";

    ks::wb::BuildOptions options;
    options.installDir = inst.dir;
    options.seed = kSeed;
    options.small = true;
    ks::wb::BuildReport report;
    if (!ks::wb::buildInstallation(options, report, inst.error)) return;

    inst.settingsRead = ks::readSettings(inst.dir, inst.settings);
    ks::DataStoreOptions open;
    open.installDir = inst.dir;
    open.cdDataDir = inst.settings.cdRomDataPath;
    open.hdUsageMax = inst.settings.hdUsageMax;
    open.cacheSizeMb = inst.settings.cacheSize;
    if (!inst.store.open(open, inst.openMessages)) {
        inst.error = "the data store refused the installation";
        return;
    }
    inst.tilesLoaded = inst.tiles.load(inst.path("tiledata.kdt"));
    inst.hues.loadHues(inst.dir);
    inst.world = std::make_unique<ks::wb::CWorldMap>(kSeed, true);
    inst.ready = true;
}

}  // namespace

Installation& installation() {
    static Installation inst;
    static bool tried = false;
    // tried is set before build runs, so a failed build is never retried and later calls get the
    // same installation with ready still false.
    if (!tried) {
        tried = true;
        build(inst);
    }
    return inst;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace rt
