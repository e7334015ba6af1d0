// Random byte streams through unscramble, cut and dispatch, with the login
// handlers and a handler on every other id that reads fields until it fails.

#include <cstddef>
#include <cstdint>
#include <span>

#include "net/connection.h"
#include "net/login.h"
#include "net/message_ids.h"
#include "net/session.h"
#include "platform/clock.h"

namespace {

class QuietHost : public ks::LoginHost {
public:
    void setTitle(std::string_view) override {}
    void clearInWorld() override {}
    void writeSetting(std::string_view, std::string_view) override {}
    void showMessage(const ks::LoginMessage&) override {}
    void seedRandom(uint32_t) override {}
    uint32_t random() override { return 0; }
};

class AllScreens : public ks::LoginScreens {
public:
    bool hasSelectionScreen() const override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (ks::setNetDebugOutput(nullptr), true);
    (void)quiet;
    if (size < 5) return 0;
    ks::ByteReader head(data, size);
    uint32_t seed = head.u32be();
    uint8_t mode = head.u8();
    data += 5;
    size -= 5;

    ks::CNetInfo info(0x0A000001);
    ks::CDispatcher dispatcher;
    ks::CNetSession session(info, dispatcher, false);
    ks::Settings settings;
    settings.autoLogIn = (mode & 1) != 0;
    QuietHost host;
    AllScreens screens;
    plat::VirtualClock clock;
    ks::CLogin login(session, settings, host, clock);
    if (mode & 2) login.setScreens(&screens);
    dispatcher.clearHandler(ks::msg::RelayToGameServer);  // it would open connections
    uint64_t sink = 0;
    for (int id = 0; id <= ks::kLastMessageId; ++id) {
        if (dispatcher.hasHandler(uint8_t(id))) continue;
        dispatcher.setHandler(uint8_t(id), [&sink](ks::ByteReader& r) {
            while (r.ok()) sink += r.u32be();
        });
    }

    ks::CConnection& c = session.connection();
    if (mode & 4) c.startScrambling(seed);
    // Feed in chunks whose sizes come from the mode byte, so headers get split.
    size_t chunk = 1 + (mode >> 3) * 97;
    size_t at = 0;
    while (at < size) {
        size_t n = std::min(chunk, size - at);
        size_t taken = (mode & 4) ? c.receiveScrambled({data + at, n}) : c.receivePlain({data + at, n});
        if (taken == 0) break;  // buffer full while holding, or the connection gave up
        at += taken;
    }
    return sink == 0xFFFFFFFFFFFFFFFFull ? 1 : 0;
}
