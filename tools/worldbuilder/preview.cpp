// worldpreview: renders pieces of an installation to PNG files so the data
// can be looked at: a gump, an art record, an animation frame strip, or an
// isometric view of the map around a cell. Every file is read through bounded
// readers; a bad record is reported, never trusted.

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "worldbuilder/draw.h"
#include "worldbuilder/tile_ids.h"

using ks::ByteReader;
using ks::wb::Image;

namespace {

// A file that cannot be opened yields an empty vector, which Indexed and the decoders treat as
// holding no records.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string s = ss.str();
    return std::vector<uint8_t>(s.begin(), s.end());
}

// idx is a table of 12-byte entries (offset, length, extra), and data holds the bytes those
// offsets point into.
struct Indexed {
    std::vector<uint8_t> idx, data;
    // The record's bytes, or an empty span when absent or out of bounds.
    std::span<const uint8_t> record(int n, uint32_t* extra = nullptr) const {
        ByteReader r(idx);
        if (n < 0 || !r.seek(size_t(n) * 12)) return {};
        int32_t off = r.i32le(), len = r.i32le();
        uint32_t ex = r.u32le();
        // The sum is taken in size_t, so a huge offset plus length cannot wrap; for example, off
        // 100 and len 50 against 120 data bytes is rejected.
        if (!r.ok() || off < 0 || len <= 0 || size_t(off) + size_t(len) > data.size()) return {};
        if (extra) *extra = ex;
        return std::span<const uint8_t>(data.data() + off, size_t(len));
    }
};

bool savePng(const std::string& path, const Image& img) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any write error, and the structs and the file are released before
    // reporting failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, img.w, img.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(img.w) * 3);
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            uint16_t c = img.get(x, y);
            if (!c) c = 0x2108;  // transparent shows as dark grey
            // Each channel is 5 bits at bits 10, 5 and 0 and is widened by shifting left 3, so 31
            // becomes 248.
            row[size_t(x) * 3] = uint8_t((c >> 10 & 31) << 3);
            row[size_t(x) * 3 + 1] = uint8_t((c >> 5 & 31) << 3);
            row[size_t(x) * 3 + 2] = uint8_t((c & 31) << 3);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

Image decodeGump(std::span<const uint8_t> rec, uint32_t extra) {
    // extra carries the width in its high 16 bits and the height in its low 16; the image is
    // capped at 1024 by 2048.
    int w = int(extra >> 16), h = int(extra & 0xFFFF);
    Image img(std::min(w, 1024), std::min(h, 2048));
    ByteReader r(rec);
    for (int y = 0; y < img.h; ++y) {
        // The record starts with one 32-bit word per row giving, in 4-byte units, where that row's
        // runs begin.
        if (!r.seek(size_t(y) * 4)) break;
        uint32_t start = r.u32le();
        if (!r.ok() || !r.seek(size_t(start) * 4)) break;
        int x = 0;
        while (x < img.w) {
            // A run's high half is a pixel count and its low half the colour; count 0 ends the
            // row, and pixels past the width are dropped.
            uint32_t run = r.u32le();
            if (!r.ok()) break;
            int n = int(run >> 16);
            if (n == 0) break;
            for (int i = 0; i < n && x < img.w; ++i) img.set(x++, y, uint16_t(run));
        }
    }
    return img;
}

Image decodeStatic(std::span<const uint8_t> rec) {
    ByteReader r(rec);
    r.u32le();
    int w = r.u16le(), h = r.u16le();
    if (!r.ok() || w > 1024 || h > 1024) return Image();
    Image img(w, h);
    // Row offsets are 16-bit words after an 8-byte header, and each counts 16-bit words from the
    // end of that table: with h = 10 runs start at byte 28, and a row offset of 5 points to byte
    // 38.
    size_t runBase = 8 + size_t(h) * 2;
    for (int y = 0; y < h; ++y) {
        // Each row gets fresh readers, so a bad offset in one row stops only that row.
        ByteReader hr(rec);
        if (!hr.seek(8 + size_t(y) * 2)) break;
        size_t start = runBase + size_t(hr.u16le()) * 2;
        ByteReader rr(rec);
        if (!rr.seek(start)) break;
        int x = 0;
        for (;;) {
            int skip = rr.u16le(), count = rr.u16le();
            // Each run is a skip, a count and that many colours; a 0, 0 pair ends the row.
            if (!rr.ok() || (skip == 0 && count == 0)) break;
            x += skip;
            for (int i = 0; i < count; ++i) img.set(x++, y, rr.u16le());
        }
    }
    return img;
}

