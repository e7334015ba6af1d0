#pragma once
// Sound records of "sound.kdt": a 40-byte header (the sound's name) and then
// 16-bit little-endian mono samples at 22,050 a second.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/data_store.h"

namespace ks {

constexpr size_t kSoundHeaderBytes = 40;
// Sound ids 0 to 572 name sounds.
constexpr uint32_t kSoundCount = 573;
// Longer records are not sounds (three minutes at 22,050 a second).
constexpr size_t kMaxSoundSamples = size_t(22050) * 180;

// Copies the samples of a record into `out` (reusing its storage); an odd
// trailing byte is dropped. False, leaving `out` empty, when the record is no
// sound: shorter than 41 bytes or longer than the largest sound.
bool parseSoundRecord(std::span<const uint8_t> record, std::vector<int16_t>& out);

// Sound `id` from the store, copied out: the samples stay valid after the
// store's next fetch. False when it is absent or not a sound.
bool fetchSound(DataStore& store, uint32_t id, std::vector<int16_t>& out);

}  // namespace ks
