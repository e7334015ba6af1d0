/*
 * Turns single records of an opened installation into standalone Images: land tiles, statics,
 * gumps, textures, animation frames, hue swatches and isometric map areas. Each render function
 * sizes its Image from the record itself, then draws into it through a Surface over the Image's
 * pixels and a PixelWriter chosen from the hue's shades. Installation supplies the shared data
 * store, tile flags and hue table, so open must succeed before any render call.
 */
#include "render.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/files.h"

namespace ks::inspect {

bool Installation::open(const std::string& dir, std::vector<DataMessage>& messages) {
    if (!store_.open({dir, dir, true, 0}, messages)) return false;
    tiles_.load(joinDataPath(dir, "tiledata.kdt"));
    // Read the hue file only when it exists: the inspector creates nothing.
    std::string hues = joinDataPath(dir, "hues.kdt");
    if (plat::fileExists(hues)) hues_.loadHueFile(hues);
    return true;
}

namespace {

// No shades means a plain copy; with shades, partial selects the op that hues only part of the
// art, as tile data's PartialHue flag asks.
PixelWriter writerFor(HueShades shades, bool partial) {
    if (!shades) return PixelWriter{PixelOp::TransparentCopy, nullptr, false};
    return PixelWriter{partial ? PixelOp::TransparentPartialHue : PixelOp::TransparentHue, shades, false};
}

Surface surfaceOf(Image& img) { return Surface::of(img.pixels.data(), img.width, img.height); }

}  // namespace

std::optional<Image> renderLand(Installation& inst, uint32_t graphic) {
    ArtReader art(inst.store());
    // Art records from kStaticArtBase up belong to statics, so land graphics must stay below it.
    if (graphic >= kStaticArtBase) return std::nullopt;
    DataRecord r = art.artRecord(graphic);
    if (!r.present() || r.length < kLandArtBytes) return std::nullopt;
    Image img(kLandArtSize, kLandArtSize);
    decodeLand(r.bytes(), img.pixels.data());
    return img;
}

std::optional<Image> renderStatic(Installation& inst, uint32_t graphic, uint16_t hue) {
    ArtReader art(inst.store());
    StaticArt a;
    if (graphic >= 0xC000 || !art.staticArt(graphic + kStaticArtBase, a) || a.empty()) return std::nullopt;
    Image img(a.width(), a.height());
    bool partial = inst.tiles().statics(graphic).flags & TileFlag::PartialHue;
    drawRuns(surfaceOf(img), writerFor(inst.hues().itemShades(hue), partial), a, 0, 0);
    return img;
}

std::optional<Image> renderGump(Installation& inst, uint32_t gump, uint16_t hue) {
    GumpReader reader(inst.store());
    GumpImage g;
    if (!reader.gump(gump, g) || uint64_t(g.width()) * g.height() > 64ull * 1024 * 1024) return std::nullopt;
    Image img(g.width(), g.height());
    drawGump(surfaceOf(img), writerFor(inst.hues().itemShades(hue), false), g, surfaceOf(img).bounds(), 0, 0);
    return img;
}

std::optional<Image> renderTexture(Installation& inst, uint32_t id) {
    Texture t = ArtReader(inst.store()).texture(id);
    if (!t.present()) return std::nullopt;
    Image img(t.size, t.size);
    for (int v = 0; v < t.size; ++v)
        for (int u = 0; u < t.size; ++u) img.at(u, v) = t.texel(u, v);
    return img;
}

std::optional<Image> renderAnimFrame(Installation& inst, uint32_t body, uint32_t action, uint32_t facing, int frame,
                                     uint16_t hue) {
    auto ref = recordFor(body, action, facing);
    if (!ref) return std::nullopt;
    AnimReader reader(inst.store());
    AnimRecord rec;
    if (!reader.record(ref->record, rec)) return std::nullopt;
    auto f = rec.frame(frame);
    if (!f) return std::nullopt;
    // The picture's extent around the anchor, from its runs.
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    f->forEachRun([&](const AnimRun& run) {
        // Mirrored facings flip runs about the anchor: a run at x = 3 of length 5 then spans -8 to
        // -3.
        int l = ref->mirrored ? -run.x - run.length : run.x;
        left = std::min(left, l);
        right = std::max(right, l + run.length);
        top = std::min(top, run.y);
        bottom = std::max(bottom, run.y + 1);
    });
    if (left >= right) return std::nullopt;
    // Drawing at (-left, -top) moves the extent to start at column and row 0: left = -10 and top =
    // -40 put the anchor at (10, 40).
    Image img(right - left, bottom - top);
    drawAnimFrame(surfaceOf(img), writerFor(inst.hues().bodyShades(hue), false), rec, *f, surfaceOf(img).bounds(),
                  -left, -top, ref->mirrored);
    return img;
}

std::optional<Image> renderHue(Installation& inst, uint16_t hue) {
    HueShades shades = inst.hues().itemShades(hue);
    if (!shades) return std::nullopt;
    Image img(32 * 8, 16);
    // A shade of 0 would be written transparent, so it is drawn as 1; each of the 32 shades fills
    // an 8-pixel-wide column of the 256 x 16 image.
    for (int i = 0; i < 32; ++i)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) img.at(i * 8 + x, y) = shades[i] ? shades[i] : 1;
    return img;
}