Image decodeLand(std::span<const uint8_t> rec) {
    Image img(44, 44);
    ByteReader r(rec);
    for (int y = 0; y < 44; ++y) {
        // Fills a 44 by 44 diamond read row by row: row 0 has 2 pixels from x 21, rows 21 and 22
        // span all 44, and row 43 has 2 pixels from x 21 again.
        int x0 = y < 22 ? 21 - y : y - 22, n = y < 22 ? 2 * (y + 1) : 2 * (44 - y);
        for (int x = x0; x < x0 + n; ++x) img.set(x, y, r.u16le());
    }
    return img;
}

// All frames of one animation record side by side, anchors on a common line.
Image decodeAnimStrip(std::span<const uint8_t> rec) {
    // The record opens with a 256-colour palette (512 bytes), then the frame count at byte 512 and
    // a table of frame offsets at byte 516, counted from byte 512.
    ByteReader r(rec);
    uint16_t pal[256];
    for (auto& p : pal) p = r.u16le();
    int32_t count = r.i32le();
    if (!r.ok() || count <= 0 || count > 64) return Image();
    // Each frame gets a 100-pixel column with its anchor at (50, 120) inside it; at most 64 frames
    // are accepted.
    Image strip(count * 100, 140);
    for (int f = 0; f < count; ++f) {
        ByteReader o(rec);
        if (!o.seek(516 + size_t(f) * 4)) break;
        int32_t off = o.i32le();
        if (off <= 0) continue;
        ByteReader fr(rec);
        if (!fr.seek(512 + size_t(off))) continue;
        // Skips the frame's 8-byte header.
        fr.i16le(), fr.i16le(), fr.i16le(), fr.i16le();
        int ax = f * 100 + 50, ay = 120;
        for (int guard = 0; guard < 4096; ++guard) {
            uint32_t hdr = fr.u32le();
            if (!fr.ok() || hdr == 0x7FFF7FFF) break;
            // The top 10 bits hold a signed x, the next 10 a signed y, both relative to the
            // anchor, and the low 12 bits the run's pixel count; the guard caps runs per frame.
            int x = int(int32_t(hdr) >> 22), y = int(int32_t(hdr << 10) >> 22), n = int(hdr & 0xFFF);
            for (int i = 0; i < n; ++i) strip.set(ax + x + i, ay + y, pal[fr.u8()]);
        }
        // A red pixel marks each anchor.
        strip.set(ax, ay, ks::wb::rgb(255, 0, 0));
    }
    return strip;
}


// ---- people: bodies dressed in their worn layers, as the world view shows them ----

namespace T = ks::wb::tiles;

struct Ramp {
    uint16_t colours[32] = {};
};

// hues.kdt: blocks of a stamp and 8 entries of 32 colours, start, end, name[20].
std::vector<Ramp> readHues(const std::string& dir) {
    std::vector<uint8_t> b = readFile(dir + "/hues.kdt");
    std::vector<Ramp> out;
    for (size_t i = 0; i < 3000; ++i) {
        // Each block is a 4-byte stamp followed by 8 entries of 88 bytes, whose first 64 bytes are
        // the 32 colours; entry 9 is at 708 + 4 + 88 = 800.
        size_t at = (i / 8) * (4 + 8 * 88) + 4 + (i % 8) * 88;
        if (at + 88 > b.size()) break;
        Ramp r;
        for (int k = 0; k < 32; ++k) r.colours[k] = uint16_t(b[at + 2 * k] | b[at + 2 * k + 1] << 8);
        out.push_back(r);
    }
    return out;
}

