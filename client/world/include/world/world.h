#pragma once
// CWorld: the one store of every object the server has told the client about.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "world/animations.h"
#include "world/host.h"
#include "world/objects.h"
#include "world/pool.h"
#include "world/sources.h"

namespace ks::world {

// Objects farther than this from the player are not kept.
constexpr int kVisibleRange = 18;

// What the player held before picking an item up, so a refusal can put it back.
struct HeldItem {
    bool holding = false;
    Serial serial = kNoSerial;
    Graphic graphic = 0;
    uint8_t increment = 0;
    Hue hue = 0;
    uint16_t amount = 0;
    uint32_t tileFlags = 0;
    uint16_t x = 0, y = 0;
    int16_t z = 0;
    // Where it was, by serial so nothing dangles: a mobile's layer, a container, or the world.
    Serial mobile = kNoSerial;
    uint8_t layer = 0;
    Serial container = kNoSerial;
    WindowId dragWindow = kNoWindow;
};

struct PendingText {
    Serial serial = 0;
    OverheadText text;
    uint8_t age = 0;
};

// The fields of an object or mobile update.
struct ObjectUpdate {
    Serial serial = 0;
    Graphic graphic = 0;  // 0x4000 and above: a multi
    uint8_t increment = 0;
    uint16_t amount = 0;
    uint16_t x = 0, y = 0;
    int8_t z = 0;
    uint8_t facing = 0;
    Hue hue = 0;
    uint8_t flags = 0;
};

class CWorld {
public:
    CWorld(const TileInfoSource& tiles, WorldHost& host, MessageSink& sink);
    ~CWorld();
    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    const TileInfoSource& tiles() const { return tiles_; }
    // The terrain and its statics, which line of sight reads beside the placed objects.
    void attachMap(const MapSource* map) { map_ = map; }
    WorldHost& host() { return host_; }
    MessageSink& sink() { return sink_; }
    CAnimationSlots& animations() { return animations_; }

    // A listener told of every mobile that leaves the store, for as long as
    // the returned handle lives: whatever holds the handle can never be told
    // after it is gone, whichever of the two goes first.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription() { end(); }
        void end();

    private:
        friend class CWorld;
        struct Listeners;
        Subscription(std::weak_ptr<Listeners> list, uint32_t id) : list_(std::move(list)), id_(id) {}
        std::weak_ptr<Listeners> list_;
        uint32_t id_ = 0;
    };
    [[nodiscard]] Subscription onMobileGone(std::function<void(Serial)> listener);

    CPlayer& player() { return *player_; }
    const CPlayer& player() const { return *player_; }
    void setPlayerSerial(Serial s);
    // False while the store is torn down (the player already gone).
    bool isPlayerSerial(Serial s) const { return player_ && s == player_->serial; }

    // --- finding -------------------------------------------------------
    CItem* find(Serial s) const;
    // The player's attack target, if it still exists.
    CMobile* attackTarget() const;
    // The outermost holder of an item (the item itself when it is not held);
    // null when the holder chain is broken or unreasonably long.
    CItem* outermostHolder(CItem& item) const;
    // Placed objects whose cell is (x, y), in the order they were placed.
    const std::vector<CWorldObject*>* objectsAt(int x, int y) const;

    // --- creating and destroying --------------------------------------
    // A static world object (scenery) from the map loader, unplaced.
    CWorldObject* createStatic(Graphic g, Hue hue);
    // An item of the class its graphic calls for (corpse, map item,
    // container, plain item); a mobile for a serial without the item bit.
    // Null when the serial is taken or allocation fails.
    CItem* createItem(Serial s, Graphic g, uint8_t increment);
    // An object for an equip message: a container or a plain item.
    CItem* createEquipItem(Serial s, Graphic g, uint8_t increment);
    // Creates or updates an object from an update message. Returns the object,
    // or null when it was released (too far from the player) or refused.
    CItem* updateObject(const ObjectUpdate& u);
    // Destroys an object and everything it holds. The player is never destroyed.
    void destroy(CWorldObject* obj);
    // Releases every object but the player, and the player's layers 0 to 25.
    void clearForEntry();
    // Releases the object when it is farther than the visible range and not kept.
    // Returns true when it was released.
    bool releaseIfFar(CItem* obj);

    // --- placing ---------------------------------------------------------
    void place(CWorldObject& obj, uint16_t x, uint16_t y, int16_t z);
    // Refuses (false) when the container is the object or is held by it.
    bool putIntoContainer(CItem& obj, CContainer& container, uint16_t x, uint16_t y);
    // Refuses (false) for a layer out of range or an object that may not be worn.
    bool equip(CItem& obj, CMobile& mobile, int layer);
    void unplace(CWorldObject& obj);
    // Moves a placed object to another cell (walking, wrap shifts).
    void moveObject(CWorldObject& obj, uint16_t x, uint16_t y, int16_t z);
    void setLightLevel(CItem& item, int32_t level);
    // Shifts every placed object when the player crosses the main world's edge,
    // so the neighbourhood stays contiguous.
    void shiftAll(int dx, int dy);
    // The walker's distance sweep, every tick: multi parts leave and rejoin the
    // world by distance; loose objects (no holder) beyond the range are released.
    void sweepByDistance();
    // After a tile-data change of the Animated or LightSource bits.
    void rebuildAnimatedAndLights();
    // A container window was closed: what it showed is let go, except a corpse's.
    void containerWindowClosed(CContainer& container);

