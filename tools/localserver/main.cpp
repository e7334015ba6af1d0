// localserver [--port 2593] [--game-port N] [--data DIR] [--state FILE]
//             [--plain] [--same-connection] [--wander MS] [--show MS] [--light N]
//             [--versions]
// A login and game server on 127.0.0.1 for playing and testing the client.
// With --data (an installation the world builder wrote) steps are checked
// against its map; without it the world is flat ground. --wander sets how
// often the town's mobiles take a step (0: they stand still), --show how often
// the show in the square moves on (a bow, a death and a corpse, a ghost
// rising again; 0: never), --light the light level (0 daylight .. 31 dark).
// --versions (with --plain and --data) brings each client's data up to the
// version of --data after its entry.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "local_server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

bool parsePort(const char* text, uint16_t& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 65535) return false;
    out = uint16_t(v);
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: localserver [--port 2593] [--game-port N] [--data DIR] [--state FILE] [--plain] "
                 "[--same-connection] [--wander MS] [--show MS] [--light N] [--open sign|prompt|hue|menu]... "
                 "[--versions]\n");
    return 2;
}

// One create request as it came; the password only by its length.
void printCreate(const ks::server::CreateRequest& c) {
    const ks::server::CharacterChoices& v = c.choices;
    std::printf("localserver: create \"%s\" password of %zu characters sex %u statistics %u %u %u "
                "skills %u %u %u %u %u %u skin %u hair %u %u beard %u %u town %u location %u slot %u "
                "address 0x%08X\n",
                c.name.c_str(), c.password.size(), c.sex, v.stats[0], v.stats[1], v.stats[2], v.skills[0],
                v.skillValues[0], v.skills[1], v.skillValues[1], v.skills[2], v.skillValues[2], v.skinHue,
                v.hairStyle, v.hairHue, v.beardStyle, v.beardHue, v.town, v.location, c.slot, c.address);
}

// Each accepted drop into a container, by what was dropped and where it lies now.
void printDropsIntoContainers(ks::server::LocalServer& server) {
    std::vector<ks::server::ItemView> items = server.items();
    auto find = [&](ks::Serial s) -> const ks::server::ItemView* {
        for (const ks::server::ItemView& i : items)
            if (i.serial == s) return &i;
        return nullptr;
    };
    for (const ks::server::RequestRecord& r : server.requests()) {
        if (r.request != ks::server::Request::Drop || r.outcome != ks::server::Outcome::IntoContainer) continue;
        const ks::server::ItemView* item = find(r.serial);
        const ks::server::ItemView* into = item ? find(item->parent) : nullptr;
        if (item && into)
            std::printf("localserver: dropped %u of graphic %u into graphic %u\n", item->amount, item->graphic,
                        into->graphic);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ks::server::ServerOptions options;
    options.statePath = "localserver-characters.txt";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--port" && hasValue) {
            if (!parsePort(argv[++i], options.loginPort)) return usage();
        } else if (a == "--game-port" && hasValue) {
            if (!parsePort(argv[++i], options.gamePort)) return usage();
        } else if (a == "--data" && hasValue) {
            options.dataDir = argv[++i];
        } else if (a == "--state" && hasValue) {
            options.statePath = argv[++i];
        } else if (a == "--wander" && hasValue) {
            char* end = nullptr;
            const char* text = argv[++i];
            long ms = std::strtol(text, &end, 10);
            if (!end || *end || end == text || ms < 0 || ms > 3600000) return usage();
            options.wanderMs = uint32_t(ms);
        } else if ((a == "--show" || a == "--light") && hasValue) {
            char* end = nullptr;
            const char* text = argv[++i];
            long v = std::strtol(text, &end, 10);
            long max = a == "--show" ? 3600000 : 31;
            if (!end || *end || end == text || v < 0 || v > max) return usage();
            if (a == "--show")
                options.showMs = uint32_t(v);
            else
                options.globalLight = uint8_t(v);
        } else if (a == "--open" && hasValue) {
            std::string word = argv[++i];
            if (word != "sign" && word != "prompt" && word != "hue" && word != "menu") return usage();
            options.entryWindows.push_back(word);
        } else if (a == "--versions") {
            options.serveVersions = true;
        } else if (a == "--plain") {
            options.plain = true;
        } else if (a == "--same-connection") {
            options.relay = ks::server::RelayMode::SameConnection;
        } else {
            return usage();
        }
    }
    ks::server::LocalServer server(options);
    if (!server.open()) {
        std::fprintf(stderr, "localserver: %s\n", server.lastError().c_str());
        return 1;
    }
    std::printf("localserver: login server on 127.0.0.1:%u, game server on 127.0.0.1:%u, characters in %s\n",
                server.loginPort(), server.gamePort(), options.statePath.c_str());
    std::printf("localserver: %s\n", server.terrainFromData() ? ("world from " + options.dataDir).c_str()
                                                               : "flat world (no --data)");
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!g_stop) server.pump(100);
    std::printf("localserver: %zu step requests\n", server.stepRequests());
    for (const ks::server::WindowAnswer& a : server.windowAnswers()) {
        if (a.id == 0x75)
            std::printf("localserver: prompt of 0x%08X answered \"%s\"\n", a.serial, a.text.c_str());
        else if (a.id == 0x95)
            std::printf("localserver: hue picker of 0x%08X answered value %u hue %u\n", a.serial, a.values[0],
                        a.values[1]);
        else
            std::printf("localserver: menu %u of 0x%08X answered position %u graphic %u hue %u\n", a.values[0],
                        a.serial, a.values[1], a.values[2], a.values[3]);
    }
    for (const ks::server::CreateRequest& c : server.createRequests()) printCreate(c);
    printDropsIntoContainers(server);
    server.shutdown();
    return 0;
}
