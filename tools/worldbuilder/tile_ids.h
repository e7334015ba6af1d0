#pragma once
// Graphic numbers of the tiles, items and bodies the world builder writes.
// The local server uses the same numbers to dress mobiles and lay out items.

#include <cstdint>

namespace ks::wb::tiles {

// Tile flag bits (tile data).
enum : uint32_t {
    kBackground = 0x00000001,
    kNoCeiling = 0x00000004,
    kTranslucent = 0x00000008,
    kWall = 0x00000010,
    kWet = 0x00000080,
    kImpassable = 0x00000040,
    kSurface = 0x00000200,
    kStair = 0x00000400,
    kStackable = 0x00000800,
    kArticleA = 0x00004000,
    kArticleAn = 0x00008000,
    kArticleThe = 0x0000C000,
    kNoDraw = 0x00010000,
    kFaint = 0x00020000,
    kPartialHue = 0x00040000,
    kMapItem = 0x00100000,
    kContainer = 0x00200000,
    kWearable = 0x00400000,
    kLightSource = 0x00800000,
    kAnimated = 0x01000000,
    kRoof = 0x10000000,
};

// Land graphics (art records 0..0x3FFF).
constexpr uint16_t kLandVoid = 0;        // black, always present
constexpr uint16_t kLandNoLand = 2;      // black, ignored by walking
constexpr uint16_t kLandGrass = 3;       // 3..6, textured
constexpr uint16_t kLandSand = 22;       // 22..25, textured
constexpr uint16_t kLandDirt = 113;      // 113..116, textured
constexpr uint16_t kLandWater = 168;     // 168..171, impassable
constexpr uint16_t kLandRock = 220;      // 220..223, textured, impassable
constexpr uint16_t kLandOutside = 580;   // black, shown beyond the second region
constexpr uint16_t kLandCobble = 1033;   // 1033..1036, flat road
constexpr int kLandVariants = 4;

// Static graphics (art records 0x4000 + graphic).
constexpr uint16_t kNoDrawMarker = 1;
constexpr uint16_t kStoneWallWest = 256;   // wall on a cell's west edge
constexpr uint16_t kStoneWallNorth = 257;  // wall on a cell's north edge
constexpr uint16_t kStoneWallCorner = 258; // post where two walls meet
constexpr uint16_t kWoodWallWest = 272;
constexpr uint16_t kWoodWallNorth = 273;
constexpr uint16_t kWoodWallCorner = 274;
constexpr uint16_t kWoodFloor = 1193;
constexpr uint16_t kMineFloor = 1339;       // the floor of the mine under the ridge
constexpr uint16_t kStoneFloor = 1194;
constexpr uint16_t kRoofTile = 1520;
constexpr uint16_t kStoneStairs = 1776;    // stair block, height 10, rises toward north
constexpr uint16_t kStoneBlock = 1777;     // solid block 20 high that can be stood on
constexpr uint16_t kTable = 2868;
constexpr uint16_t kLampPost = 2850;
constexpr uint16_t kOakTrunk = 3274;
constexpr uint16_t kOakLeaves = 3275;
constexpr uint16_t kPineTrunk = 3276;
constexpr uint16_t kPineLeaves = 3277;
constexpr uint16_t kBush = 3215;
constexpr uint16_t kFlowers = 3216;
constexpr uint16_t kCampfire = 3555;       // animated, 3555..3560
constexpr int kCampfireFrames = 6;
// Tree crowns cut into strips, one static per cell along a screen row (the
// same x + y): a crown's strips are consecutive graphics of a foliage group
// and lie as many cells apart as their graphics differ (Faint).
constexpr uint16_t kCrownBroad = 0x0D45;    // 5 strips, 0x0D45..0x0D49
constexpr uint16_t kCrownSmall = 0x0D4D;    // 3 strips, 0x0D4D..0x0D4F
constexpr uint16_t kCrownWillow = 0x12BE;   // 5 strips, 0x12BE..0x12C2
constexpr int kCrownBroadStrips = 5;
constexpr int kCrownSmallStrips = 3;
constexpr int kCrownWillowStrips = 5;
constexpr uint16_t kBanner = 5536;          // partial hue: the grey cloth takes the static's hue
constexpr uint16_t kCrystal = 7955;         // translucent
constexpr uint16_t kMist = 7956;            // translucent and faint: mostly background
constexpr uint16_t kRock = 4963;
constexpr uint16_t kBoulder = 4964;

// Items.
constexpr uint16_t kWoodenBox = 2474;   // container, gump 67
constexpr uint16_t kApple = 2512;       // stackable, piles 2513 and 2514
constexpr uint16_t kCandle = 2600;      // light source, held
constexpr uint16_t kLantern = 2597;     // light source, held
constexpr uint16_t kCrate = 3644;       // container, gump 68
constexpr uint16_t kMetalChest = 3648;  // container, gump 66
constexpr uint16_t kBackpack = 3701;    // container, gump 60, layer 21
constexpr uint16_t kBag = 3702;         // container, gump 61
constexpr uint16_t kPouch = 3705;       // container, gump 60
constexpr uint16_t kGold = 3821;        // stackable coins, piles 3822 and 3823
constexpr uint16_t kScroll = 3827;      // 3827..3833
constexpr uint16_t kSpellbook = 3834;
constexpr uint16_t kBroadsword = 3934;  // layer 1
constexpr uint16_t kTorch = 3940;       // light source, held in layer 2
constexpr uint16_t kBook = 4079;
constexpr uint16_t kHalberd = 5182;     // two-handed, layer 2
constexpr uint16_t kMap = 5355;         // map item
constexpr uint16_t kCloak = 5397;       // layer 20
constexpr uint16_t kSkirt = 5398;       // layer 23
constexpr uint16_t kShirt = 5399;       // layer 5
constexpr uint16_t kPants = 5422;       // layer 4
constexpr uint16_t kShoes = 5903;       // layer 3
constexpr uint16_t kCap = 5909;         // layer 6
constexpr uint16_t kRobe = 7939;        // layer 22
constexpr uint16_t kGloves = 5062;      // layer 7
constexpr uint16_t kTunic = 5068;       // layer 13, partial hue (a leather belt)
constexpr uint16_t kHelmet = 5128;      // layer 6
constexpr uint16_t kHorseMount = 16032; // layer 25: the horse under a rider
constexpr uint16_t kCorpse = 0x2006;
constexpr uint16_t kShortHair = 8251;   // layer 11
constexpr uint16_t kLongHair = 8252;
constexpr uint16_t kPonytail = 8253;
constexpr uint16_t kBeard = 8256;       // layer 16
constexpr uint16_t kCursorFirst = 0x2053;  // 39 cursor shapes, 0x2053..0x2079
constexpr int kCursorCount = 39;
constexpr uint16_t kExplosion = 14001;  // effect, 14001..14009, animated
constexpr uint16_t kSpark = 14027;      // effect, 14027..14035, animated
constexpr int kEffectFrames = 9;

// Multis (item graphic 0x4000 + number).
constexpr int kHouseMulti = 0;
constexpr int kTentMulti = 1;

// Bodies with animations.
constexpr uint16_t kBodyMale = 400;
constexpr uint16_t kBodyFemale = 401;
constexpr uint16_t kBodyOgre = 1;
constexpr uint16_t kBodyBird = 6;
constexpr uint16_t kBodyCat = 201;
constexpr uint16_t kBodyHorse = 204;  // a tall animal; ridden, it is the item kHorseMount
constexpr uint16_t kBodyDog = 217;
constexpr uint16_t kBodyGhostMale = 402;    // drawn with the animations of 400
constexpr uint16_t kBodyGhostFemale = 403;  // and of 401

// Equipment layers.
constexpr uint8_t kLayerOneHanded = 1;
constexpr uint8_t kLayerTwoHanded = 2;
constexpr uint8_t kLayerShoes = 3;
constexpr uint8_t kLayerPants = 4;
constexpr uint8_t kLayerShirt = 5;
constexpr uint8_t kLayerHat = 6;
constexpr uint8_t kLayerGloves = 7;
constexpr uint8_t kLayerHair = 11;
constexpr uint8_t kLayerChest = 13;
constexpr uint8_t kLayerBeard = 16;
constexpr uint8_t kLayerCloak = 20;
constexpr uint8_t kLayerBackpack = 21;
constexpr uint8_t kLayerRobe = 22;
constexpr uint8_t kLayerSkirt = 23;
constexpr uint8_t kLayerMount = 25;

// Light images (light.kdt); a light source's tile quality names one of them.
constexpr int kLightSmall = 1;
constexpr int kLightMedium = 2;
constexpr int kLightLarge = 3;

}  // namespace ks::wb::tiles
