// anim.idx and anim.kdt (one record per body, action and stored direction:
// a 256-colour palette, the frame count, frame offsets from byte 512, and
// frames of run-length pixel bytes placed relative to the feet), animdata.kdt
// (frame steps of animated statics) and animinfo.kdt (moves per tile).

#include <algorithm>
#include <cmath>
#include <vector>

#include "worldbuilder/catalog.h"
#include "worldbuilder/effect_art.h"
#include "worldbuilder/figures.h"
#include "worldbuilder/indexed_file.h"
#include "worldbuilder/writers.h"

namespace ks::wb {

namespace {

constexpr int kAnimBodies = 1000;
// Record of body b, action a, stored direction s.
int recordOf(int body, int action, int dir) {
    if (body < 200) return body * 110 + action * 5 + dir;
    if (body < 400) return 22000 + (body - 200) * 65 + action * 5 + dir;
    return 35000 + (body - 400) * 175 + action * 5 + dir;
}
int actionsOf(int body) { return body < 200 ? 22 : body < 400 ? 13 : 35; }

// The actions the small build writes: what the world view chooses for
// people (walking, running, standing, war, dying, riding, bowing, the two
// idle actions of standing figures) and their worn items, and what
// creatures move, stand, idle and die with. A figure without the action it
// plays is not drawn while it plays it.
bool smallBuildHas(int body, int action) {
    if (body >= 400) {
        for (int a : {0, 1, 2, 4, 5, 6, 7, 8, 15, 21, 23, 24, 25, 28, 32})
            if (a == action) return true;
        return false;
    }
    if (action <= 2) return true;
    if (body >= 200) return action == 8 || action == 9 || action == 10;
    return action == 17 || action == 18;
}

// Encodes one frame: header {centreX, centreY, width, height} then runs of
// palette indices relative to the anchor, ended by 0x7FFF7FFF.
void encodeFrame(const IndexCanvas& c, Bytes& out) {
    int minx = c.w, maxx = -1, miny = c.h, maxy = -1;
    for (int y = std::max(0, c.minY); y <= std::min(c.h - 1, c.maxY); ++y)
        for (int x = std::max(0, c.minX); x <= std::min(c.w - 1, c.maxX); ++x)
            if (c.at(x, y)) minx = std::min(minx, x), maxx = std::max(maxx, x), miny = std::min(miny, y), maxy = std::max(maxy, y);
    if (maxx < 0) minx = maxx = c.ax, miny = maxy = c.ay - 1;
    int w = maxx - minx + 1, h = maxy - miny + 1;
    put16(out, uint16_t(int16_t(c.ax - minx)));
    put16(out, uint16_t(int16_t(-(maxy - c.ay + 1))));
    put16(out, uint16_t(w));
    put16(out, uint16_t(h));
    for (int y = miny; y <= maxy; ++y) {
        int x = minx;
        while (x <= maxx) {
            while (x <= maxx && !c.at(x, y)) ++x;
            if (x > maxx) break;
            int start = x;
            while (x <= maxx && c.at(x, y)) ++x;
            uint32_t rx = uint32_t(start - c.ax) & 0x3FF, ry = uint32_t(y - c.ay) & 0x3FF;
            put32(out, rx << 22 | ry << 12 | uint32_t(x - start));
            for (int i = start; i < x; ++i) put8(out, c.at(i, y));
        }
    }
    put32(out, 0x7FFF7FFF);
}

Bytes encodeRecord(const std::vector<uint16_t>& palette, const std::vector<IndexCanvas>& frames) {
    Bytes b;
    for (int i = 0; i < 256; ++i) put16(b, i < int(palette.size()) ? palette[size_t(i)] : 0);
    put32(b, uint32_t(frames.size()));
    size_t table = b.size();
    b.resize(b.size() + frames.size() * 4);
    for (size_t f = 0; f < frames.size(); ++f) {
        poke32(b.data() + table + f * 4, uint32_t(b.size() - 512));
        encodeFrame(frames[f], b);
    }
    return b;
}

struct AnimBody {
    int body;
    FigureKind kind;
    Garment garment;
};

}  // namespace

bool writeAnimations(const BuildSettings& s, COutputDir& out) {
    std::vector<AnimBody> bodies = {{tiles::kBodyMale, FigureKind::Human, Garment::None},
                                    {tiles::kBodyFemale, FigureKind::HumanFemale, Garment::None},
                                    {tiles::kBodyOgre, FigureKind::Ogre, Garment::None},
                                    {tiles::kBodyBird, FigureKind::Bird, Garment::None},
                                    {tiles::kBodyCat, FigureKind::Cat, Garment::None},
                                    {tiles::kBodyHorse, FigureKind::Horse, Garment::None},
                                    {tiles::kBodyDog, FigureKind::Dog, Garment::None}};
    for (const EquipmentAnim& e : equipmentAnims()) bodies.push_back({e.anim, FigureKind::Equipment, e.garment});

    CIndexedFile anim(recordOf(kAnimBodies - 1, 34, 4) + 1, 4096);
    for (const AnimBody& b : bodies) {
        std::vector<uint16_t> palette = figurePalette(b.kind, b.garment);
        for (int a = 0; a < actionsOf(b.body); ++a) {
            if (s.small && !smallBuildHas(b.body, a)) continue;
            int frames = figureFrames(b.body, a);
            for (int dir = 0; dir < 5; ++dir) {
                std::vector<IndexCanvas> list;
                for (int f = 0; f < frames; ++f) {
                    Pose pose{a, f, frames, dir};
                    list.push_back(drawFigure(b.kind, b.garment, pose));
                }
                anim.add(recordOf(b.body, a, dir), encodeRecord(palette, list), 0);
            }
        }
    }
    if (!anim.writeTo(out, "anim.idx", "anim.kdt")) return false;

    // animdata.kdt: 2048 blocks of a stamp and 8 entries of 64 offsets,
    // current frame, frame count, interval and start delay.
    Bytes data(2048 * 548, 0);
    auto entry = [&](int g, int count, int interval, int delay) {
        uint8_t* p = data.data() + size_t(g / 8) * 548 + 4 + size_t(g % 8) * 68;
        for (int i = 0; i < count && i < 64; ++i) p[i] = uint8_t(i);
        p[64] = 0;
        p[65] = uint8_t(count);
        p[66] = uint8_t(interval);
        p[67] = uint8_t(delay);
    };
    entry(tiles::kCampfire, tiles::kCampfireFrames, 2, 0);
    addEffectAnimData(entry);
    if (!out.write("animdata.kdt", data)) return false;

    Bytes info;
    for (int body = 0; body < kAnimBodies; ++body) {
        put8(info, 4);  // moves per tile walking
        put8(info, 2);  // running
    }
    return out.write("animinfo.kdt", info);
}

}  // namespace ks::wb