struct StaticTile {
    uint32_t flags = 0;
    uint16_t anim = 0;
};

StaticTile staticTile(const std::vector<uint8_t>& tiledata, uint16_t g) {
    // Static entries begin after the first 512 * 836 bytes, in groups of 32 entries of 37 bytes
    // each behind a 4-byte header (1188 bytes); the flags are the entry's first 4 bytes and the
    // anim number sits at byte 10.
    size_t at = 512 * 836 + size_t(g / 32) * 1188 + 4 + size_t(g % 32) * 37;
    if (at + 37 > tiledata.size()) return {};
    const uint8_t* p = tiledata.data() + at;
    return {uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24), uint16_t(p[10] | p[11] << 8)};
}

// Bodies fall into three ranges with 110, 65 and 175 records per body and 5 per action, one per
// stored direction; facings 0 to 2 reuse stored directions 3 to 1 mirrored. Body 401, action 2,
// facing 6 gives 35000 + 175 + 10 + 3 = 35188.
int animRecordOf(int body, int action, int facing, bool& mirrored) {
    static const int stored[8] = {3, 2, 1, 0, 1, 2, 3, 4};
    mirrored = facing <= 2;
    int s = stored[facing & 7];
    if (body < 200) return body * 110 + action * 5 + s;
    if (body < 400) return 22000 + (body - 200) * 65 + action * 5 + s;
    return 35000 + (body - 400) * 175 + action * 5 + s;
}

// One frame of an animation record at the anchor (ax, ay): the shadow first
// when asked, then the pixels through the palette and the hue (only greys
// with a partial hue).
void drawAnimFrame(Image& img, std::span<const uint8_t> rec, int frame, int ax, int ay, bool mirrored,
                   const Ramp* hue, bool partial, bool shadow) {
    ByteReader r(rec);
    uint16_t pal[256];
    for (auto& p : pal) p = r.u16le();
    int32_t count = r.i32le();
    // The palette and count are read as in decodeAnimStrip; an out-of-range frame draws nothing.
    if (!r.ok() || frame < 0 || frame >= count) return;
    ByteReader o(rec);
    if (!o.seek(516 + size_t(frame) * 4)) return;
    int32_t off = o.i32le();
    if (!o.ok() || off <= 0) return;
    // Pass 0 draws only the shadow and runs only when shadow is set; pass 1 draws the figure over
    // it.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        ByteReader fr(rec);
        if (!fr.seek(512 + size_t(off) + 8)) return;
        for (int guard = 0; guard < 8192; ++guard) {
            uint32_t hdr = fr.u32le();
            if (!fr.ok() || hdr == 0x7FFF7FFF) break;
            int x = int(int32_t(hdr) >> 22), y = int(int32_t(hdr << 10) >> 22), n = int(hdr & 0xFFF);
            // Mirroring reflects about the anchor: a run at x = 3 with 2 pixels lands at offsets
            // -4 and -5 instead of 3 and 4.
            int x0 = mirrored ? ax - x - n : ax + x;
            for (int i = 0; i < n; ++i) {
                uint8_t b = fr.u8();
                int px = mirrored ? x0 + n - 1 - i : x0 + i;
                if (pass == 0) {
                    if (y % 2 == 0) {
                        // Only even rows cast shadow, moved half their height down and left, so
                        // the shadow lies flattened and slanted on the ground.
                        int sx = px - y / 2, sy = ay + y / 2;
                        // The shift halves each 5-bit channel, and the mask clears the bits that
                        // slid into a lower channel.
                        img.set(sx, sy, uint16_t((img.get(sx, sy) >> 1) & 0x3DEF));
                    }
                    continue;
                }
                uint16_t c = pal[b];
                // Palette colour 0 is transparent and is skipped.
                if (!c) continue;
                bool grey = (c >> 10 & 31) == (c >> 5 & 31) && (c & 31) == (c >> 5 & 31);
                // The ramp is indexed by the red channel, 0 to 31; a partial hue recolours only
                // pixels whose three channels are equal.
                if (hue && (!partial || grey)) c = hue->colours[c >> 10 & 31];
                // A hued 0 is written as 1, since 0 reads as transparent in savePng.
                img.set(px, ay + y, c ? c : 1);
            }
        }
    }
}

