/*
 * Opens the data store with options taken from the settings and shows each message it returned.
 * Only when the store opened does it read the tables that follow. The font set is built last,
 * because it is given the hue table. A fatal cache failure later in the run reaches the user
 * through the callback set up here.
 */
#include "shell/game_data.h"

#include "platform/debug.h"
#include "platform/files.h"

namespace ks {

bool GameData::open(const CGameState& state, plat::Dialogs& dialogs, std::function<void()> onFatal) {
    std::vector<DataMessage> messages;
    DataStoreOptions options{state.installDir, state.settings.cdRomDataPath, state.settings.hdUsageMax,
                             state.settings.cacheSize};
    options.orderCacheStartup = state.settings.orderCacheStartup;
    // The lambda holds a reference to dialogs, so the dialogs object must outlive the store's use
    // of the callback. onFatal is captured by value.
    options.onCacheFatal = [&dialogs, onFatal](const DataMessage& m) {
        dialogs.messageBox(m.text, m.caption, plat::BoxIcon::Error);
        if (onFatal) onFatal();
    };
    bool opened = store.open(options, messages);
    for (const DataMessage& m : messages)
        dialogs.messageBox(m.text, m.caption, m.fatal ? plat::BoxIcon::Error : plat::BoxIcon::Warning);
    if (!opened) return false;
    tiles.load(state.installPath("tiledata.kdt"));
    hues.loadHues(state.installDir);
    animData.loadAnimData(state.installPath("animdata.kdt"));
    animInfo.loadAnimInfo(state.installPath("animinfo.kdt"));
    skills.loadSkills(store);
    std::string diagnostic;
    // A region file that fails to load does not stop start-up. Only its diagnostic goes to debug
    // output.
    if (!regions.loadRegions(state.installPath("regions.kdt"), &diagnostic)) plat::debugOutput(diagnostic.c_str());
    map = std::make_unique<MapReader>(store);
    // Found like the mapped data files: in the installation folder, else on
    // the data path.
    std::string fontPath = state.installPath("fonts.kdt");
    if (!plat::fileExists(fontPath) && !state.settings.cdRomDataPath.empty())
        fontPath = joinDataPath(state.settings.cdRomDataPath, "fonts.kdt");
    fonts = std::make_unique<CFontSet>(&dialogs, &hues);
    fonts->load(fontPath);
    return true;
}

}  // namespace ks
