// Animations through the client's readers: record numbers of people and
// creatures, the five stored directions and the mirrored facings, frames
// that draw exactly the builder's figures, frame headers that bound their
// runs, and the animated statics and body speeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "data/anim.h"
#include "data/art.h"
#include "installation.h"
#include "worldbuilder/catalog.h"
#include "worldbuilder/figures.h"
#include "worldbuilder/tile_ids.h"

namespace {

namespace wb = ks::wb;
namespace tl = ks::wb::tiles;

// The facing that shows stored direction d as stored, and the one that shows it mirrored.
constexpr uint32_t kPlainFacing[5] = {3, 4, 5, 6, 7};
constexpr int kMirroredFacing[5] = {-1, 2, 1, 0, -1};

// The frame drawn by the client with its anchor where the builder's canvas has it.
wb::Image drawFrame(const ks::AnimRecord& rec, const ks::AnimFrame& f, bool mirrored) {
    wb::IndexCanvas c;
    wb::Image img(c.w, c.h);
    ks::Surface s = ks::Surface::of(img.px.data(), img.w, img.h);
    ks::drawAnimFrame(s, {ks::PixelOp::Copy, nullptr, false}, rec, f, s.bounds(), c.ax, c.ay, mirrored);
    return img;
}

// The builder's figure as colours.
wb::Image figureColours(const wb::IndexCanvas& c, const std::vector<uint16_t>& palette) {
    wb::Image img(c.w, c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (uint8_t i = c.at(x, y)) img.set(x, y, i < palette.size() ? palette[i] : 0);
    return img;
}

// Runs lie inside the box the header gives: x from -centreX, the bottom
// row at -centreY - 1 above the anchor.
void expectHeaderBoundsRuns(const ks::AnimFrame& f) {
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    f.forEachRun([&](const ks::AnimRun& r) {
        left = std::min(left, r.x);
        right = std::max(right, r.x + r.length);
        top = std::min(top, r.y);
        bottom = std::max(bottom, r.y + 1);
    });
    if (left > right) return;  // an empty frame
    EXPECT_EQ(left, -f.centreX);
    EXPECT_EQ(right - left, f.width);
    EXPECT_EQ(bottom, -f.centreY);
    EXPECT_EQ(bottom - top, f.height);
}

struct BodyCase {
    uint32_t body;
    wb::FigureKind kind;
    wb::Garment garment;
    std::vector<uint32_t> actions;  // written by the small build
    std::vector<uint32_t> missing;  // not written by it
};

TEST(AnimRoundTrip, RecordNumbersAndMirroringOfPeopleAndCreatures) {
    // Body 400 and up: 175 records each; 200 to 399: 65; below 200: 110.
    EXPECT_EQ(ks::recordFor(400, 0, 3), (ks::AnimRecordRef{35000, false}));
    EXPECT_EQ(ks::recordFor(400, 0, 0), (ks::AnimRecordRef{35003, true}));
    EXPECT_EQ(ks::recordFor(401, 1, 7), (ks::AnimRecordRef{35175 + 5 + 4, false}));
    EXPECT_EQ(ks::recordFor(401, 1, 2), (ks::AnimRecordRef{35175 + 5 + 1, true}));
    EXPECT_EQ(ks::recordFor(201, 2, 4), (ks::AnimRecordRef{22065 + 10 + 1, false}));
    EXPECT_EQ(ks::recordFor(1, 1, 1), (ks::AnimRecordRef{110 + 5 + 2, true}));
    EXPECT_FALSE(ks::recordFor(201, 13, 3));
}

TEST(AnimRoundTrip, FramesDrawTheBuildersFiguresInEveryDirection) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::AnimReader reader(inst.store);
    const BodyCase cases[] = {
        {tl::kBodyMale, wb::FigureKind::Human, wb::Garment::None, {0, 5, 7, 21, 25, 32}, {3, 34}},
        {tl::kBodyFemale, wb::FigureKind::HumanFemale, wb::Garment::None, {4, 23}, {3, 22}},
        {tl::kBodyOgre, wb::FigureKind::Ogre, wb::Garment::None, {0, 1, 2}, {3, 21}},
        {tl::kBodyCat, wb::FigureKind::Cat, wb::Garment::None, {0, 1, 2, 8}, {3, 12}},
        {tl::kBodyHorse, wb::FigureKind::Horse, wb::Garment::None, {0, 1, 2, 8}, {3, 12}},
        {434, wb::FigureKind::Equipment, wb::Garment::Shirt, {0, 4, 5, 21, 25}, {3}},
        {905, wb::FigureKind::Equipment, wb::Garment::Mount, {23, 25}, {3}},
    };
    for (const BodyCase& c : cases) {
        std::vector<uint16_t> palette = wb::figurePalette(c.kind, c.garment);
        for (uint32_t action : c.actions)
            for (int dir = 0; dir < 5; ++dir) {
                SCOPED_TRACE("body " + std::to_string(c.body) + " action " + std::to_string(action) + " dir " +
                             std::to_string(dir));
                auto ref = ks::recordFor(c.body, action, kPlainFacing[dir]);
                ASSERT_TRUE(ref);
                EXPECT_FALSE(ref->mirrored);
                ks::AnimRecord rec;
                ASSERT_TRUE(reader.record(ref->record, rec));
                ASSERT_GT(rec.frameCount(), 0);
                for (int i = 0; i < 256; ++i) ASSERT_EQ(rec.paletteColour(uint8_t(i)), i < int(palette.size()) ? palette[i] : 0);
                for (int frame = 0; frame < rec.frameCount(); ++frame) {
                    auto f = rec.frame(frame);
                    ASSERT_TRUE(f) << frame;
                    expectHeaderBoundsRuns(*f);
                    wb::IndexCanvas want = wb::drawFigure(c.kind, c.garment, {int(action), frame, rec.frameCount(), dir});
                    wb::Image colours = figureColours(want, palette);
                    ASSERT_GT(std::count_if(colours.px.begin(), colours.px.end(), [](uint16_t p) { return p != 0; }), 50);
                    ASSERT_EQ(drawFrame(rec, *f, false).px, colours.px) << "frame " << frame;
                    // The facing drawn mirrored reads the same record; the
                    // anchor sits at x = 90 of 180, so the picture flips whole.
                    if (kMirroredFacing[dir] >= 0 && frame == 0) {
                        auto mirrored = ks::recordFor(c.body, action, uint32_t(kMirroredFacing[dir]));
                        ASSERT_TRUE(mirrored);
                        EXPECT_TRUE(mirrored->mirrored);
                        EXPECT_EQ(mirrored->record, ref->record);
                        EXPECT_EQ(drawFrame(rec, *f, true).px, colours.mirrored().px);
                    }
                }
                EXPECT_FALSE(rec.frame(rec.frameCount()));
            }
        for (uint32_t action : c.missing) {
            auto ref = ks::recordFor(c.body, action, 3);
            ASSERT_TRUE(ref);
            ks::AnimRecord rec;
            EXPECT_FALSE(reader.record(ref->record, rec)) << c.body << " action " << action;
        }
    }
}

// The actions the world view picks for standing, walking, running, war,
// riding and corpses, with the frames it counts through (the counter runs
// modulo F - 1, a corpse shows its resting frame): each is there in every
// facing of the small build.
TEST(AnimRoundTrip, EveryActionTheWorldViewPicksHasItsFrames) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::AnimReader reader(inst.store);
    struct Case {
        uint32_t body, action;
        int frames;  // at least
    };
    const Case cases[] = {
        {400, 0, 9}, {400, 1, 9}, {400, 2, 9}, {400, 4, 1}, {400, 7, 1}, {400, 8, 1}, {400, 15, 9},
        {400, 23, 4}, {400, 24, 4}, {400, 25, 1}, {400, 28, 6}, {401, 4, 1}, {401, 23, 4},
        {400, 21, 6}, {401, 21, 6},                                    // corpses: frame 5
        {201, 0, 4}, {201, 1, 4}, {201, 2, 1}, {201, 8, 4},           // corpses: frame 3
        {204, 0, 4}, {204, 2, 1}, {204, 8, 4}, {217, 0, 4}, {217, 8, 4},
        {1, 0, 9}, {1, 1, 1}, {1, 2, 4}, {6, 0, 9}, {6, 2, 4},        // corpses: frame 3
        {905, 23, 4}, {905, 24, 4}, {905, 25, 1}, {905, 28, 6},       // the ridden horse
    };
    for (const Case& c : cases)
        for (uint32_t facing = 0; facing < 8; ++facing) {
            auto ref = ks::recordFor(c.body, c.action, facing);
            ASSERT_TRUE(ref);
            ks::AnimRecord rec;
            ASSERT_TRUE(reader.record(ref->record, rec)) << c.body << " action " << c.action;
            EXPECT_GE(rec.frameCount(), c.frames) << c.body << " action " << c.action;
            for (int f = 0; f < c.frames; ++f) EXPECT_TRUE(rec.frame(f)) << c.body << " action " << c.action << " frame " << f;
        }
}

