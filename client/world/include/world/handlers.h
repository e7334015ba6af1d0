#pragma once
// The handlers of the messages that change the world model. Each takes the
// whole message (id first; the length word of a variable message included),
// reads it through a bounded reader and ignores a message that is too short.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "common/bytes.h"
#include "world/host.h"
#include "world/world.h"

namespace ks::world {

// What one open sequence (0x7B) records at most; later requests are dropped.
constexpr size_t kMaxSequenceRecords = 256;
// Pins one map item keeps at most (0x56).
constexpr size_t kMaxMapPins = 256;

// State that the world messages keep beside the object store.
struct WorldMessageState {
    uint16_t bounds[4] = {};  // the map area the server serves
    bool inWorld = false;
    bool resyncRequested = false;
    bool contentsArriving = false;
    bool zRequest = false;
    bool dead = false;
    uint8_t globalLight = 0;
    uint8_t hour = 0, minute = 0, second = 0;
    uint8_t fightingStyle[3] = {};
    StatusRecord status;
    Serial pendingNameRequest = kNoSerial;
    bool sequenceOpen = false;
    uint8_t sequenceMode = 0;
    std::vector<SequenceStep> sequence;
    bool zChangeBoxShown = false;
};

class CWorldHandlers {
public:
    CWorldHandlers(CWorld& world, WorldHost& host, MessageSink& sink) : world_(world), host_(host), sink_(sink) {}

    WorldMessageState state;

    // Asks the server for a mobile's name (the mobile picker of an input control).
    void requestName(Serial serial);

    // Object and mobile state.
    void objectUpdate(ByteReader& m);        // 0x1A
    void mobileMoved(ByteReader& m);         // 0x77
    void mobileWithEquipment(ByteReader& m); // 0x78
    void deleteObject(ByteReader& m);        // 0x1D
    void playerUpdate(ByteReader& m);        // 0x20
    void enterWorld(ByteReader& m);          // 0x1B
    void regionChange(ByteReader& m);        // 0x76
    void mobileVitals(ByteReader& m);        // 0x2D
    void mobileStatus(ByteReader& m);        // 0x11
    void personalLight(ByteReader& m);       // 0x4E
    void globalLight(ByteReader& m);         // 0x4F
    void gameTime(ByteReader& m);            // 0x5B
    void attackTarget(ByteReader& m);        // 0x30
    void attackCleared(ByteReader& m);       // 0x31
    void warMode(ByteReader& m);             // 0x72
    void mobileName(ByteReader& m);          // 0x98
    void mobileAnimation(ByteReader& m);     // 0x6E
    void dragAnimation(ByteReader& m);       // 0x23
    void graphicEffect(ByteReader& m);       // 0x70
    // Containers and items in hand.
    void openWindow(ByteReader& m);          // 0x24
    void addToContainer(ByteReader& m);      // 0x25
    void containerContents(ByteReader& m);   // 0x3C
    void equipItem(ByteReader& m);           // 0x2E
    void corpseEquipment(ByteReader& m);     // 0x89
    void pickUpRefused(ByteReader& m);       // 0x27
    void dropCleared(ByteReader& m);         // 0x28
    void dropAccepted(ByteReader& m);        // 0x29
    void mapPins(ByteReader& m);             // 0x56
    void openMap(ByteReader& m);             // 0x90
    void paperdoll(ByteReader& m);           // 0x88
    // Groups and following.
    void groupNotice(ByteReader& m);         // 0x39
    void followNotice(ByteReader& m);        // 0x15
    // Other world messages.
    void sequenceBracket(ByteReader& m);     // 0x7B
    void deathState(ByteReader& m);          // 0x2C
    void disconnect(ByteReader& m);          // 0x26
    void loginComplete(ByteReader& m);       // 0x55
    void playSound(ByteReader& m);           // 0x54
    void playMusic(ByteReader& m);           // 0x6D
    void weather(ByteReader& m);             // 0x65
    void targetCursor(ByteReader& m);        // 0x6C
    void multiPlacementCursor(ByteReader& m);// 0x99
    void ignored(ByteReader& m) {}           // 0x2F
    // Speech.
    void speech(ByteReader& m);              // 0x1C

private:
    CMobile* knownMobile(Serial s);
    void equipListed(CMobile& mobile, Serial serial, Graphic graphic, uint8_t increment, uint8_t layer, Hue hue,
                     bool updateGraphic);
    bool addContainerEntry(Serial serial, Graphic graphic, uint8_t increment, uint16_t amount, uint16_t x,
                           uint16_t y, Serial containerSerial, Hue hue);
    void startAnimation(const AnimationRequest& a);
    void record(const SequenceStep& request);
    EffectEnd effectEnd(Serial s, uint16_t x, uint16_t y, int8_t z);

    CWorld& world_;
    WorldHost& host_;
    MessageSink& sink_;
};

using HandlerRegistrar = std::function<void(uint8_t id, std::function<void(ByteReader&)>)>;

// Hands every world handler to the dispatcher.
void registerWorldHandlers(const HandlerRegistrar& reg, CWorldHandlers& handlers);

}  // namespace ks::world
