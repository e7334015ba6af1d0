// Art, textures and gump art through the client's decoders: every record the
// builder wrote decodes without refusal into exactly the picture the
// builder's own drawing code makes, and encodes back to the same bytes.

#include <gtest/gtest.h>

#include <map>

#include "data/art.h"
#include "data/gump.h"
#include "installation.h"
#include "worldbuilder/art_encode.h"
#include "worldbuilder/art_pictures.h"
#include "worldbuilder/catalog.h"
#include "worldbuilder/gump_art.h"
#include "worldbuilder/gump_pictures.h"
#include "worldbuilder/tile_ids.h"

namespace {

namespace wb = ks::wb;

// Copies the record's length bytes into a vector so that an encoder's output can be compared with
// the stored record byte for byte.
std::vector<uint8_t> bytesOf(const ks::DataRecord& r) { return {r.data, r.data + r.length}; }

// A static record drawn by the client's run decoder into a picture of its size.
wb::Image drawStatic(const ks::StaticArt& art, bool mirrored, ks::PixelWriter w = {ks::PixelOp::Copy, nullptr, false}) {
    wb::Image img(art.width(), art.height());
    ks::Surface s = ks::Surface::of(img.px.data(), img.w, img.h);
    // Both drawers start at 0,0 on a surface exactly the art's size, so the whole picture lands in
    // img with nothing clipped.
    if (mirrored)
        ks::drawRunsMirrored(s, w, art, 0, 0);
    else
        ks::drawRuns(s, w, art, 0, 0);
    return img;
}

// Each catalogued land graphic must decode to the builder's diamond, stay transparent outside it,
// and encode back to its stored bytes.
TEST(ArtRoundTrip, LandRecordsDecodeToTheBuildersDiamonds) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::ArtReader art(inst.store);
    for (const wb::LandDef& d : wb::landCatalog()) {
        SCOPED_TRACE("land " + std::to_string(d.id));
        ks::DataRecord r = art.artRecord(d.id);
        ASSERT_TRUE(r.present());
        // Land records have one fixed length and a 44 by 44 size, whatever the picture.
        EXPECT_EQ(r.length, ks::kLandArtBytes);
        EXPECT_EQ(art.artSize(d.id), (ks::Size{44, 44}));
        std::vector<ks::Pixel> decoded(44 * 44);
        ASSERT_TRUE(ks::decodeLand(r.bytes(), decoded.data()));
        wb::Image want = wb::drawLandTile(d);
        wb::Image got(44, 44);
        got.px.assign(decoded.begin(), decoded.end());
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 44; ++x) {
                // Outside the diamond the decoder must leave 0; inside it must give wb::solid of
                // the builder's pixel, not the raw drawn value.
                uint16_t expected = wb::inLandDiamond(x, y) ? wb::solid(want.get(x, y)) : 0;
                ASSERT_EQ(got.get(x, y), expected) << x << "," << y;
            }
        // Row 0 and row 43 cover x 21 and 22; rows 21 and 22 the full width.
        for (int y : {0, 43}) {
            EXPECT_NE(got.get(21, y), 0);
            EXPECT_NE(got.get(22, y), 0);
            EXPECT_EQ(got.get(20, y), 0);
            EXPECT_EQ(got.get(23, y), 0);
        }
        for (int x = 0; x < 44; ++x) EXPECT_TRUE(got.get(x, 21) && got.get(x, 22)) << x;
        // Re-encoding the decoded picture must give back the stored record exactly, so decoding
        // loses nothing the encoder wrote.
        EXPECT_EQ(wb::encodeLand(got), bytesOf(r));
    }
    // An absent land graphic is drawn as land record 0.
    ASSERT_FALSE(art.artRecord(1).present());
    // Record 1 is absent, and landArt must hand back record 0's data pointer, the same bytes
    // rather than an empty record.
    EXPECT_EQ(art.landArt(1).data, art.artRecord(0).data);
}

TEST(ArtRoundTrip, StaticRecordsDecodeToTheBuildersPictures) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::ArtReader art(inst.store);
    size_t checked = 0;
    for (const wb::StaticDef& d : wb::staticCatalog()) {
        // Static graphics are numbered after the land records, at kStaticArtBase plus the id, for
        // artRecord, staticArt and artSize alike.
        uint32_t n = ks::kStaticArtBase + d.id;
        SCOPED_TRACE("static " + std::to_string(d.id));
        ks::DataRecord r = art.artRecord(n);
        ASSERT_TRUE(r.present());
        ks::StaticArt a;
        ASSERT_TRUE(art.staticArt(n, a));
        wb::Image want = wb::drawStaticArt(d);
        ASSERT_EQ(a.width(), want.w);
        ASSERT_EQ(a.height(), want.h);
        EXPECT_EQ(art.artSize(n), (ks::Size{want.w, want.h}));
        // The record length is dataSize + 2 * height + 8.
        uint32_t dataSize = r.data[0] | r.data[1] << 8 | r.data[2] << 16 | uint32_t(r.data[3]) << 24;
        EXPECT_EQ(r.length, dataSize + 2u * uint32_t(want.h) + 8u);

        wb::Image got = drawStatic(a, false);
        ASSERT_EQ(got.px, want.px);
        // The mirrored drawer must give the builder's picture flipped left to right.
        EXPECT_EQ(drawStatic(a, true).px, want.mirrored().px);
        // pixelAt reads the middle of the bottom row straight from the record and must match the
        // builder's pixel there.
        EXPECT_EQ(a.pixelAt(want.w / 2, want.h - 1), want.get(want.w / 2, want.h - 1));
        EXPECT_EQ(wb::encodeStatic(got), bytesOf(r));
        ++checked;
    }
    // The floor on the count keeps the loop from passing with almost nothing checked.
    EXPECT_GT(checked, 100u);
    // An absent static reports the land size.
    EXPECT_FALSE(art.artRecord(ks::kStaticArtBase + 2).present());
    // Static 2 is absent, yet artSize still answers 44 by 44 rather than 0 by 0.
    EXPECT_EQ(art.artSize(ks::kStaticArtBase + 2), (ks::Size{44, 44}));
}

