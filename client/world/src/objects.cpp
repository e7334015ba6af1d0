/*
 * Derives an object's tile properties (flags, height, weight, light word) from static tile data
 * keyed by its lookup graphic, and picks the art shown for it in windows. Each object kind
 * disposes of itself through release, either back into a pool held by CWorld or by deleting
 * itself, so callers use release rather than delete. Items also check whether they occupy their
 * parent mobile's layer slot.
 */
#include "world/objects.h"

#include "world/world.h"

namespace ks::world {

StaticTileInfo staticTileOf(const TileInfoSource& tiles, uint32_t graphic) {
    // Graphics beyond the tile table yield a default-constructed StaticTileInfo, so every query
    // below sees default values for them.
    if (graphic >= kTileGraphicCount) return {};
    return tiles.staticTile(static_cast<uint16_t>(graphic));
}

// Plain world objects and items return to CWorld pools, while the remaining kinds below delete
// themselves.
void CWorldObject::release(CWorld& world) { world.staticPool_.release(this); }

uint32_t CWorldObject::tileFlags(const TileInfoSource& tiles) const {
    return staticTileOf(tiles, lookupGraphic()).flags;
}

int CWorldObject::height(const TileInfoSource& tiles) const {
    return staticTileOf(tiles, lookupGraphic()).height;
}

int CWorldObject::top(const TileInfoSource& tiles) const {
    StaticTileInfo t = staticTileOf(tiles, lookupGraphic());
    // Stairs count half their height with integer division: at z 5 with height 10 a stair's top is
    // 10, while any other tile's top is 15.
    return (t.flags & TileFlag::Stair) ? z + t.height / 2 : z + t.height;
}

bool CWorldObject::isLiftable(const TileInfoSource& tiles) const {
    return staticTileOf(tiles, lookupGraphic()).weight < 91;
}

int CWorldObject::tileWord(const TileInfoSource& tiles) const {
    return staticTileOf(tiles, lookupGraphic()).light;
}

bool CWorldObject::isStackedPile(const TileInfoSource& tiles) const {
    return (tileFlags(tiles) & TileFlag::Stackable) && !isCoinGraphic() && amount > 1;
}

int CWorldObject::windowArt(const TileInfoSource& tiles) const {
    if (graphic >= kMultiGraphicBase) return kNoArt;
    if (isStackedPile(tiles)) {
        // Piles choose one of three art variants by amount, for example amount 3 gives step 1 and
        // art 0x4000 + graphic + 1; this uses graphic itself, not lookupGraphic().
        int step = amount <= 1 ? 0 : amount <= 5 ? 1 : 2;
        return 0x4000 + graphic + step;
    }
    return 0x4000 + static_cast<int>(lookupGraphic());
}

void CItem::release(CWorld& world) { world.itemPool_.release(this); }

bool CItem::isWorn() const {
    if (location != Location::Worn || !parent || !parent->isMobile()) return false;
    const CMobile* m = static_cast<const CMobile*>(parent);
    // Worn only if the parent mobile's slot for this layer points back to this item; an
    // out-of-range layer counts as not worn.
    return layer < kMobileLayers && m->layers[layer] == this;
}

void CMapItem::release(CWorld&) { delete this; }
void CContainer::release(CWorld&) { delete this; }
void CMobile::release(CWorld&) { delete this; }
void CPlayer::release(CWorld&) { delete this; }
void CMultiPart::release(CWorld&) { delete this; }
void CLand::release(CWorld&) { delete this; }

int CMobile::windowArt(const TileInfoSource&) const {
    static constexpr struct {
        uint16_t body;
        int art;
    } kArt[] = {{5, 24861},   {6, 24858},   {200, 24863}, {201, 24859}, {211, 24856}, {212, 24862},
                {214, 24857}, {217, 24860}, {225, 24866}, {226, 24864}, {228, 24865}};
    // Linear search by body graphic; a body not in the table has no window art.
    for (auto& e : kArt)
        if (e.body == graphic) return e.art;
    return kNoArt;
}

}  // namespace ks::world
