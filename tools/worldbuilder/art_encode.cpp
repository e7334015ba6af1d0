/*
 * Turns an Image of 16-bit colours into the three art record layouts. Land is written as bare
 * diamond pixels, statics as row runs that skip zero pixels, and gumps as row colour runs over the
 * full width.
 */
#include "worldbuilder/art_encode.h"

namespace ks::wb {

Bytes encodeLand(const Image& img) {
    Bytes b;
    b.reserve(2024);
    for (int y = 0; y < 44; ++y) {
        // Row y starts at x0 and holds n pixels: row 0 starts at 21 with 2, rows 21 and 22 span
        // all 44, and row 43 starts at 21 with 2, for 1012 pixels in all.
        int x0 = y < 22 ? 21 - y : y - 22;
        int n = y < 22 ? 2 * (y + 1) : 2 * (44 - y);
        for (int x = x0; x < x0 + n; ++x) put16(b, solid(img.get(x, y)));
    }
    return b;
}

Bytes encodeStatic(const Image& img) {
    Bytes runs;  // run data as 16-bit words
    std::vector<uint16_t> rowStart(size_t(img.h));
    for (int y = 0; y < img.h; ++y) {
        rowStart[size_t(y)] = uint16_t(runs.size() / 2);
        int x = 0, end = 0;  // end: x just after the previous run
        while (x < img.w) {
            while (x < img.w && img.get(x, y) == 0) ++x;
            if (x >= img.w) break;
            int start = x;
            while (x < img.w && img.get(x, y) != 0) ++x;
            // Zero pixels are transparent; the skip counts from the end of the previous run, not
            // from the row start.
            put16(runs, uint16_t(start - end));
            put16(runs, uint16_t(x - start));
            for (int i = start; i < x; ++i) put16(runs, img.get(i, y));
            end = x;
        }
        put16(runs, 0);
        put16(runs, 0);
    }
    Bytes b;
    put32(b, uint32_t(runs.size()));
    put16(b, uint16_t(img.w));
    put16(b, uint16_t(img.h));
    for (uint16_t s : rowStart) put16(b, s);
    b.insert(b.end(), runs.begin(), runs.end());
    return b;
}

Bytes encodeGump(const Image& img) {
    std::vector<uint32_t> words(size_t(img.h), 0);
    for (int y = 0; y < img.h; ++y) {
        // Rows start after the table of img.h words, so the first row's start equals img.h; later
        // starts are the running word count.
        words[size_t(y)] = uint32_t(words.size());
        int x = 0;
        while (x < img.w) {
            uint16_t c = img.get(x, y);
            int n = 1;
            while (x + n < img.w && img.get(x + n, y) == c && n < 0xFFFF) ++n;
            words.push_back(uint32_t(n) << 16 | c);
            x += n;
        }
    }
    Bytes b;
    b.reserve(words.size() * 4);
    for (uint32_t w : words) put32(b, w);
    return b;
}

}  // namespace ks::wb
