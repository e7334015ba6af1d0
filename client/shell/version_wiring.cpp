/*
 * Ties the data version exchange to the network, the data store and the progress window. The
 * exchange sends its requests through the Send callback. It reports progress to a single progress
 * window, which it updates and finally closes. The Writer applies received records through the
 * data store and, for map and statics blocks, also patches the terrain near the player. Every
 * registered handler is wrapped so that the messages the writer has gathered are shown once the
 * network message has been handled.
 */
#include "shell/version_wiring.h"

#include "data/version_leaves.h"
#include "net/builders.h"
#include "shell/client_app.h"
#include "shell/client_world.h"
#include "shell/game_data.h"
#include "shell/game_state.h"
#include "windows/progress_gump.h"

namespace ks {

namespace {
constexpr int kProgressX = 320, kProgressY = 240;
constexpr const char* kProgressText = "Versioning...";
}  // namespace

// Map and statics blocks also rebuild the terrain around the player; every
// box the writes produced is shown.
class VersionWiring::Writer : public DataVersionWriter {
public:
    Writer(ClientApp& app, VersionWriterTargets targets) : DataVersionWriter(std::move(targets)), app_(app) {}

    bool mapBlock(uint32_t block, int32_t stamp, const std::array<LandCell, 64>& cells) override {
        // When hasMapBlock says no, the call returns false without touching the terrain or the map
        // source.
        if (!hasMapBlock(block)) return false;
        ClientWorld& w = app_.world();
        bool ok = w.terrain().patchMapBlock(block, stamp, cells, w.world().player().x, messages_);
        // The block is dropped from the map source after every patch, whether or not the patch
        // succeeded.
        w.mapSource().forgetBlock(block);
        show();
        return ok;
    }
    bool staticsBlock(uint32_t block, int32_t stamp, std::span<const StaticRecord> records) override {
        if (!hasIndexRecord(StaIdx0, block)) return false;
        ClientWorld& w = app_.world();
        const world::CPlayer& p = w.world().player();
        bool ok = w.terrain().patchStaticsBlock(block, stamp, records, p.x, p.y, messages_);
        w.mapSource().forgetBlock(block);
        show();
        return ok;
    }
    void show() {
        // Each gathered message gets its own box, and the list is then emptied so that none is
        // shown twice.
        for (const DataMessage& m : messages_) app_.messageBox(m.text, m.caption);
        messages_.clear();
    }

private:
    ClientApp& app_;
};

VersionWiring::VersionWiring(ClientApp& app, const CGameState& state, Send send)
    : app_(app),
      send_(std::move(send)),
      exchange_(VersionExchangeHooks{
          [this](uint32_t node, int32_t hash) { send_(buildVersionRequest(node, hash)); },
          [this](int percent) { showProgress(percent); }, [this] { closeProgress(); }}) {
    GameData& d = app.data();
    exchange_.setDirect(state.settings.editServer.set);
    writer_ = std::make_unique<Writer>(
        app, VersionWriterTargets{d.store, d.tiles, d.animData, d.hues, d.regions, state.installDir});
    handlers_ = std::make_unique<CVersionHandlers>(exchange_, *writer_);
    // The fixed leaves are filled and the tree rebuilt once, at construction; the area leaves are
    // added later by areaGiven.
    fillFixedLeaves(exchange_.tree(), VersionedTables{d.store, d.tiles, d.animData, d.hues, d.regions});
    exchange_.tree().rebuild();
}

VersionWiring::~VersionWiring() = default;

void VersionWiring::registerHandlers(CDispatcher& dispatcher) {
    handlers_->registerHandlers([this, &dispatcher](uint8_t id, std::function<void(ByteReader&)> h) {
        // The writer's boxes are shown right after each handler returns, so records written by any
        // message appear within the same dispatch.
        dispatcher.setHandler(id, [this, h = std::move(h)](ByteReader& m) {
            h(m);
            writer_->show();
        });
    });
}

void VersionWiring::areaGiven(const uint16_t bounds[4]) {
    // The bounds are clamped before the comparison, so two raw areas that clamp to the same values
    // do not refill the tree.
    VersioningArea area = VersioningArea::clamped(bounds[0], bounds[1], bounds[2], bounds[3]);
    if (areaKnown_ && area.x == area_.x && area.y == area_.y && area.width == area_.width &&
        area.height == area_.height)
        return;
    // The first area is always taken, because areaKnown_ starts out false.
    areaKnown_ = true;
    area_ = area;
    DataStore& store = app_.data().store;
    handlers_->areaGiven(area, [&](VersionTree& tree) { fillAreaLeaves(tree, store, area); });
}

void VersionWiring::showProgress(int percent) {
    ui::CGumpManager& gumps = app_.gumps();
    // An open progress window is reused, so repeated reports move a single bar instead of opening
    // new windows.
    if (windows::CProgressGump* p = windows::currentProgress(gumps))
        p->SetPercent(percent);
    else
        windows::openProgress(gumps, kProgressX, kProgressY, kProgressText, percent);
}

void VersionWiring::closeProgress() {
    ui::CGumpManager& gumps = app_.gumps();
    if (windows::CProgressGump* p = windows::currentProgress(gumps)) gumps.destroy(p);
}

}  // namespace ks
