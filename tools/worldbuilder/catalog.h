#pragma once
// The catalogue of every land tile, static tile and worn-item animation the
// builder writes: tile data, art, radar colours and animations all come from it.

#include <cstdint>
#include <string>
#include <vector>

#include "worldbuilder/tile_ids.h"

namespace ks::wb {

enum class LandLook : uint8_t { Void, Grass, Sand, Dirt, Water, Rock, Cobble };

struct LandDef {
    uint16_t id;
    std::string name;
    uint32_t flags;
    uint16_t texture;  // 0: drawn flat from its art
    LandLook look;
    int variant;
};

enum class ArtKind : uint8_t {
    Marker, WallWest, WallNorth, WallCorner, Floor, Roof, Stairs, Block, Table, LampPost,
    TreeTrunk, TreeLeaves, Bush, Flowers, Fire, Rock, Box, Chest, Crate, Backpack, Bag, Pouch,
    Coins, Apples, Candle, Lantern, Torch, Scroll, Book, Spellbook, Map, Sword, Halberd,
    Garment, Corpse, Cursor, Effect, Crown, Crystal, Mist, Banner
};

// What a worn item looks like, on a body and on the paperdoll.
enum class Garment : uint8_t {
    None, Shirt, Pants, Skirt, Shoes, Cloak, Robe, Cap, HairShort, HairLong, Ponytail, Beard,
    Backpack, Sword, Halberd, Torch, Lantern, Candle, Helmet, Tunic, Gloves, Mount
};

struct StaticDef {
    uint16_t id = 0;
    std::string name;
    uint32_t flags = 0;
    uint8_t weight = 0;
    uint8_t quality = 0;  // layer of a wearable, light index of a light source, frames of an effect
    uint16_t quantity = 1;
    uint16_t anim = 0;    // animation body shown when worn
    uint16_t hue = 0;
    uint16_t light = 0;   // light index while worn or held
    uint8_t height = 0;
    ArtKind kind = ArtKind::Marker;
    int variant = 0;      // kind-specific: frame, orientation, pile size, garment ...
    uint16_t colour = 0;  // main colour of the art (and the radar)
};

struct EquipmentAnim {
    uint16_t anim;
    Garment garment;
};

const std::vector<LandDef>& landCatalog();
const std::vector<StaticDef>& staticCatalog();
// Animation bodies of worn items (all 400 or above: they share the human action table).
const std::vector<EquipmentAnim>& equipmentAnims();
const StaticDef* findStatic(uint16_t id);
const LandDef* findLand(uint16_t id);

// Land textures written to texmaps.kdt: number, size (64 or 128), look.
struct TextureDef {
    uint16_t id;
    int size;
    LandLook look;
};
const std::vector<TextureDef>& textureCatalog();

// The radar colour of a land look.
uint16_t landColour(LandLook look, int variant);

}  // namespace ks::wb