struct Worn {
    uint16_t graphic;
    uint8_t layer;
    uint16_t hue;
};
struct Outfit {
    uint16_t body;
    uint16_t hue;
    std::vector<Worn> worn;
};

// The people and creatures the local server shows, dressed as it dresses them.
std::vector<Outfit> outfits() {
    return {
        {T::kBodyMale, 1002, {{T::kShirt, T::kLayerShirt, 0x0158}, {T::kPants, T::kLayerPants, 0x01BB},
                              {T::kShoes, T::kLayerShoes, 0}, {T::kShortHair, T::kLayerHair, 0x044E},
                              {T::kBeard, T::kLayerBeard, 0x044E}, {T::kBroadsword, T::kLayerOneHanded, 0}}},
        {T::kBodyFemale, 1010, {{T::kShirt, T::kLayerShirt, 0x0026}, {T::kSkirt, T::kLayerSkirt, 0x0059},
                                {T::kShoes, T::kLayerShoes, 0}, {T::kLongHair, T::kLayerHair, 0x0455},
                                {T::kTorch, T::kLayerTwoHanded, 0}}},
        {T::kBodyMale, 1020, {{T::kShirt, T::kLayerShirt, 0x0035}, {T::kPants, T::kLayerPants, 0x0300},
                              {T::kShoes, T::kLayerShoes, 0}, {T::kCloak, T::kLayerCloak, 0x0021},
                              {T::kPonytail, T::kLayerHair, 0x0450}, {T::kCap, T::kLayerHat, 0x0059},
                              {T::kHalberd, T::kLayerTwoHanded, 0}}},
        {T::kBodyFemale, 1030, {{T::kRobe, T::kLayerRobe, 0x0010}, {T::kShoes, T::kLayerShoes, 0},
                                {T::kLongHair, T::kLayerHair, 0x0452}}},
        {T::kBodyMale, 1005, {{T::kTunic, T::kLayerChest, 0x0300}, {T::kPants, T::kLayerPants, 0x0390},
                              {T::kShoes, T::kLayerShoes, 0}, {T::kGloves, T::kLayerGloves, 0},
                              {T::kHelmet, T::kLayerHat, 0}, {T::kShortHair, T::kLayerHair, 0x044E},
                              {T::kHorseMount, T::kLayerMount, 0}}},
        {T::kBodyGhostMale, 0, {}},
        {T::kBodyHorse, 0, {}},
        {T::kBodyDog, 0, {}},
        {T::kBodyCat, 0, {}},
    };
}

// Layers are drawn in this order, back to front.
constexpr int kLayerOrder[25] = {5, 4, 3, 24, 13, 17, 8, 9, 14, 15, 19, 7, 23, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20, 25};