TEST(AnimRoundTrip, EveryWornItemStandsAndWalksInEveryDirection) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::AnimReader reader(inst.store);
    size_t wearables = 0;
    for (const wb::StaticDef& d : wb::staticCatalog()) {
        const ks::StaticTileData& t = inst.tiles.statics(d.id);
        if (!(t.flags & ks::TileFlag::Wearable) || t.animation < 400) continue;
        ++wearables;
        for (uint32_t action : {0u, 4u})
            for (uint32_t facing = 0; facing < 8; ++facing) {
                ks::AnimRecord rec;
                auto ref = ks::recordFor(t.animation, action, facing);
                ASSERT_TRUE(ref);
                EXPECT_TRUE(reader.record(ref->record, rec) && rec.frameCount() > 0 && rec.frame(0))
                    << d.id << " body " << t.animation << " action " << action << " facing " << facing;
            }
    }
    EXPECT_GT(wearables, 10u);
}

TEST(AnimDataRoundTrip, TheCampfireAndEffectsStepThroughFramesThatHaveArt) {
    RT_REQUIRE_INSTALLATION(inst);
    EXPECT_EQ(std::filesystem::file_size(inst.path("animdata.kdt")), 2048u * 548u);
    ks::AnimDataTable table;
    ASSERT_TRUE(table.loadAnimData(inst.path("animdata.kdt")));
    ks::ArtReader art(inst.store);

    struct Case {
        uint16_t graphic;
        int frames, interval, delay;
    };
    for (const Case& c : {Case{tl::kCampfire, tl::kCampfireFrames, 2, 0}, Case{tl::kExplosion, tl::kEffectFrames, 1, 1},
                          Case{tl::kSpark, tl::kEffectFrames, 1, 1}}) {
        SCOPED_TRACE(c.graphic);
        const ks::AnimDataEntry& e = table.entry(c.graphic);
        EXPECT_EQ(e.frameCount, c.frames);
        EXPECT_EQ(e.interval, c.interval);
        EXPECT_EQ(e.startDelay, c.delay);
        EXPECT_TRUE(inst.tiles.statics(c.graphic).flags & ks::TileFlag::Animated);
        for (int i = 0; i < c.frames; ++i) {
            EXPECT_EQ(e.offsets[i], i);
            ks::StaticArt a;
            EXPECT_TRUE(art.staticArt(ks::kStaticArtBase + c.graphic + e.offsets[i], a)) << i;
        }
    }
    // Statics without steps are not animated.
    EXPECT_EQ(table.entry(tl::kTable).interval, 0);
    EXPECT_EQ(table.entry(0x3FFF).interval, 0);
    EXPECT_EQ(table.blockStamp(tl::kCampfire / 8), 0);

    // The campfire (interval 2, no delay) moves on every second tick and
    // comes back to its first frame after six steps.
    std::vector<int> shown;
    for (int tick = 1; tick <= 12; ++tick) {
        table.beginTick();
        if (auto offset = table.step(tl::kCampfire)) shown.push_back(*offset);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 0}));
}

TEST(AnimInfoRoundTrip, EveryBodyWalksFourAndRunsTwoMovesPerTile) {
    RT_REQUIRE_INSTALLATION(inst);
    EXPECT_EQ(std::filesystem::file_size(inst.path("animinfo.kdt")), 2000u);
    ks::AnimInfo info;
    ASSERT_TRUE(info.loadAnimInfo(inst.path("animinfo.kdt")));
    for (uint32_t body : {0u, 1u, 201u, 400u, 401u, 999u}) {
        EXPECT_EQ(info.walkFrames(body), 4) << body;
        EXPECT_EQ(info.runFrames(body), 2) << body;
    }
}

}  // namespace
