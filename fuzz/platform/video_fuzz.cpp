// The intro video is a file anyone can replace: whatever it holds, the player
// either refuses it or plays it (pictures and sound) to an end without
// reading out of bounds.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static plat::HeadlessBackend backend;
    static std::unique_ptr<plat::Window> window = backend.createWindow("fuzz");
    static const std::string path = "/tmp/ks_video_fuzz." + std::to_string(getpid()) + ".avi";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    auto player = backend.createVideoPlayer(*window);
    if (player->open(path)) {
        uint32_t length = player->length();
        for (int i = 0; i < 50 && player->position() < length; ++i) {
            player->step();
            backend.advance(100);
        }
        player->close();
    }
    backend.takeAudio();
    std::remove(path.c_str());
    return 0;
}
