#pragma once
// The objects of the world store: statics, items, containers, corpses,
// mobiles, the player and the pieces of a multi-placement preview.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/types.h"
#include "world/host.h"
#include "world/object_list.h"
#include "world/sources.h"

namespace ks::world {

class CWorld;
class CContainer;
class CMobile;

// Graphics at or above this are multis (houses, boats), never tile-data records.
constexpr uint32_t kMultiGraphicBase = 0x4000;
constexpr Graphic kCorpseGraphic = 0x2006;
constexpr int kMobileLayers = 30;
constexpr int kCorpseLayers = 26;
constexpr int kCursorLayer = 0;
constexpr int kMountLayer = 25;
constexpr int kStepQueueSize = 20;
constexpr int kNoArt = -1;

// Tile data of graphic + increment; all zero outside the table, so a peer's
// graphic can never index past it.
StaticTileInfo staticTileOf(const TileInfoSource& tiles, uint32_t graphic);

// Speech or a label drawn above an object.
struct OverheadText {
    std::string text;
    int16_t offsetX = 0, offsetY = 0;
    uint32_t time1 = 0, time2 = 0;
    Hue hue = 0;
    uint16_t font = 0;
    bool isLabel = false;
};

// Where an object is: nowhere (fresh, picked up), in the world list, inside a
// container, or worn on a mobile's layer.
enum class Location : uint8_t { None, World, Container, Worn };

class CWorldObject {
public:
    CWorldObject() = default;
    CWorldObject(const CWorldObject&) = delete;
    CWorldObject& operator=(const CWorldObject&) = delete;
    virtual ~CWorldObject() = default;

    // Returns the object to its pool or frees it.
    virtual void release(CWorld& world);

    virtual bool isObject() const { return true; }
    virtual bool isLand() const { return false; }
    virtual bool isStretchedLand() const { return false; }
    virtual bool isMobile() const { return false; }
    virtual bool isPlayer() const { return false; }
    virtual bool isItem() const { return false; }
    virtual bool isContainer() const { return false; }
    virtual bool skipForWalking() const { return false; }
    virtual bool isCorpse() const { return false; }
    virtual bool isMapItem() const { return false; }
    virtual bool isWorn() const { return false; }
    // The world part of a graphic effect (drawn by render/effect_object.h).
    virtual bool isEffect() const { return false; }

    virtual uint32_t tileFlags(const TileInfoSource& tiles) const;
    virtual int height(const TileInfoSource& tiles) const;
    virtual int top(const TileInfoSource& tiles) const;
    virtual int bottom() const { return z; }
    virtual int edgeHeight(int direction) const { return z; }
    virtual bool isLiftable(const TileInfoSource& tiles) const;
    virtual int tileWord(const TileInfoSource& tiles) const;
    // Gump art shown in windows, or kNoArt.
    virtual int windowArt(const TileInfoSource& tiles) const;
    virtual bool isStackedPile(const TileInfoSource& tiles) const;
    bool isCoinGraphic() const { return graphic == 654 || graphic == 3821; }

    // A static part of a built multi (on the world's multi-part list).
    bool isMultiPart() const { return multiPartHook.linked; }
    bool keep() const { return (miscFlags & 1) != 0; }
    void setKeep(bool on) { miscFlags = on ? (miscFlags | 1) : (miscFlags & ~1); }
    // Scenery loaded from the map's statics blocks: walking and sight read
    // those from the map itself, so they skip the object.
    bool fromMapStatics() const { return (miscFlags & 2) != 0; }
    void setFromMapStatics() { miscFlags |= 2; }
    bool unplaced() const { return location != Location::World && location != Location::Worn; }
    // Graphic used for tile-data and art look-ups.
    uint32_t lookupGraphic() const { return uint32_t(graphic) + increment; }

    uint16_t x = 0xFFFF, y = 0xFFFF;
    int16_t z = 0;
    Graphic graphic = 0;
    uint8_t increment = 0;
    uint16_t amount = 0;
    Hue hue = 0;
    uint8_t facing = 0;
    uint8_t miscFlags = 0;
    bool inLightList = false;
    Location location = Location::None;

    ListHook worldHook;     // world list, or the contents of a container
    ListHook lightHook;
    ListHook faintHook;
    ListHook animatedHook;
    ListHook multiPartHook;
    ListHook serialHook;    // items only
    ListHook mobileHook;    // mobiles only
    std::vector<OverheadText> texts;

    friend class CWorld;
};

struct MapPin {
    uint16_t x = 0, y = 0;
};

class CItem : public CWorldObject {
public:
    explicit CItem(Serial s) : serial(s) {}
    void release(CWorld& world) override;
    bool isItem() const override { return true; }
    bool isWorn() const override;

    bool hidden() const { return (flags & 0x80) != 0; }
    bool isMulti() const { return multi; }

    Serial serial;
    CItem* parent = nullptr;  // holder: a container or a mobile
    WindowId openWindow = kNoWindow;
    WindowId extraWindows[2] = {kNoWindow, kNoWindow};
    uint8_t flags = 0;
    uint8_t layer = 0;
    int32_t lightLevel = 0;
    bool multi = false;
    uint16_t multiNumber = 0;
    bool isNew = false;
};

class CMapItem : public CItem {
public:
    using CItem::CItem;
    void release(CWorld& world) override;
    bool isMapItem() const override { return true; }
    std::vector<MapPin> pins;
    bool editable = false;
};

class CContainer : public CItem {
public:
    explicit CContainer(Serial s) : CItem(s), contents(&CWorldObject::worldHook) {}
    void release(CWorld& world) override;
    bool isContainer() const override { return true; }

