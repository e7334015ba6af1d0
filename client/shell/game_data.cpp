#include "shell/game_data.h"

namespace ks {

bool GameData::open(const CGameState& state, plat::Dialogs& dialogs) {
    std::vector<DataMessage> messages;
    DataStoreOptions options{state.installDir, state.settings.cdRomDataPath, state.settings.hdUsageMax,
                             state.settings.cacheSize};
    bool opened = store.open(options, messages);
    for (const DataMessage& m : messages)
        dialogs.messageBox(m.text, m.caption, m.fatal ? plat::BoxIcon::Error : plat::BoxIcon::Warning);
    if (!opened) return false;
    tiles.load(state.installPath("tiledata.kdt"));
    hues.loadHues(state.installDir);
    animInfo.loadAnimInfo(state.installPath("animinfo.kdt"));
    map = std::make_unique<MapReader>(store);
    return true;
}

}  // namespace ks
