#pragma once
// Effects of the world model that belong to other parts of the client
// (windows, drawing, sound, the shell). Every operation has a harmless
// default so that a host only overrides what it shows.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "common/types.h"
#include "net/message_writer.h"

namespace ks::world {

class CWorldObject;
class CItem;
class CMobile;

// Windows are named by an id the window manager hands out; 0 is no window.
// Ids (not pointers) are kept on objects so nothing dangles when a window goes.
using WindowId = uint32_t;
constexpr WindowId kNoWindow = 0;

// Outgoing messages, built by the one builder of their id (net/builders.h).
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void send(const CMessage& message) = 0;
};

// One end of a drag or graphic effect: an object when the serial named a
// known mobile, else the position.
struct EffectEnd {
    bool isObject = false;
    Serial serial = 0;
    uint16_t x = 0, y = 0;
    int8_t z = 0;
};

struct DragEffect {
    uint16_t graphic = 0;  // graphic plus increment
    uint16_t amount = 0;
    EffectEnd source, target;
};

struct GraphicEffect {
    uint8_t type = 0;
    uint16_t graphic = 0;
    EffectEnd source, target;
    uint8_t params[6] = {};
};

struct SoundRequest {
    uint8_t mode = 0;
    uint16_t sound = 0;
    uint16_t x = 0, y = 0, z = 0;
};

struct AnimationRequest {
    Serial serial = 0;
    uint16_t action = 0, frameCount = 0, repeatCount = 0;
    uint8_t reverse = 0;
    uint8_t repeat = 0;  // at the end, run once more the other way (the return flag)
    uint8_t delay = 0;
};

// A request an open sequence (0x7B) recorded instead of carrying it out.
using SequenceStep = std::variant<SoundRequest, AnimationRequest, GraphicEffect>;

// The name field of message 0x11 is 30 bytes; its text ends within them, so
// a name has at most 29 characters and never runs into the sex byte after it.
constexpr size_t kStatusNameField = 30;
constexpr size_t kStatusNameLimit = kStatusNameField - 1;

// The one status record of message 0x11.
struct StatusRecord {
    Serial serial = 0;
    std::string name;
    uint16_t bar1Current = 0, bar1Maximum = 0;
    uint8_t editable = 0;
    uint8_t detail = 0;
    uint8_t sex = 0;
    uint16_t values[3] = {};
    uint16_t bar3Current = 0, bar3Maximum = 0;
    uint16_t bar2Current = 0, bar2Maximum = 0;
    uint32_t bigValue = 0;
    uint16_t lastValues[2] = {};
};

struct MultiPlacement {
    uint8_t type = 0;
    uint32_t cursorId = 0;
    uint32_t multiId = 0;
    uint16_t a = 0, b = 0;
    int16_t c = 0;
    uint16_t words[4] = {};
};

class WorldHost {
public:
    virtual ~WorldHost() = default;

    // Shell.
    virtual uint32_t ticks() { return 0; }
    virtual void setTitle(const std::string& name) {}
    virtual void setInWorld(bool inWorld) {}
    virtual void messageBox(const std::string& title, const std::string& text) {}
    virtual void debugText(const std::string& text) {}
    virtual void disconnect() {}
    virtual void loginComplete() {}
    // Closes the login windows still open and returns the chosen character's name.
    virtual std::string closeLoginWindows() { return {}; }
    virtual void closeWaitingWindow() {}
    virtual void deleteRelayConnection() {}

    // System text area.
    virtual void systemText(const std::string& text, Hue hue, uint16_t font) {}
    virtual void clearLastSpeaker() {}
    // Speech over an object (message 0x1C). journalKind prefixes the text's
    // journal copy: 1 nothing, 2 the speaker's name and ": ", 3 "You see: "
    // (a label). With replace the speaker's texts go first.
    virtual void speech(CItem& speaker, const std::string& text, Hue hue, uint16_t font, int journalKind,
                        const std::string& name, bool replace) {}
    // The ignore list and the obscenity filter: false drops the speech; the
    // text may be cleaned in place.
    virtual bool screenSpeech(Serial speaker, const std::string& name, std::string& text) { return true; }
    // The speaker is on the ignore list: its speech and labels are dropped.
    virtual bool speakerIgnored(Serial speaker) { return false; }