std::optional<Image> renderMapArea(Installation& inst, int x0, int y0, int w, int h) {
    if (w <= 0 || h <= 0 || w > 128 || h > 128) return std::nullopt;
    if (x0 < -kMapWidth || y0 < -kMapHeight || x0 > kMapWidth || y0 > kMapHeight) return std::nullopt;
    MapReader map(inst.store());
    ArtReader art(inst.store());

    struct Placed {
        int cellX, cellY, key;
        uint16_t graphic;  // static graphic; land when isLand
        bool isLand;
        int z;
        uint16_t hue;
    };
    std::vector<Placed> items;
    for (int cy = y0; cy < y0 + h; ++cy)
        for (int cx = x0; cx < x0 + w; ++cx) {
            if (!insideMap(cx, cy)) continue;
            int z = map.landZ(cx, cy);
            // Land keys sit 2 below their z so a static at the same height sorts after, and is
            // drawn over, the land; the graphic keeps only its low 14 bits.
            items.push_back({cx, cy, z - 2, static_cast<uint16_t>(map.landGraphic(cx, cy) & 0x3FFF), true, z, 0});
        }
    // Statics of every block the area touches.
    for (int bx = std::max(0, x0) / 8; bx <= std::min(kMapWidth - 1, x0 + w - 1) / 8; ++bx)
        for (int by = std::max(0, y0) / 8; by <= std::min(kMapHeight - 1, y0 + h - 1) / 8; ++by)
            for (const StaticRecord& s : map.staticsBlock(uint32_t(bx) * kMapBlocksY + by)) {
                // Statics blocks cover 8 x 8 cells and are numbered bx * kMapBlocksY + by; the
                // block range is clamped to the map, and this check drops statics outside the
                // area.
                int cx = bx * 8 + s.x, cy = by * 8 + s.y;
                if (cx < x0 || cy < y0 || cx >= x0 + w || cy >= y0 + h) continue;
                const StaticTileData& t = inst.tiles().statics(s.graphic);
                // Background tiles sort one lower and tiles with height one higher: a flat
                // background static at z 5 gets key 4, a tall non-background one gets 6.
                int key = s.z - ((t.flags & TileFlag::Background) ? 1 : 0) + (t.height > 0 ? 1 : 0);
                items.push_back({cx, cy, key, s.graphic, false, s.z, s.hue});
            }
    // Cells by their diagonal, then by x; within a cell by key (stable).
    std::stable_sort(items.begin(), items.end(), [](const Placed& a, const Placed& b) {
        // The diagonal cx + cy grows toward the viewer, so farther cells are drawn first;
        // stable_sort keeps statics with equal keys in their file order.
        if (a.cellX + a.cellY != b.cellX + b.cellY) return a.cellX + a.cellY < b.cellX + b.cellY;
        if (a.cellX != b.cellX) return a.cellX < b.cellX;
        return a.key < b.key;
    });

    struct Rect {
        int left, top, w, h;
    };
    auto rectOf = [&](const Placed& p, StaticArt* a) -> Rect {
        // Each cell step moves 22 pixels and each z unit lifts 4: cell (10, 5) at z 0 gives sx 110
        // and base 330, so its land tile covers x 88 to 132.
        int sx = (p.cellX - p.cellY) * 22, base = (p.cellX + p.cellY) * 22 - 4 * p.z;
        if (p.isLand) return {sx - 22, base, 44, 44};
        // Static art is centred on sx with its bottom row at base + 43, the bottom of a land tile;
        // statics without art keep the land-sized rectangle.
        if (a && art.staticArt(p.graphic + kStaticArtBase, *a) && !a->empty())
            return {sx - a->width() / 2, base + 43 - a->height(), a->width(), a->height()};
        return {sx - 22, base, 44, 44};
    };
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const Placed& p : items) {
        StaticArt a;
        Rect r = rectOf(p, &a);
        minX = std::min(minX, r.left);
        minY = std::min(minY, r.top);
        maxX = std::max(maxX, r.left + r.w);
        maxY = std::max(maxY, r.top + r.h);
    }
    if (items.empty()) return std::nullopt;
    Image img(maxX - minX, maxY - minY);
    Surface s = surfaceOf(img);
    for (const Placed& p : items) {
        StaticArt a;
        Rect r = rectOf(p, &a);
        if (p.isLand) {
            art.drawLand(s, p.graphic, r.left - minX, r.top - minY, s.bounds(),
                         PixelWriter{PixelOp::TransparentCopy, nullptr, false});
        } else if (!a.empty()) {
            const StaticTileData& t = inst.tiles().statics(p.graphic);
            if (t.flags & TileFlag::NoDraw) continue;
            drawRuns(s, writerFor(inst.hues().itemShades(p.hue), t.flags & TileFlag::PartialHue), a, r.left - minX,
                     r.top - minY);
        } else {
            // A static whose art is missing is marked by land graphic 0 in its place.
            art.drawLand(s, 0, r.left - minX, r.top - minY, s.bounds(),
                         PixelWriter{PixelOp::TransparentCopy, nullptr, false});
        }
    }
    return img;
}

}  // namespace ks::inspect
