// Random client streams into the local server: cutting and every handler of
// the login and game server must refuse bad input cleanly.

#include <cstddef>
#include <cstdint>

#include "local_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 60000) return 0;
    ks::server::ServerOptions options;
    options.plain = (data[0] & 1) != 0;
    options.relay = (data[0] & 2) ? ks::server::RelayMode::SameConnection : ks::server::RelayMode::NewConnection;
    ks::server::LocalServer server(options);  // not opened: no listeners, nothing on disk
    plat::Socket client, end;
    if (!plat::Socket::makePair(client, end)) return 0;
    server.adopt(std::move(end), (data[0] & 4) != 0);
    client.sendAll(data + 1, size - 1, 1000);
    for (int i = 0; i < 4; ++i) server.pump(0);
    uint8_t sink[4096];
    while (client.receive(sink, sizeof sink).status == plat::IoStatus::Ok) {
    }
    return 0;
}
