#pragma once
// The world store as the shell wires it: the store, its message handlers, and
// the shell's side of the world host (title, in-world flag, boxes, system text,
// the end of the login).

#include <memory>

#include "net/dispatcher.h"
#include "world/data_sources.h"
#include "world/handlers.h"
#include "world/host.h"
#include "world/world.h"

namespace ks {

class ClientApp;
class CGameState;
class CLogin;
class GameData;

class ClientWorld final : public world::WorldHost, public world::MessageSink {
public:
    ClientWorld(ClientApp& app, CGameState& state, GameData& data);
    ~ClientWorld() override;

    // Hands every world message to its handler.
    void registerHandlers(CDispatcher& dispatcher);
    // The login sequence that the world entry completes.
    void setLogin(CLogin* login) { login_ = login; }

    world::CWorld& world() { return *world_; }
    world::CWorldHandlers& handlers() { return *handlers_; }

    // Asks the server for the opposite war state (Ctrl, the war macro); a
    // ghost first answers the death menu.
    void requestWarModeToggle();

    // MessageSink
    void send(const CMessage& message) override;

    // WorldHost (the shell's part)
    uint32_t ticks() override;
    void setTitle(const std::string& name) override;
    void setInWorld(bool inWorld) override;
    void messageBox(const std::string& title, const std::string& text) override;
    void disconnect() override;
    std::string closeLoginWindows() override;
    void deleteRelayConnection() override;
    void systemText(const std::string& text, Hue hue, uint16_t font) override;

private:
    ClientApp& app_;
    CGameState& state_;
    world::CTileDataSource tiles_;
    std::unique_ptr<world::CWorld> world_;
    std::unique_ptr<world::CWorldHandlers> handlers_;
    CLogin* login_ = nullptr;
};

}  // namespace ks
