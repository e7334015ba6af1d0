#pragma once
// The data version exchange in the running client: the tree filled from the
// game data at start-up and from the area of every 0x1B and 0x76, the
// exchange's messages on the dispatcher, records written through the data
// store, the tables and the terrain around the player, and the "Versioning..."
// progress window. Only a client in direct-server mode asks or writes.

#include <cstdint>
#include <functional>
#include <memory>

#include "data/version_exchange.h"
#include "data/version_records.h"
#include "data/version_writer.h"
#include "net/dispatcher.h"
#include "net/message_writer.h"

namespace ks {

class ClientApp;
class CGameState;

class VersionWiring {
public:
    using Send = std::function<void(const CMessage&)>;
    VersionWiring(ClientApp& app, const CGameState& state, Send send);
    ~VersionWiring();

    void registerHandlers(CDispatcher& dispatcher);
    // The four bound words of 0x1B and 0x76: x, y, width and height in cells.
    void areaGiven(const uint16_t bounds[4]);

    VersionExchange& exchange() { return exchange_; }

private:
    class Writer;
    void showProgress(int percent);
    void closeProgress();

    ClientApp& app_;
    Send send_;
    VersionExchange exchange_;
    std::unique_ptr<Writer> writer_;
    std::unique_ptr<CVersionHandlers> handlers_;
    bool areaKnown_ = false;
    VersioningArea area_;
};

}  // namespace ks