    ObjectList contents;  // children, linked through their world hooks
    Serial owner = kNoSerial;
    Serial tradeSlots[2] = {kNoSerial, kNoSerial};
};

class CCorpse : public CContainer {
public:
    explicit CCorpse(Serial s) : CContainer(s) { layers.fill(0); }
    bool isCorpse() const override { return true; }
    uint32_t tileFlags(const TileInfoSource&) const override { return 0; }
    int height(const TileInfoSource&) const override { return 6; }
    int top(const TileInfoSource&) const override { return z + 6; }
    // Serials of the items the corpse is drawn wearing.
    std::array<Serial, kCorpseLayers> layers;
};

struct StepEntry {
    uint16_t x = 0, y = 0;
    int8_t z = 0;
    Graphic graphic = 0;
    uint8_t facing = 0;  // bit 0x80: running
    uint8_t flags = 0;
    friend bool operator==(const StepEntry&, const StepEntry&) = default;
};

struct StepQueue {
    std::array<StepEntry, kStepQueueSize> entries{};
    int count = 0;
};

// A requested animation (message 0x6E, idle actions): while it runs the
// mobile is drawn with its explicit action and frame. CAnimationSlots steps it.
struct AnimationState {
    bool active = false;
    uint16_t action = 0;
    int frame = 0;
    uint16_t frameCount = 0;
    uint8_t delay = 0;            // frames to wait between steps, plus one
    uint16_t tickCounter = 0;
    bool reverse = false;
    bool returnAfter = false;     // at the end, run once more the other way
    uint16_t repeatCount = 0;     // 0: repeats without end
    uint16_t repeatCounter = 0;
    int slot = -1;                // its animation slot; -1 while none runs
    uint32_t startTime = 0;

    // It runs and will come to an end by itself.
    bool willEnd() const { return active && slot >= 0 && repeatCount != 0; }
};

// How far a mobile is through the step it is walking, for drawing it: the
// walker updates it every world tick.
struct MotionState {
    int remaining = 0;          // frames of the current step still to go (other mobiles)
    int movesPerTile = 1;       // frames the current step takes
    uint16_t prevX = 0, prevY = 0;
    int16_t prevZ = 0;          // the cell the step started from
    bool falling = false;
    int drop = 0;               // how far a falling step goes down
    int offsetX = 0, offsetY = 0;  // screen offset from the mobile's cell
    bool idle = false;
    int idleFrame = 0;
};

// An effect stuck to a mobile, drawn over it after its body; the effect owns
// it and takes it off the mobile's list when it ends.
struct AttachedEffect {
    uint16_t graphic = 0;  // static art shown now
};

class CMobile : public CContainer {
public:
    explicit CMobile(Serial s) : CContainer(s) { layers.fill(nullptr); }
    void release(CWorld& world) override;
    bool isMobile() const override { return true; }
    uint32_t tileFlags(const TileInfoSource&) const override { return 0; }
    int height(const TileInfoSource&) const override { return 15; }
    int top(const TileInfoSource&) const override { return z + 15; }
    int tileWord(const TileInfoSource&) const override { return 1; }
    int windowArt(const TileInfoSource&) const override;
    bool isStackedPile(const TileInfoSource&) const override { return false; }
    bool isLiftable(const TileInfoSource&) const override { return false; }
    int currentFrame() const { return animation.active ? animation.frame : -1; }
    bool isGhost() const { return graphic == 402 || graphic == 403; }
    uint8_t direction() const { return facing & 7; }

    std::array<CItem*, kMobileLayers> layers;
    bool moving = false, running = false, droppingQueue = false;
    uint32_t lastUpdate = 0;
    bool warMode = false;
    StepQueue steps;
    bool mounted = false, armed = false;
    AnimationState animation;
    int counters[2] = {0, 0};
    int pendingSound = -1;
    MotionState motion;
    // Frame count of the body's record at its last drawing (0: none); drawing
    // keeps it, so it changes on a const mobile.
    mutable int drawnFrameCount = 0;
    // Attached effects in the order they were attached.
    std::vector<const AttachedEffect*> attachedEffects;
};

class CPlayer : public CMobile {
public:
    explicit CPlayer(Serial s) : CMobile(s) {}
    void release(CWorld& world) override;
    bool isPlayer() const override { return true; }

    struct Bar {
        uint16_t maximum = 0, current = 0;
    };
    Bar bars[3];
    Serial attackTarget = kNoSerial;  // by serial, so a delete never leaves it dangling
    bool following = false;
    Serial followed = kNoSerial;
    int16_t walkZ = 0;
};

// A land cell around the player, made from the map: flat (the art diamond at
// corner 0's height) or stretched over its four corner heights with a texture.
// x and y are the unwrapped position used for drawing.
class CLand : public CWorldObject {
public:
    void release(CWorld& world) override;
    bool isLand() const override { return true; }
    bool isStretchedLand() const override { return stretched; }
    bool skipForWalking() const override { return true; }  // walking reads the map itself
    uint32_t tileFlags(const TileInfoSource&) const override { return 0; }
    int height(const TileInfoSource&) const override { return 0; }

    std::array<int8_t, 4> corners{};  // heights of corners 0 (top) to 3 (left)
    bool stretched = false;
    bool backFace = false;        // a stretched tile facing away is never drawn
    bool splitTopBottom = true;   // triangles 0-1-2 and 2-3-0; else 0-1-3 and 1-2-3
    std::array<uint8_t, 4> shade{};  // darkening of each corner, 0 to 15
};

// One piece of a multi-placement preview.
class CMultiPart : public CWorldObject {
public:
    void release(CWorld& world) override;
};

}  // namespace ks::world
