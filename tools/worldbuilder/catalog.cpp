/*
 * Builds the fixed tables of land tiles, statics and items, equipment animations and textures,
 * each made once on first use and then shared read-only. Statics are assembled through two
 * helpers: one fills the fields common to every entry, the other adds the wearable fields on top
 * of it. The equipment animation list is derived from the static table rather than written by
 * hand, so it follows any change to the wearables. Lookups by id scan these tables in order.
 */
#include "worldbuilder/catalog.h"

#include "worldbuilder/effect_ids.h"
#include "worldbuilder/util.h"

namespace ks::wb {

using namespace tiles;

namespace {

// The three void-looking entries come first, followed by kLandVariants rounds that each add one
// tile of every look; entry i of a look has id base + i and variant i. Rock and water are
// impassable, and water is also wet.
std::vector<LandDef> makeLand() {
    std::vector<LandDef> v;
    v.push_back({kLandVoid, "void", 0, 0, LandLook::Void, 0});
    v.push_back({kLandNoLand, "no land", kImpassable, 0, LandLook::Void, 0});
    v.push_back({kLandOutside, "void", kImpassable, 0, LandLook::Void, 0});
    for (int i = 0; i < kLandVariants; ++i) {
        v.push_back({uint16_t(kLandGrass + i), "grass", 0, 1, LandLook::Grass, i});
        v.push_back({uint16_t(kLandSand + i), "sand", 0, 2, LandLook::Sand, i});
        v.push_back({uint16_t(kLandDirt + i), "dirt", 0, 3, LandLook::Dirt, i});
        v.push_back({uint16_t(kLandRock + i), "rock", kImpassable, 4, LandLook::Rock, i});
        v.push_back({uint16_t(kLandWater + i), "water", kImpassable | kWet, 5, LandLook::Water, i});
        v.push_back({uint16_t(kLandCobble + i), "cobblestones", 0, 0, LandLook::Cobble, i});
    }
    return v;
}

// Only these fields are set; quality, anim, weight and light keep the StaticDef defaults unless
// the caller changes them.
StaticDef def(uint16_t id, std::string name, uint32_t flags, uint8_t height, ArtKind kind,
              uint16_t colour, int variant = 0) {
    StaticDef d;
    d.id = id;
    d.name = std::move(name);
    d.flags = flags;
    d.height = height;
    d.kind = kind;
    d.colour = colour;
    d.variant = variant;
    return d;
}

// Every wearable gets kWearable and kArticleA, height 1 and weight 2, with the wearing layer kept
// in quality and the Garment value kept in variant. Callers may still replace kind or weight
// afterwards.
StaticDef wearable(uint16_t id, std::string name, uint8_t layer, uint16_t anim, Garment g,
                   uint16_t colour, uint32_t extraFlags = 0) {
    StaticDef d = def(id, std::move(name), kWearable | kArticleA | extraFlags, 1, ArtKind::Garment,
                      colour, int(g));
    d.quality = layer;
    d.anim = anim;
    d.weight = 2;
    return d;
}

std::vector<StaticDef> makeStatics() {
    std::vector<StaticDef> v;
    // The stone and wood colours are shared by the walls, stairs and block below.
    const uint16_t stone = solidRgb(150, 146, 140), wood = solidRgb(150, 100, 55);
    v.push_back(def(kNoDrawMarker, "nodraw", kNoDraw, 0, ArtKind::Marker, solidRgb(255, 0, 255)));
    v.push_back(def(kStoneWallWest, "stone wall", kWall | kImpassable | kArticleA, 20,
                    ArtKind::WallWest, stone));
    v.push_back(def(kStoneWallNorth, "stone wall", kWall | kImpassable | kArticleA, 20,
                    ArtKind::WallNorth, stone));
    v.push_back(def(kStoneWallCorner, "stone wall", kWall | kImpassable | kArticleA, 20,
                    ArtKind::WallCorner, stone));
    v.push_back(def(kWoodWallWest, "wooden wall", kWall | kImpassable | kArticleA, 20,
                    ArtKind::WallWest, wood));
    v.push_back(def(kWoodWallNorth, "wooden wall", kWall | kImpassable | kArticleA, 20,
                    ArtKind::WallNorth, wood));
    v.push_back(def(kWoodWallCorner, "wooden wall", kWall | kImpassable | kArticleA, 20,
                    ArtKind::WallCorner, wood));
    v.push_back(def(kWoodFloor, "wooden floor", kSurface | kBackground, 0, ArtKind::Floor,
                    solidRgb(170, 120, 70), 0));
    v.push_back(def(kStoneFloor, "stone pavers", kSurface | kBackground, 0, ArtKind::Floor,
                    solidRgb(160, 160, 165), 1));
    v.push_back(def(kRoofTile, "roof", kRoof | kBackground, 3, ArtKind::Roof, solidRgb(160, 60, 45)));
    v.push_back(def(kStoneStairs, "stone stairs", kStair | kSurface, 10, ArtKind::Stairs, stone));
    v.push_back(def(kStoneBlock, "stone block", kSurface, 20, ArtKind::Block, stone));
    v.push_back(def(kTable, "wooden table", kSurface | kArticleA, 6, ArtKind::Table,
                    solidRgb(140, 90, 50)));
    {
        StaticDef d = def(kLampPost, "lamp post", kImpassable | kLightSource | kArticleA, 20,
                          ArtKind::LampPost, solidRgb(60, 60, 70));
        // The lamp post carries its light size in both quality and light.
        d.quality = kLightLarge;
        d.light = kLightLarge;
        v.push_back(d);
    }
    v.push_back(def(kOakTrunk, "tree", kImpassable | kArticleA, 20, ArtKind::TreeTrunk,
                    solidRgb(110, 75, 40), 0));
    v.push_back(def(kOakLeaves, "leaves", kFaint | kNoCeiling, 20, ArtKind::TreeLeaves,
                    solidRgb(40, 120, 40), 0));
    v.push_back(def(kPineTrunk, "tree", kImpassable | kArticleA, 20, ArtKind::TreeTrunk,
                    solidRgb(95, 65, 35), 1));
    v.push_back(def(kPineLeaves, "leaves", kFaint | kNoCeiling, 20, ArtKind::TreeLeaves,
                    solidRgb(25, 90, 45), 1));
    v.push_back(def(kBush, "bush", kFaint | kNoCeiling | kArticleA, 6, ArtKind::Bush,
                    solidRgb(50, 130, 50)));
    v.push_back(def(kFlowers, "flowers", kBackground | kNoCeiling, 0, ArtKind::Flowers,
                    solidRgb(200, 80, 160)));
    // The frames take consecutive ids from kCampfire, with the frame index as variant, and only
    // the first frame has kAnimated.
    for (int f = 0; f < kCampfireFrames; ++f) {
        StaticDef d = def(uint16_t(kCampfire + f), "campfire",
                          kLightSource | kNoCeiling | kArticleA | (f == 0 ? uint32_t(kAnimated) : 0u), 4,
                          ArtKind::Fire, solidRgb(240, 140, 30), f);
        d.quality = kLightMedium;
        d.light = kLightMedium;
        v.push_back(d);
    }
    v.push_back(def(kMineFloor, "mine floor", kSurface | kBackground, 0, ArtKind::Floor,
                    solidRgb(110, 96, 80), 2));
    // Crown strips: variant = crown style * 16 + strip.
    const struct {
        uint16_t first;
        int strips, style;
        uint16_t colour;
    } crowns[] = {{kCrownBroad, kCrownBroadStrips, 0, solidRgb(45, 125, 45)},
                  {kCrownSmall, kCrownSmallStrips, 1, solidRgb(70, 140, 40)},
                  {kCrownWillow, kCrownWillowStrips, 2, solidRgb(90, 150, 70)}};
    // Each style's strips take consecutive ids from its first id. The variant values stay distinct
    // between styles only while a style has at most 16 strips; for example, strip 3 of the small
    // crown gets variant 19.
    for (const auto& c : crowns)
        for (int i = 0; i < c.strips; ++i)
            v.push_back(def(uint16_t(c.first + i), "leaves", kFaint, 20, ArtKind::Crown, c.colour, c.style * 16 + i));
    v.push_back(def(kBanner, "banner", kPartialHue | kImpassable | kArticleA, 20, ArtKind::Banner,
                    grey5(24)));
    v.push_back(def(kCrystal, "crystal", kTranslucent | kImpassable | kArticleA, 12, ArtKind::Crystal,
                    solidRgb(140, 200, 250)));
    v.push_back(def(kMist, "mist", kTranslucent | kFaint | kNoCeiling, 0, ArtKind::Mist,
                    solidRgb(220, 225, 235)));
    v.push_back(def(kRock, "rock", kImpassable | kArticleA, 8, ArtKind::Rock,
                    solidRgb(120, 118, 112), 0));
    v.push_back(def(kBoulder, "boulder", kImpassable | kArticleA, 14, ArtKind::Rock,
                    solidRgb(105, 100, 95), 1));

    // Every container gets kContainer and kArticleA, height 4 and weight 5.
    auto container = [&](uint16_t id, const char* name, ArtKind k, uint16_t colour) {
        StaticDef d = def(id, name, kContainer | kArticleA, 4, k, colour);
        d.weight = 5;
        v.push_back(d);
    };
    container(kWoodenBox, "wooden box", ArtKind::Box, solidRgb(160, 110, 60));
    container(kCrate, "crate", ArtKind::Crate, solidRgb(175, 135, 80));
    container(kMetalChest, "metal chest", ArtKind::Chest, solidRgb(120, 120, 130));
    container(kBag, "bag", ArtKind::Bag, solidRgb(170, 140, 100));
    container(kPouch, "pouch", ArtKind::Pouch, solidRgb(130, 90, 60));
    container(kCorpse, "corpse", ArtKind::Corpse, solidRgb(120, 90, 80));
    container(kSpellbook, "spellbook", ArtKind::Spellbook, solidRgb(130, 30, 30));
    {
        // The backpack is both a wearable, drawn as a garment, and a container.
        StaticDef d = wearable(kBackpack, "backpack", kLayerBackpack, 421, Garment::Backpack,
                               solidRgb(140, 95, 50), kContainer);
        v.push_back(d);
    }
    for (int i = 0; i < 3; ++i) {
        // Gold and apples each take three consecutive ids with variants 0 to 2; apples weigh 1,
        // while gold keeps the default weight.
        StaticDef d = def(uint16_t(kGold + i), "gold coin%s%", kStackable, 0, ArtKind::Coins,
                          solidRgb(230, 190, 40), i);
        v.push_back(d);
        StaticDef a = def(uint16_t(kApple + i), "apple%s%", kStackable | kArticleAn, 1,
                          ArtKind::Apples, solidRgb(200, 30, 30), i);
        a.weight = 1;
        v.push_back(a);
    }
    // Seven scrolls with consecutive ids, told apart by variant 0 to 6.
    for (int i = 0; i < 7; ++i)
        v.push_back(def(uint16_t(kScroll + i), "scroll", kArticleA, 1, ArtKind::Scroll,
                        solidRgb(230, 220, 180), i));
    v.push_back(def(kBook, "book", kArticleA, 2, ArtKind::Book, solidRgb(90, 60, 140)));
    v.push_back(def(kMap, "map", kMapItem | kArticleA, 1, ArtKind::Map, solidRgb(220, 200, 150)));

    // Worn and held items. Greys so that hues recolour them.
    v.push_back(wearable(kShirt, "shirt", kLayerShirt, 434, Garment::Shirt, grey5(24)));
    // Pants and the leather tunic add kPartialHue to the wearable flags.
    v.push_back(wearable(kPants, "long pants", kLayerPants, 431, Garment::Pants, grey5(18),
                         kPartialHue));
    v.push_back(wearable(kSkirt, "skirt", kLayerSkirt, 449, Garment::Skirt, grey5(20)));
    v.push_back(wearable(kShoes, "shoes", kLayerShoes, 480, Garment::Shoes, grey5(10)));
    v.push_back(wearable(kCloak, "cloak", kLayerCloak, 622, Garment::Cloak, grey5(16)));
    v.push_back(wearable(kRobe, "robe", kLayerRobe, 500, Garment::Robe, grey5(22)));
    v.push_back(wearable(kCap, "cap", kLayerHat, 501, Garment::Cap, grey5(20)));
    v.push_back(wearable(kHelmet, "helmet", kLayerHat, 902, Garment::Helmet, grey5(24)));
    v.push_back(wearable(kTunic, "leather tunic", kLayerChest, 903, Garment::Tunic, grey5(19), kPartialHue));
    v.push_back(wearable(kGloves, "gloves", kLayerGloves, 904, Garment::Gloves, grey5(11)));
    {
        // Worn by a rider: the horse it sits on, in the mounted actions.
        StaticDef m = wearable(kHorseMount, "horse", kLayerMount, 905, Garment::Mount, solidRgb(130, 85, 45));
        // The mount overrides the wearable weight of 2 with 255.
        m.weight = 255;
        v.push_back(m);
    }
    v.push_back(wearable(kShortHair, "short hair", kLayerHair, 700, Garment::HairShort, grey5(14)));
    v.push_back(wearable(kLongHair, "long hair", kLayerHair, 701, Garment::HairLong, grey5(14)));
    v.push_back(wearable(kPonytail, "ponytail", kLayerHair, 702, Garment::Ponytail, grey5(14)));
    v.push_back(wearable(kBeard, "beard", kLayerBeard, 800, Garment::Beard, grey5(14)));
    v.push_back(wearable(kBroadsword, "broadsword", kLayerOneHanded, 566, Garment::Sword,
                         solidRgb(200, 200, 210)));
    v.push_back(wearable(kHalberd, "halberd", kLayerTwoHanded, 0x263, Garment::Halberd,
                         solidRgb(190, 190, 200)));
    {
        // Torch, lantern and candle are built as wearables and then given their own art kind.
        // equipmentAnims turns those kinds back into garments.
        StaticDef t = wearable(kTorch, "torch", kLayerTwoHanded, 0x240, Garment::Torch,
                               solidRgb(240, 150, 40), kLightSource);
        t.light = kLightMedium;
        t.kind = ArtKind::Torch;
        v.push_back(t);
        StaticDef l = wearable(kLantern, "lantern", kLayerTwoHanded, 0x241, Garment::Lantern,
                               solidRgb(230, 200, 90), kLightSource);
        l.light = kLightLarge;
        l.kind = ArtKind::Lantern;
        v.push_back(l);
        StaticDef c = wearable(kCandle, "candle", kLayerTwoHanded, 0x242, Garment::Candle,
                               solidRgb(240, 235, 200), kLightSource);
        c.light = kLightSmall;
        c.kind = ArtKind::Candle;
        v.push_back(c);
    }
    // Cursor entries share one name and the kNoDraw flag, and are told apart by variant.
    for (int i = 0; i < kCursorCount; ++i)
        v.push_back(def(uint16_t(kCursorFirst + i), "cursor", kNoDraw, 0, ArtKind::Cursor,
                        solidRgb(200, 200, 200), i));
    // Effect statics are appended last. Table order is the order findStatic searches, so an id
    // that appears twice resolves to its earlier entry.
    addEffectStatics(v);
    return v;
}

}  // namespace

// A function-local static is built on the first call, with initialisation that C++ makes
// thread-safe, and the returned reference stays valid for the rest of the program.
const std::vector<LandDef>& landCatalog() {
    static const std::vector<LandDef> v = makeLand();
    return v;
}

const std::vector<StaticDef>& staticCatalog() {
    static const std::vector<StaticDef> v = makeStatics();
    return v;
}

// Takes each wearable whose anim is at least 400. A Garment-kind entry maps through its variant,
// Torch and Lantern map to their garments, and any other kind falls through to Candle. The list
// keeps static table order.
const std::vector<EquipmentAnim>& equipmentAnims() {
    static const std::vector<EquipmentAnim> v = [] {
        std::vector<EquipmentAnim> r;
        for (const StaticDef& d : staticCatalog())
            if ((d.flags & kWearable) && d.anim >= 400) {
                Garment g = d.kind == ArtKind::Garment ? Garment(d.variant)
                            : d.kind == ArtKind::Torch   ? Garment::Torch
                            : d.kind == ArtKind::Lantern ? Garment::Lantern
                                                         : Garment::Candle;
                r.push_back({d.anim, g});
            }
        return r;
    }();
    return v;
}

// A linear scan that returns the first entry with this id, or nullptr. The pointer stays valid
// because the table is never changed or freed.
const StaticDef* findStatic(uint16_t id) {
    for (const StaticDef& d : staticCatalog())
        if (d.id == id) return &d;
    return nullptr;
}

const LandDef* findLand(uint16_t id) {
    for (const LandDef& d : landCatalog())
        if (d.id == id) return &d;
    return nullptr;
}

// Each entry is an id, a texture size in texels and a land look; rock is 128 texels across, the
// rest are 64.
const std::vector<TextureDef>& textureCatalog() {
    static const std::vector<TextureDef> v = {
        {1, 64, LandLook::Grass}, {2, 64, LandLook::Sand}, {3, 64, LandLook::Dirt},
        {4, 128, LandLook::Rock}, {5, 64, LandLook::Water}};
    return v;
}

uint16_t landColour(LandLook look, int variant) {
    // Only the low two bits of variant shift the colour, by 0, 2, 4 or 6. Variant 5 gives d = 2,
    // so grass becomes (62, 138, 50).
    int d = (variant & 3) * 2;
    switch (look) {
        case LandLook::Void: return solidRgb(0, 0, 0);
        case LandLook::Grass: return solidRgb(60 + d, 140 - d, 50);
        case LandLook::Sand: return solidRgb(215 - d, 195 - d, 140);
        case LandLook::Dirt: return solidRgb(130 - d, 95, 60);
        case LandLook::Water: return solidRgb(30, 70 + d, 160 + d);
        case LandLook::Rock: return solidRgb(115 + d, 110 + d, 100);
        case LandLook::Cobble: return solidRgb(140 - d, 135 - d, 130);
    }
    // Magenta is returned for any look value outside the cases above.
    return solidRgb(255, 0, 255);
}

}  // namespace ks::wb
