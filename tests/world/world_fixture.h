/*
 * Fakes the world's collaborators in memory. FakeTiles answers tile look-ups from maps the test
 * fills, RecordingSink keeps the bytes of each message sent, and RecordingHost records what the
 * world asks the host to show or do. Msg builds the wire bytes that tests feed to the registered
 * handlers, with big-endian fields; for variable-length messages the length is filled in when
 * bytes() is called. Tests subclass RecordingHost to override further host calls and add their own
 * records.
 */
#pragma once
// Small in-memory stand-ins for the tile data, the host and the outgoing
// queue, shared by the world and walking tests.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/bytes.h"
#include "world/host.h"
#include "world/sources.h"
#include "world/world.h"

namespace ks::world::test {

class FakeTiles : public TileInfoSource {
public:
    std::map<uint16_t, StaticTileInfo> statics;
    std::map<uint16_t, std::string> names;
    std::map<uint16_t, LandTileInfo> lands;
    // Only staticTile counts look-ups; landTile and staticName do not.
    mutable int lookups = 0;
    // Mutable because the look-ups are const. Any graphic at or past kTileGraphicCount sets it,
    // yet the call still returns the default info.
    mutable bool outOfRange = false;  // a look-up past the table was asked for

    StaticTileInfo staticTile(uint16_t g) const override {
        ++lookups;
        if (g >= kTileGraphicCount) outOfRange = true;
        auto it = statics.find(g);
        // Unknown graphics give default-constructed info rather than failing.
        return it == statics.end() ? StaticTileInfo{} : it->second;
    }
    LandTileInfo landTile(uint16_t g) const override {
        if (g >= kTileGraphicCount) outOfRange = true;
        auto it = lands.find(g);
        return it == lands.end() ? LandTileInfo{} : it->second;
    }
    std::string staticName(uint16_t g) const override {
        if (g >= kTileGraphicCount) outOfRange = true;
        auto it = names.find(g);
        return it == names.end() ? std::string{} : it->second;
    }
    // Replaces any earlier entry for g as a whole; fields not passed keep their defaults.
    void set(uint16_t g, uint32_t flags, uint8_t height = 0, uint8_t weight = 0) {
        StaticTileInfo t;
        t.flags = flags;
        t.height = height;
        t.weight = weight;
        statics[g] = t;
    }
};

class RecordingSink : public MessageSink {
public:
    std::vector<std::vector<uint8_t>> sent;
    // Copies the bytes at send time, so later changes to m do not reach sent.
    void send(const CMessage& m) override { sent.emplace_back(m.bytes().begin(), m.bytes().end()); }
};

class RecordingHost : public WorldHost {
public:
    // ticks returns this fixed value until a test changes it.
    uint32_t now = 1000;
    std::vector<std::pair<std::string, std::string>> boxes;  // title, text
    std::vector<std::string> texts;                          // system texts
    std::vector<std::string> events;
    std::string titleSet;
    bool inWorld = false;
    int relights = 0;
    // Each window opened takes the next id, so the first is 100 and the second 101.
    WindowId nextWindow = 100;
    std::vector<WindowId> closed, destroyed, redrawn;

    uint32_t ticks() override { return now; }
    void setTitle(const std::string& n) override { titleSet = n; }
    void setInWorld(bool w) override { inWorld = w; }
    void messageBox(const std::string& t, const std::string& x) override { boxes.emplace_back(t, x); }
    // Only the text is kept; hue and font are dropped.
    void systemText(const std::string& t, Hue, uint16_t) override { texts.push_back(t); }
    bool labelStillShown = true;
    int labelsShown = 0;
    void showLabel(CWorldObject&, const std::string&, Hue, uint16_t, const std::string&) override { ++labelsShown; }
    // Gives the same answer, labelStillShown, for every object.
    bool labelShown(const CWorldObject&) override { return labelStillShown; }
    void relight() override { ++relights; }
    void refreshPaperdolls(CMobile&) override { events.push_back("paperdoll"); }
    WindowId openGump(CItem* owner, uint16_t id, bool asContainer) override {
        events.push_back("gump " + std::to_string(id) + (asContainer ? " container" : ""));
        return nextWindow++;
    }
    WindowId openStackWindow(CItem&) override {
        events.push_back("stack");
        return nextWindow++;
    }
    WindowId createDragWindow(Graphic, Hue, uint16_t) override { return nextWindow++; }
    void closeWindow(WindowId w) override { closed.push_back(w); }
    void destroyWindow(WindowId w) override { destroyed.push_back(w); }
    void redrawWindow(WindowId w) override { redrawn.push_back(w); }
    void resetWalker() override { events.push_back("resetWalker"); }
    void startAnimation(CMobile&, const AnimationRequest& a) override {
        events.push_back("anim " + std::to_string(a.action));
    }
    void playSound(const SoundRequest& s) override { events.push_back("sound " + std::to_string(s.sound)); }
    void debugText(const std::string& t) override { events.push_back("debug " + t); }
};

// Message bytes built in tests.
class Msg {
public:
    explicit Msg(uint8_t id, bool variable = false) : variable_(variable) {
        w_.u8(id);
        // Reserves the two-byte length for bytes() to fill.
        if (variable) w_.u16be(0);
    }
    Msg& u8(uint8_t v) { return w_.u8(v), *this; }
    Msg& u16(uint16_t v) { return w_.u16be(v), *this; }
    Msg& u32(uint32_t v) { return w_.u32be(v), *this; }
    Msg& text(const std::string& s, size_t width) { return w_.fixedString(s, width), *this; }
    Msg& zeros(size_t n) { return w_.zeros(n), *this; }
    // Bytes as they are, with no terminator (a text filling its field).
    Msg& raw(const std::string& s) { return w_.bytes(s.data(), s.size()), *this; }
    // The length counts the whole message, id and length included, and is written big-endian: a
    // 50-byte message gets 0x00, 0x32. w_ is left unchanged, so bytes() can be called again after
    // more is appended.
    std::vector<uint8_t> bytes() {
        std::vector<uint8_t> b = w_.data();
        if (variable_ && b.size() >= 3) {
            b[1] = uint8_t(b.size() >> 8);
            b[2] = uint8_t(b.size());
        }
        return b;
    }

private:
    ByteWriter w_;
    bool variable_;
};

}  // namespace ks::world::test
