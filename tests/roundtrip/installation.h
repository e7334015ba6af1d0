#pragma once
// One small installation written by the world builder for the whole test
// program, opened the way a maximum install opens it: its settings read, the
// data store in the direct mode they select, tile data and hues read from the
// same folder. The builder's
// own world model is kept beside it to compare the readers' answers with what
// the builder meant to write.

#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "config/settings_file.h"
#include "data/data_store.h"
#include "data/hues.h"
#include "data/tile_data.h"
#include "worldbuilder/world_map.h"

namespace rt {

constexpr uint64_t kSeed = 1;

struct Installation {
    bool ready = false;
    std::string error;
    std::string root;  // temporary folder, removed at exit
    std::string dir;   // the installation folder inside it
    // The settings the builder wrote, read by the client's reader; the
    // store is opened with them.
    ks::Settings settings;
    ks::SettingsReadResult settingsRead;
    ks::DataStore store;
    std::vector<ks::DataMessage> openMessages;
    bool tilesLoaded = false;
    ks::TileDataTables tiles;
    ks::HueTable hues;  // "hues.kdt" and the hue text files
    std::unique_ptr<ks::wb::CWorldMap> world;

    std::string path(const std::string& name) const { return dir + "/" + name; }
    ~Installation();
};

// Built on first use; later calls return the same installation.
Installation& installation();

std::vector<uint8_t> readFile(const std::string& path);

}  // namespace rt

// Every test starts with this: a failed build fails the test with the reason.
#define RT_REQUIRE_INSTALLATION(name)              \
    rt::Installation& name = rt::installation();   \
    ASSERT_TRUE(name.ready) << name.error
