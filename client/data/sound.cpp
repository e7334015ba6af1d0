/*
 * Turns sound records into signed 16-bit samples, either from a given byte span or fetched from
 * the store by id.
 */
#include "data/sound.h"

namespace ks {

bool parseSoundRecord(std::span<const uint8_t> record, std::vector<int16_t>& out) {
    out.clear();
    if (record.size() <= kSoundHeaderBytes) return false;
    // A 45-byte record gives two samples and drops one byte. A 41-byte record passes with no
    // samples.
    size_t samples = (record.size() - kSoundHeaderBytes) / 2;
    if (samples > kMaxSoundSamples) return false;
    out.resize(samples);
    const uint8_t* p = record.data() + kSoundHeaderBytes;
    for (size_t i = 0; i < samples; ++i, p += 2) out[i] = int16_t(uint16_t(p[0] | (p[1] << 8)));
    return true;
}

bool fetchSound(DataStore& store, uint32_t id, std::vector<int16_t>& out) {
    out.clear();
    if (id >= kSoundCount) return false;
    DataRecord r = store.variableRecord(SoundIdx, Sound, id);
    return r.present() && parseSoundRecord(r.bytes(), out);
}

}  // namespace ks