    // --- tests -----------------------------------------------------------
    // Position used for distance: a mobile's newest queued step, a held item's
    // outermost holder.
    bool effectivePosition(const CWorldObject& obj, int& x, int& y, int& z) const;
    bool within(const CWorldObject& obj, int n) const;
    bool lineOfSight(int fx, int fy, int fz, int tx, int ty, int tz, uint32_t mask) const;
    bool withinReach(CItem& item) const;
    // Map edge wrap of an incoming coordinate, relative to the player.
    void wrapNearPlayer(uint16_t& x, uint16_t& y) const;

    // --- player actions ----------------------------------------------------
    void pickUp(CItem& item, uint16_t amount);
    void use(CItem& item);
    void look(CWorldObject& obj);
    std::string name(const CWorldObject& obj) const;

    // --- overhead texts ----------------------------------------------------
    void rememberTexts(CItem& obj);
    void reattachTexts(CItem& obj);
    void agePendingTexts();  // once a second
    void destroyAllTexts();
    const std::vector<PendingText>& pendingTexts() const { return pending_; }

    // --- multi preview -----------------------------------------------------
    CMultiPart* addPreviewPart(Graphic g, uint16_t x, uint16_t y, int16_t z);
    void clearPreview();
    const std::vector<CMultiPart*>& preview() const { return preview_; }

    // --- lists and state -----------------------------------------------------
    const ObjectList& worldList() const { return world_; }
    const ObjectList& lightList() const { return light_; }
    const ObjectList& faintList() const { return faint_; }
    const ObjectList& animatedList() const { return animated_; }
    const ObjectList& multiPartList() const { return multiParts_; }
    const ObjectList& serialList() const { return serials_; }
    const ObjectList& mobileList() const { return mobiles_; }
    void addMultiPart(CWorldObject& obj);  // a static part of a built multi

    HeldItem held;
    WindowId pendingPickUpWindow = kNoWindow;
    // The light levels (0x4E) of every object in the world or worn.
    int32_t lightSum = 0;

    // Pool statistics (live objects, capacity).
    size_t staticsLive() const { return staticPool_.live(); }
    size_t staticsCapacity() const { return staticPool_.capacity(); }
    size_t itemsLive() const { return itemPool_.live(); }
    size_t itemsCapacity() const { return itemPool_.capacity(); }

private:
    friend class CWorldObject;
    friend class CItem;

    void destroyOne(CWorldObject* obj);
    void unlinkFromSerialList(CItem* item);
    void linkSerial(CItem* item);
    void cellAdd(CWorldObject* obj);
    void cellRemove(CWorldObject* obj);
    void joinSideLists(CWorldObject& obj, bool light);
    void leaveSideLists(CWorldObject& obj);
    void joinLight(CWorldObject& obj);
    void leaveLight(CWorldObject& obj);
    // Adds (sign +1) or takes away (-1) the object's own light level from the
    // sum when it counts there, and asks for relighting.
    void addOwnLight(CWorldObject& obj, int sign);
    CItem* updateMobile(CMobile& m, const ObjectUpdate& u, uint16_t x, uint16_t y);
    void sendUse(Serial s);

    const TileInfoSource& tiles_;
    const MapSource* map_ = nullptr;
    WorldHost& host_;
    MessageSink& sink_;

    CAnimationSlots animations_{host_};
    ObjectPool<CWorldObject, 512> staticPool_;
    ObjectPool<CItem, 64> itemPool_;

    ObjectList world_{&CWorldObject::worldHook};
    ObjectList light_{&CWorldObject::lightHook};
    ObjectList faint_{&CWorldObject::faintHook};
    ObjectList animated_{&CWorldObject::animatedHook};
    ObjectList multiParts_{&CWorldObject::multiPartHook};
    ObjectList serials_{&CWorldObject::serialHook};
    ObjectList mobiles_{&CWorldObject::mobileHook};
    std::unordered_map<Serial, CItem*> bySerial_;
    std::unordered_map<uint32_t, std::vector<CWorldObject*>> cells_;
    std::vector<PendingText> pending_;
    std::vector<CMultiPart*> preview_;
    CPlayer* player_ = nullptr;
    bool tearingDown_ = false;
    std::shared_ptr<Subscription::Listeners> mobileGone_;
};

}  // namespace ks::world
