// Sound records: header, samples, odd lengths.
#include <cstdint>
#include <span>
#include <vector>

#include "data/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<int16_t> samples;
    bool ok = ks::parseSoundRecord(std::span<const uint8_t>(data, size), samples);
    // Each two bytes past the header make one sample, and an odd last byte is dropped: a record
    // five bytes past the header gives two samples.
    size_t expected = size > ks::kSoundHeaderBytes ? (size - ks::kSoundHeaderBytes) / 2 : 0;
    bool sound = size > ks::kSoundHeaderBytes && expected <= ks::kMaxSoundSamples;
    // Parsing must succeed exactly when there are samples within the limit, and a failed parse
    // must leave no samples.
    if (ok != sound || samples.size() != (ok ? expected : 0)) __builtin_trap();
    for (size_t i = 0; i < samples.size(); ++i)
        if (uint16_t(samples[i]) != (data[40 + 2 * i] | (data[41 + 2 * i] << 8))) __builtin_trap();
    return 0;
}