TEST(ArtRoundTrip, HuedAndBlendedStaticsFollowTheHueTable) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::ArtReader art(inst.store);
    // Long pants: grey art with partial hue; a shirt: fully hued.
    const uint16_t hue = 1301;  // a "Blues" entry made from its text file
    // Item shades for hue 1301 come from table entry 1300, while body shades come from entry 1301:
    // items index one lower.
    ks::HueShades shades = inst.hues.itemShades(hue);
    ASSERT_NE(shades, nullptr);
    EXPECT_EQ(shades, inst.hues.entry(hue - 1)->colours.data());
    EXPECT_EQ(inst.hues.bodyShades(hue), inst.hues.entry(hue)->colours.data());
    for (uint16_t g : {wb::tiles::kPants, wb::tiles::kShirt}) {
        SCOPED_TRACE(g);
        ks::StaticArt a;
        ASSERT_TRUE(art.staticArt(ks::kStaticArtBase + g, a));
        // Only the pants carry PartialHue, which picks the partial or the full hue operation
        // below.
        bool partial = inst.tiles.statics(g).flags & ks::TileFlag::PartialHue;
        EXPECT_EQ(partial, g == wb::tiles::kPants);
        wb::Image plain = drawStatic(a, false);
        wb::Image hued = drawStatic(
            a, false, {partial ? ks::PixelOp::TransparentPartialHue : ks::PixelOp::TransparentHue, shades, false});
        size_t greys = 0;
        for (size_t i = 0; i < plain.px.size(); ++i) {
            uint16_t p = plain.px[i];
            if (!p) {
                EXPECT_EQ(hued.px[i], 0);
                continue;
            }
            // A 5-5-5 pixel is grey when its three channels match: p >> 5 puts red and green where
            // p & 0x3FF holds green and blue. For example, 0x4210 gives 0x210 on both sides.
            bool grey = (p >> 5) == (p & 0x3FF);
            greys += grey;
            // The expected pixel takes one of the 32 shades, chosen by the red channel; partial
            // hue changes only grey pixels, full hue changes every opaque one.
            uint16_t want = (grey || !partial) ? shades[p >> 10 & 31] : p;
            ASSERT_EQ(hued.px[i], want) << i;
        }
        // At least one grey pixel proves that the shading branch was really checked.
        EXPECT_GT(greys, 0u);
    }
    // A translucent object over a background: three quarters object.
    ks::StaticArt leaves;
    ASSERT_TRUE(art.staticArt(ks::kStaticArtBase + wb::tiles::kOakLeaves, leaves));
    wb::Image plain = drawStatic(leaves, false);
    // The background is filled with 0x1234 so that pixels left alone by the blended drawing are
    // told apart from pixels the art covers.
    wb::Image over(leaves.width(), leaves.height(), 0x1234);
    ks::drawRuns(ks::Surface::of(over.px.data(), over.w, over.h), {ks::PixelOp::TransparentBlend, nullptr, false},
                 leaves, 0, 0);
    for (size_t i = 0; i < plain.px.size(); ++i)
        ASSERT_EQ(over.px[i], plain.px[i] ? ks::blend(plain.px[i], 0x1234) : 0x1234) << i;
}

TEST(ArtRoundTrip, TexturesAreTheBuildersWithTheirSizes) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::ArtReader art(inst.store);
    for (const wb::TextureDef& t : wb::textureCatalog()) {
        SCOPED_TRACE("texture " + std::to_string(t.id));
        ks::Texture tex = art.texture(t.id);
        ASSERT_TRUE(tex.present());
        ASSERT_EQ(tex.size, t.size);
        wb::Image want = wb::drawTexture(t.look, t.size, t.id);
        // Each texel must equal wb::solid of the builder's pixel at the same u,v, across the full
        // size the catalog gives.
        for (int v = 0; v < t.size; ++v)
            for (int u = 0; u < t.size; ++u) ASSERT_EQ(tex.texel(u, v), wb::solid(want.get(u, v))) << u << "," << v;
        // textureCorner(2, size) must land on the texel the builder drew at size - 1, size - 1.
        ks::TexturePoint bottom = ks::textureCorner(2, tex.size);
        EXPECT_EQ(tex.texel(bottom.u, bottom.v), wb::solid(want.get(t.size - 1, t.size - 1)));
    }
    // Every textured land tile names a texture that exists.
    for (const wb::LandDef& d : wb::landCatalog()) {
        uint16_t id = inst.tiles.land(d.id).textureId;
        if (id) {
            EXPECT_TRUE(art.texture(id).present()) << d.id;
        }
    }
    // Id 0 is what untextured land carries and is skipped above; neither it nor id 6 may exist as
    // a texture.
    EXPECT_FALSE(art.texture(6).present());
    EXPECT_FALSE(art.texture(0).present());
}

