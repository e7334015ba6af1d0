#pragma once
// The game data the client reads at start-up: the seventeen mapped files and
// the tables read whole (tile data, hues, animation data and speeds, skills,
// regions, fonts).

#include <functional>
#include <memory>

#include "data/anim.h"
#include "data/data_store.h"
#include "data/hues.h"
#include "data/map.h"
#include "data/multi.h"
#include "data/regions.h"
#include "data/tile_data.h"
#include "platform/dialogs.h"
#include "shell/game_state.h"
#include "ui/font_set.h"

namespace ks {

class GameData {
public:
    // Opens the data files and reads the tables. Every message is shown; false
    // after a fatal one (the process then ends with exit code 1). onFatal is
    // called after a fatal box later in the run (the disk cache filled with
    // replaced records).
    bool open(const CGameState& state, plat::Dialogs& dialogs, std::function<void()> onFatal = {});

    DataStore store;
    TileDataTables tiles;
    HueTable hues;
    AnimDataTable animData;
    AnimInfo animInfo;
    SkillTable skills;
    RegionTable regions;
    std::unique_ptr<MapReader> map;
    // The fonts of the client's own windows; a missing file showed its box.
    std::unique_ptr<CFontSet> fonts;
};

}  // namespace ks