    // Map and drawing.
    virtual void recentreMap(uint16_t x, uint16_t y, int8_t z, uint16_t region) {}
    virtual void switchRegion(uint8_t region) {}
    virtual void setMapBounds(const uint16_t bounds[4]) {}
    virtual void clearMapCache() {}
    virtual void startWorldView() {}
    // The land objects around the player were (re)loaded.
    virtual void landReloaded() {}
    virtual void addToDrawOrder(CWorldObject& obj) {}
    virtual void removeFromDrawOrder(CWorldObject& obj) {}
    virtual void redraw(CWorldObject& obj) {}
    // An object is about to be freed: windows and effects tracking it let go.
    virtual void objectDestroyed(CItem& item) {}
    virtual void relight() {}
    // The object joined or left the light list: where its light shone must be drawn again.
    virtual void lightListChanged(CWorldObject& obj) {}
    virtual void buildMulti(CItem& item, uint16_t multiNumber) {}
    virtual void dragEffect(const DragEffect& e) {}
    virtual void graphicEffect(const GraphicEffect& e) {}
    // A closed sequence hands over its steps, to be played one after the
    // other repeat times. False: the host does not play sequences, and the
    // steps are carried out at once.
    virtual bool playSequence(std::vector<SequenceStep>& steps, uint8_t repeat) { return false; }
    // A requested animation started on the mobile (its steps are the world's).
    virtual void startAnimation(CMobile& mobile, const AnimationRequest& a) {}
    virtual void weather(uint8_t type, uint8_t amount) {}
    virtual void playSound(const SoundRequest& s) {}
    // The server asks for a music piece (message 0x6D).
    virtual void playMusic(uint16_t piece) {}
    virtual void enterDeadState() {}
    virtual void destroyOverheadWindows() {}

    // Walking (the walker resets its queue and flags on a teleport).
    virtual void resetWalker() {}
    virtual void followedMobileUpdated(CMobile& mobile) {}
    // The server's following notice (0x15): while on, the player's steps are
    // animated only once the server has acknowledged them.
    virtual void serverFollowingChanged(bool on) {}

    // Target modes.
    virtual void targetRequest(uint8_t kind, uint32_t cursorId) {}
    virtual void multiPlacement(const MultiPlacement& m) {}

    // Windows.
    virtual WindowId openGump(CItem* owner, uint16_t id, bool asContainer) { return kNoWindow; }
    virtual void closeWindow(WindowId w) {}
    virtual void destroyWindow(WindowId w) {}
    virtual void redrawWindow(WindowId w) {}
    virtual void bringToFront(WindowId w) {}
    virtual void containerChildAdded(WindowId w, CItem& child) {}
    virtual void containerChildRemoved(WindowId w, CItem& child) {}
    virtual void refreshSpellbooks(CItem& book) {}
    // Contents for a worn container are about to arrive (message 0x3C): the
    // wearer's window showing it, if one of that kind is open, is closed.
    virtual void wornContainerRefilling(CItem& container) {}
    virtual void refreshPaperdolls(CMobile& mobile) {}
    // The server shows a mobile's paperdoll (0x88): opened or raised, with
    // the title under the figure and the war state of its button.
    virtual void openPaperdoll(CMobile& mobile, const std::string& title, bool war) {}
    virtual WindowId createSpellbook(CItem* owner) { return kNoWindow; }
    virtual void rebuildSpellbook(WindowId w, CItem& owner) {}
    virtual void destroyRadar() {}
    virtual WindowId openStackWindow(CItem& item) { return kNoWindow; }
    virtual WindowId createDragWindow(Graphic graphic, Hue hue, uint16_t amount) { return kNoWindow; }
    virtual WindowId openMapWindow(CItem& map, uint16_t art, const uint16_t corners[4], uint16_t width,
                                   uint16_t height) { return kNoWindow; }
    virtual void setMapEditable(WindowId w, bool editable) {}
    virtual void closeDeathMenu() {}
    virtual void vitalsChanged(CMobile& mobile, const uint16_t values[6]) {}
    virtual void statusChanged(const StatusRecord& record) {}
    virtual void warModeChanged(bool war) {}
    virtual void nameAnswered(Serial serial, const std::string& name) {}
    virtual void showLabel(CWorldObject& obj, const std::string& text, Hue hue, uint16_t font,
                           const std::string& journalPrefix) {}
    // Whether the label last shown for this object is still on the screen.
    virtual bool labelShown(const CWorldObject& obj) { return true; }
    // A typed command waiting for a target (scrolls of kinds 1 and 2).
    virtual void startScrollTarget(int kind, Serial serial) {}
};

}  // namespace ks::world