TEST(GumpRoundTrip, EveryGumpDecodesWholeAndEncodesBackToItsRecord) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::GumpReader gumps(inst.store);
    size_t count = 0;
    // Scans every gump number; absent ones must report a 0 by 0 size rather than a stale one.
    for (uint32_t n = 0; n < 65536; ++n) {
        ks::DataRecord r = inst.store.variableRecord(ks::GumpIdx, ks::GumpArt, n);
        if (!r.present()) {
            EXPECT_EQ(gumps.gumpSize(n), (ks::Size{0, 0}));
            continue;
        }
        SCOPED_TRACE("gump " + std::to_string(n));
        ++count;
        ks::GumpImage g;
        ASSERT_TRUE(gumps.gump(n, g));
        ks::Size size = gumps.gumpSize(n);
        // The reader's size must be the one packed into the index entry's extra field, unpacked by
        // sizeFromGumpExtra.
        ASSERT_EQ(size, ks::sizeFromGumpExtra(r.extra));
        ASSERT_EQ(g.width(), size.width);
        ASSERT_EQ(g.height(), size.height);
        ASSERT_LE(g.width(), 1024);
        wb::Image img(g.width(), g.height());
        // Each decoded row is written at offset y times the width, rebuilding the whole picture
        // from the row decoder alone.
        for (int y = 0; y < g.height(); ++y) g.expandRow(y, img.px.data() + size_t(y) * img.w);
        // Re-encoding the expanded picture must reproduce the stored record byte for byte.
        ASSERT_EQ(wb::encodeGump(img), bytesOf(r));
        // Drawing the whole gump gives the same picture; gumpPixel agrees.
        wb::Image drawn(img.w, img.h);
        // Copying the whole gump at 0,0 onto a surface of its own size must give the same picture
        // as expanding it row by row.
        ASSERT_TRUE(gumps.CopyGumpToBuf({ks::PixelOp::Copy, nullptr, false}, n, 0, 0,
                                        ks::Surface::of(drawn.px.data(), drawn.w, drawn.h)));
        ASSERT_EQ(drawn.px, img.px);
        EXPECT_EQ(gumps.gumpPixel(n, img.w / 2, img.h / 2, false), img.get(img.w / 2, img.h / 2));
    }
    // The floor on the count keeps the scan from passing with almost no gumps present.
    EXPECT_GT(count, 200u);
}

TEST(GumpRoundTrip, GumpsAreThePaintersPictures) {
    RT_REQUIRE_INSTALLATION(inst);
    wb::CGumpPainter painter;
    std::string error;
    // The painter must open before anything is drawn; on failure the test shows its reason.
    ASSERT_TRUE(painter.open(error)) << error;
    std::map<int, wb::Image> drawn;
    // addContainerArt passes each container picture to the callback, which keeps it by id;
    // drawn.at throws if 60 or 2000 never arrived.
    ASSERT_TRUE(wb::addContainerArt([&](int id, const wb::Image& img) { drawn.emplace(id, img); }, error)) << error;
    struct Case {
        uint32_t gump;
        wb::Image want;
    };
    // The pairs 1051 and 1054, 12 and 13, and 1011 and 1012 check the same painter call with
    // different state arguments.
    const Case cases[] = {
        {1051, painter.checkBox(false, false)},
        {1054, painter.checkBox(true, true)},
        {12, painter.bodyFigure(false)},
        {13, painter.bodyFigure(true)},
        {60, drawn.at(60)},
        {2000, drawn.at(2000)},
        {1011, painter.button(130, 26, "Connect", 0)},
        {1012, painter.button(130, 26, "Connect", 1)},
    };
    ks::GumpReader gumps(inst.store);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gump);
        ks::GumpImage g;
        ASSERT_TRUE(gumps.gump(c.gump, g));
        ASSERT_EQ(g.width(), c.want.w);
        ASSERT_EQ(g.height(), c.want.h);
        wb::Image got(g.width(), g.height());
        // TransparentCopy skips the gump's transparent pixels, yet the result must still equal the
        // painter's picture exactly.
        gumps.CopyGumpToBuf({ks::PixelOp::TransparentCopy, nullptr, false}, c.gump, 0, 0,
                            ks::Surface::of(got.px.data(), got.w, got.h));
        EXPECT_EQ(got.px, c.want.px);
    }
}

}  // namespace