// Rows of outfits, columns of the eight facings, on grass, twice the size.
Image renderPeople(const std::string& dir, int action, int frame, int creatureAction) {
    Indexed anim{readFile(dir + "/anim.idx"), readFile(dir + "/anim.kdt")};
    Indexed art{readFile(dir + "/artidx.kdt"), readFile(dir + "/art.kdt")};
    std::vector<uint8_t> tiledata = readFile(dir + "/tiledata.kdt");
    std::vector<Ramp> hues = readHues(dir);
    std::vector<Outfit> people = outfits();
    const int cw = 80, ch = 110;
    Image img(cw * 8, ch * int(people.size()), ks::wb::rgb(90, 110, 80));
    Image grass = decodeLand(art.record(T::kLandGrass));
    // Hue 0, or a number past the ramps read from hues.kdt, draws with the palette unchanged.
    auto hueOf = [&](uint16_t h) -> const Ramp* { return h && h < hues.size() ? &hues[h] : nullptr; };
    for (size_t row = 0; row < people.size(); ++row) {
        const Outfit& o = people[row];
        // Bodies 402 and 403 are drawn with the animations of bodies 400 and 401, in the fixed hue
        // 946 and without a shadow.
        bool ghost = o.body == 402 || o.body == 403;
        int animBody = ghost ? o.body - 2 : o.body;
        // Bodies 400 and above take action, lower bodies take creatureAction.
        int act = o.body >= 400 ? action : creatureAction;
        for (int facing = 0; facing < 8; ++facing) {
            // The anchor is the cell's horizontal centre, 24 pixels above its bottom, and the
            // grass diamond is placed under it.
            int ax = facing * cw + cw / 2, ay = int(row) * ch + ch - 24;
            img.blit(grass, ax - 23, ay - 20);
            bool mirrored = false;
            int n = animRecordOf(animBody, act, facing, mirrored);
            drawAnimFrame(img, anim.record(n), frame, ax, ay, mirrored, ghost ? hueOf(946) : hueOf(o.hue), false, !ghost);
            // Facing 3 draws the cloak first, the others in the plain order.
            std::vector<int> order(kLayerOrder, kLayerOrder + 25);
            if (facing == 3) {
                std::erase(order, 20);
                order.insert(order.begin(), 20);
            }
            for (int layer : order) {
                // Layer 21 is never drawn.
                if (layer == 21) continue;
                for (const Worn& w : o.worn) {
                    if (w.layer != layer) continue;
                    StaticTile t = staticTile(tiledata, w.graphic);
                    // A worn item's anim field is used as the body number to find its record.
                    int wn = animRecordOf(t.anim, act, facing, mirrored);
                    drawAnimFrame(img, anim.record(wn), frame, ax, ay, mirrored, hueOf(w.hue), (t.flags & T::kPartialHue) != 0, false);
                }
            }
        }
    }
    // Nearest-neighbour doubling: each source pixel becomes a 2 by 2 block.
    Image big(img.w * 2, img.h * 2);
    for (int y = 0; y < big.h; ++y)
        for (int x = 0; x < big.w; ++x) big.set(x, y, img.get(x / 2, y / 2));
    return big;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: worldpreview DIR OUT.png gump|art|anim|map|people N [Y]\n"
                     "  people ACTION [FRAME [CREATURE_ACTION]]: dressed people in the eight facings\n"
                     "  map X Y: isometric view around cell (X, Y)\n");
        return 2;
    }
    std::string dir = argv[1], outPath = argv[2], what = argv[3];
    // atoi gives 0 for a non-numeric argument.
    int n = std::atoi(argv[4]);
    Image img;
    if (what == "gump") {
        Indexed g{readFile(dir + "/gumpidx.kdt"), readFile(dir + "/gumpart.kdt")};
        uint32_t extra = 0;
        auto rec = g.record(n, &extra);
        if (rec.empty()) return std::fprintf(stderr, "gump %d absent\n", n), 1;
        img = decodeGump(rec, extra);
    } else if (what == "art") {
        Indexed a{readFile(dir + "/artidx.kdt"), readFile(dir + "/art.kdt")};
        auto rec = a.record(n);
        if (rec.empty()) return std::fprintf(stderr, "art %d absent\n", n), 1;
        // Art numbers below 0x4000 are land diamonds, the rest are static images.
        img = n < 0x4000 ? decodeLand(rec) : decodeStatic(rec);
    } else if (what == "anim") {
        Indexed a{readFile(dir + "/anim.idx"), readFile(dir + "/anim.kdt")};
        auto rec = a.record(n);
        if (rec.empty()) return std::fprintf(stderr, "anim %d absent\n", n), 1;
        img = decodeAnimStrip(rec);
    } else if (what == "people") {
        int frame = argc >= 6 ? std::atoi(argv[5]) : 0;
        int creatureAction = argc >= 7 ? std::atoi(argv[6]) : 0;
        img = renderPeople(dir, n, frame, creatureAction);
    } else if (what == "map" && argc >= 6) {
        int cx = n, cy = std::atoi(argv[5]);
        std::vector<uint8_t> map = readFile(dir + "/map0.kdt");
        Indexed art{readFile(dir + "/artidx.kdt"), readFile(dir + "/art.kdt")};
        Indexed st{readFile(dir + "/staidx0.kdt"), readFile(dir + "/statics0.kdt")};
        const int R = 16;
        // The background is filled with colour 1 rather than 0, so empty space is not shown as the
        // dark grey savePng uses for transparency.
        img = Image(1400, 1000, 1);
        auto land = [&](int x, int y, uint16_t& g, int& z) {
            if (x < 0 || y < 0 || x >= 6144 || y >= 4096) return false;
            // Blocks of 8 by 8 cells are stored column by column, 512 blocks per column, each 196
            // bytes: a 4-byte header and 64 cells of graphic (2 bytes) and height (1 signed byte).
            // Cell (10, 20) is in block 514 at byte 514 * 196 + 4 + 3 * 34 = 100850.
            size_t b = size_t(x / 8 * 512 + y / 8) * 196 + 4 + 3 * size_t((y % 8) * 8 + x % 8);
            if (b + 3 > map.size()) return false;
            g = uint16_t(map[b] | map[b + 1] << 8);
            z = int8_t(map[b + 2]);
            return true;
        };
        struct Item { int key, x, y, z; Image art; bool isLand; };
        std::vector<Item> items;
        for (int y = cy - R; y <= cy + R; ++y)
            for (int x = cx - R; x <= cx + R; ++x) {
                uint16_t g; int z;
                if (!land(x, y, g, z)) continue;
                // Only the low 14 bits of the land graphic select its art record.
                auto rec = art.record(g & 0x3FFF);
                if (!rec.empty()) items.push_back({(x + y) * 1000 - 500, x, y, z, decodeLand(rec), true});
            }
        for (int by = (cy - R) / 8; by <= (cy + R) / 8; ++by)
            for (int bx = (cx - R) / 8; bx <= (cx + R) / 8; ++bx) {
                auto rec = st.record(bx * 512 + by);
                ByteReader r(rec);
                // Each static takes 7 bytes: graphic, x and y within the block, signed height, and
                // 2 bytes that are skipped; statics more than R cells from the centre are dropped.
                while (r.remaining() >= 7) {
                    uint16_t g = r.u16le();
                    int x = bx * 8 + r.u8(), y = by * 8 + r.u8(), z = r.i8();
                    r.u16le();
                    if (std::abs(x - cx) > R || std::abs(y - cy) > R) continue;
                    auto a = art.record(0x4000 + g);
                    if (a.empty()) continue;
                    items.push_back({(x + y) * 1000 + z * 4 + 100, x, y, z, decodeStatic(a), false});
                }
            }
        // The key draws diagonals back to front; land sorts before statics on the same diagonal,
        // and higher statics later, while stable_sort keeps read order for equal keys.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
        for (const Item& it : items) {
            // One cell step moves 22 pixels across and down, and each height unit lifts 4 pixels,
            // with the centre cell at (700, 500).
            int sx = 700 + (it.x - it.y - (cx - cy)) * 22, sy = 500 + (it.x + it.y - cx - cy) * 22 - 4 * it.z;
            // Land is drawn from its diamond's left corner; statics are centred and their bottom
            // row aligned with the diamond's bottom at sy + 43.
            if (it.isLand) img.blit(it.art, sx - 22, sy);
            else img.blit(it.art, sx - it.art.w / 2, sy + 43 - it.art.h);
        }
    } else {
        std::fprintf(stderr, "unknown request\n");
        return 2;
    }
    // A zero-width image, as the decoders return for a rejected record, is reported rather than
    // written.
    if (img.w == 0 || !savePng(outPath, img)) return std::fprintf(stderr, "nothing written\n"), 1;
    return 0;
}
