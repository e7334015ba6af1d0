#pragma once
// Texts over heads: speech, labels and system texts drawn as small windows
// over the world. Each speaker has a chain of texts, newest at the bottom and
// older ones stacked above it; system texts (no speaker) form one chain at the
// bottom left of the screen. A text is rendered once into its bitmap, follows
// its speaker as the view scrolls and objects move, and goes when its lifetime
// has passed or its speaker goes away.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ui/gump.h"

namespace ks::ui {

// Where the texts over a speaker stand: the point just above it, in screen
// coordinates.
struct BarkAnchor {
    int x = 0, y = 0;
    // Texts of the player's own mobile and of items in containers are not
    // re-placed when the view scrolls or objects move.
    bool follows = true;
    // The container window showing the speaker, or none: the texts move and
    // come to front with that window.
    GumpId window = kNoGump;
};

// The shell tells where speakers stand on the screen.
class BarkAnchors {
public:
    virtual ~BarkAnchors() = default;
    // The anchor of texts over speaker; none when the text has no place (an
    // item in a container without an open window, an object not shown).
    // label: a "You see: " text, which stands at the last press in the world
    // view unless the speaker is a mobile or inside a container.
    virtual std::optional<BarkAnchor> anchorOf(Serial speaker, bool label) = 0;

    // The world view reports the point of the player's last press.
    void setLastPress(int x, int y) { pressX_ = x, pressY_ = y; }
    int lastPressX() const { return pressX_; }
    int lastPressY() const { return pressY_; }

private:
    int pressX_ = 0, pressY_ = 0;
};

// How the next text's journal copy is prefixed: plain, "name: " (speech) or
// "You see: " (a label).
enum class JournalKind { Plain = 1, Speech = 2, Label = 3 };

class CBarkTexts;

class CBarkGump final : public CGump {
public:
    // A text of width x height pixels; CBarkTexts::show makes and places it.
    CBarkGump(CBarkTexts& texts, Serial speaker, std::string_view text, Hue hue, uint16_t font, int width,
              int height);

    void Destroy() override;
    // Hovering a text brings it to front (presses pass through to what lies
    // behind: the manager skips texts over heads when it looks for a press).
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override {}
    bool ClosesOnEscape() const override { return false; }
    bool IsBark() const override { return true; }

    Serial speaker() const { return speaker_; }
    const std::string& text() const { return text_; }
    uint32_t createdAt() const { return createdAt_; }
    uint32_t lifetime() const { return lifetime_; }
    CBarkGump* older() const { return older_; }
    CBarkGump* newer() const { return newer_; }
    GumpId belongsTo() const { return window_; }
    bool label() const { return label_; }

private:
    friend class CBarkTexts;
    CBarkTexts& texts_;
    uint32_t createdAt_ = 0;
    uint32_t lifetime_ = 0;
    int anchorX_ = 0, anchorY_ = 0;  // the anchor at the last placement
    int placedX_ = 0, placedY_ = 0;  // where the text stands before clamping
    CBarkGump* older_ = nullptr;
    CBarkGump* newer_ = nullptr;
    GumpId window_ = kNoGump;
    bool follows_ = false;
    bool label_ = false;
    Serial speaker_ = kNoSerial;
    std::string text_;
    Hue hue_ = 0;
    uint16_t font_ = 0;
};

// Creates, places, moves and expires the texts over heads of one window
// manager. It must be destroyed before the manager (it closes its texts).
class CBarkTexts {
public:
    static constexpr int kSpeakerWrap = 200;
    static constexpr int kSystemWrap = 320;
    static constexpr int kSystemAnchorX = 0;
    static constexpr int kSystemAnchorY = 460;

    CBarkTexts(CGumpManager& gumps, BarkAnchors& anchors);
    ~CBarkTexts();
    CBarkTexts(const CBarkTexts&) = delete;
    CBarkTexts& operator=(const CBarkTexts&) = delete;

    // The prefix of the next text's journal copy; it returns to plain after
    // every text.
    void setJournalKind(JournalKind kind, std::string speakerName = {});
    JournalKind journalKind() const { return kind_; }

    // A text over speaker, or a system text at the bottom left with
    // kNoSerial. Its journal copy is written first. Null when the text has no
    // place (the speaker has no anchor) or the font does not exist.
    CBarkGump* show(Serial speaker, std::string_view text, Hue hue, uint16_t font);
    CBarkGump* showSystem(std::string_view text, Hue hue, uint16_t font) { return show(kNoSerial, text, hue, font); }

    // Re-places every following chain whose speaker's anchor moved; the old
    // and new rectangles of each moved text go to the manager's dirty list.
    void follow();
    // Destroys every text whose lifetime has passed (the manager's tick).
    void expire();
    // Destroys the texts over one speaker; every text.
    void destroyOf(Serial speaker);
    void destroyAll();

    // The newest text of a speaker's chain (the system chain with kNoSerial).
    CBarkGump* newest(Serial speaker) const;

    // (height / 15) x 4 seconds.
    static uint32_t lifetimeFor(int height) { return uint32_t(height / 15) * 4000u; }

private:
    friend class CBarkGump;
    void setNewest(Serial speaker, CBarkGump* bark);
    // Unlinks a closing text from its chain and restacks what is left.
    void unlink(CBarkGump& bark);
    // Drops the oldest texts while the chain is 480 pixels or taller (never
    // keep), then fits the chain on the screen.
    void restack(CBarkGump* newest, const CBarkGump* keep);
    // Puts a text at (x, y) before clamping; it is clamped to the screen.
    void place(CBarkGump& bark, int x, int y, int bottomLimit);
    void moveAttached(CGump& window, int dx, int dy, ClipRect& changed);
    void raiseAttached(CGump& window);

    CGumpManager& gumps_;
    BarkAnchors& anchors_;
    bool quiet_ = false;  // texts closed by restacking do not restack again
    JournalKind kind_ = JournalKind::Plain;
    std::string speakerName_;
    std::unordered_map<Serial, CBarkGump*> newest_;  // speakers' chains (the system chain is a manager slot)
};

}  // namespace ks::ui
