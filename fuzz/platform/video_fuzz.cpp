// The intro video is a file anyone can replace: whatever it holds, the player
// either refuses it or plays it (pictures and sound) to an end without
// reading out of bounds. Inputs starting with an odd byte are patches to the
// world builder's intro (its headers and first packets), so the decoders see
// real streams with damaged formats, sizes and data; the others are files of
// their own.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/headless.h"
#include "worldbuilder/intro_video.h"

namespace {

std::string fileBytes(const uint8_t* data, size_t size) {
    static const ks::wb::Bytes intro = ks::wb::buildIntroVideo();
    if (size == 0 || !(data[0] & 1) || intro.empty()) return std::string(reinterpret_cast<const char*>(data), size);
    std::string bytes(intro.begin(), intro.end());
    const size_t span = std::min<size_t>(bytes.size(), 16384);
    for (size_t i = 1; i + 2 < size; i += 3) bytes[(data[i] | size_t(data[i + 1]) << 8) % span] = char(data[i + 2]);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static plat::HeadlessBackend backend;
    static std::unique_ptr<plat::Window> window = backend.createWindow("fuzz");
    static const std::string path = "/tmp/ks_video_fuzz." + std::to_string(getpid()) + ".avi";
    const std::string bytes = fileBytes(data, size);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    auto player = backend.createVideoPlayer(*window);
    if (player->open(path)) {
        uint32_t length = player->length();
        for (int i = 0; i < 20 && player->position() < length; ++i) {
            player->step();
            backend.advance(100);
        }
        player->close();
    }
    backend.takeAudio();
    std::remove(path.c_str());
    return 0;
}
