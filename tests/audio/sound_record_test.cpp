// Sound records: the samples after the header, an odd trailing byte dropped.

#include <gtest/gtest.h>

#include "data/sound.h"

namespace {

// The cases imply a 40-byte header: a record of 40 bytes or fewer is refused, and each full pair
// of bytes after it is one sample, so 45 bytes gives 2 samples and the last byte is dropped.
TEST(SoundRecord, SamplesFollowTheHeaderAndAnOddByteIsDropped) {
    struct Case {
        size_t bytes;
        bool sound;
        size_t samples;
    } cases[] = {{0, false, 0}, {40, false, 0}, {41, true, 0}, {42, true, 1}, {45, true, 2}, {46, true, 3}};
    for (const Case& c : cases) {
        std::vector<uint8_t> record(c.bytes);
        for (size_t i = 40; i < c.bytes; ++i) record[i] = uint8_t(i);
        // out starts with five sevens, so the size check proves the parser replaces what was there
        // rather than appending to it.
        std::vector<int16_t> out{7, 7, 7, 7, 7};
        EXPECT_EQ(ks::parseSoundRecord(record, out), c.sound) << c.bytes;
        ASSERT_EQ(out.size(), c.samples) << c.bytes;
        if (c.samples) {
            // Byte i holds i, so the first sample is bytes 40 and 41 read low byte first.
            EXPECT_EQ(uint16_t(out[0]), 40 | (41 << 8));
        }
    }
}

TEST(SoundRecord, ARecordLongerThanAnySoundIsRefused) {
    // One sample beyond kMaxSoundSamples (two bytes each) after the header.
    std::vector<uint8_t> record(ks::kSoundHeaderBytes + 2 * ks::kMaxSoundSamples + 2);
    std::vector<int16_t> out;
    EXPECT_FALSE(ks::parseSoundRecord(record, out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
