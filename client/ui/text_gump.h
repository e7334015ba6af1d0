#pragma once
// CTextGump: the journal window. It shows the journal's entries word-wrapped
// in a framed, resizable body with a scroll thumb, scroll buttons, a lock (on:
// the view stays where the player put it; off: it follows the newest entry),
// and a minimised state. At most one is open (gump id 7).

#include <cstdint>

#include "ui/gump.h"
#include "ui/gump_manager.h"
#include "ui/ui_services.h"

namespace ks {
class CJournal;
}

namespace ks::ui {

class CButtonGump;
class CThumbGump;

constexpr int kTextGumpId = kTextWindowGump;

class CTextGump final : public CGump {
public:
    static constexpr int kFont = 3;
    static constexpr int kIndent = 2;
    static constexpr int kBodyArt = 7;
    static constexpr int kMinimisedArt = 2096;
    static constexpr int kFrameArt = 5150;
    static constexpr int kThumbArt = 31;
    static constexpr int kUpArrowArt = 5208;
    static constexpr int kDownArrowArt = 5209;
    static constexpr int kMarkFont = 1;
    static constexpr int kLockArt = 32;
    static constexpr int kScrollStep = 6;   // pixels per repeat of a scroll button
    static constexpr int kTrackJump = 10;   // entries per click in the scroll track
    static constexpr int kResizeCorner = 25;

    // At (x, y), sized from its body art. Call build() once it is linked.
    CTextGump(const UiServices& services, CJournal& journal, int x, int y);
    // Makes the controls and the first picture, scrolled to the end.
    void build();

    void Draw(const ScreenPiece& piece) override;
    // The panel is solid: hit anywhere in its rectangle.
    bool HitTest(int x, int y) override { return x >= 0 && y >= 0 && x < shownWidth() && y < shownHeight(); }
    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnRightUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnThumbMove(int position, int range, CGump* thumb) override;
    void OnThumbRelease(int position, int range, CGump* thumb) override { OnThumbMove(position, range, thumb); }
    void OnResized(int width, int height) override;
    void Update() override;
    bool IsText() const override { return true; }

    // The text area in window coordinates.
    ClipRect textArea() const { return {38, 26, width - 49, height - 26}; }
    // The entry shown at the top (its index in the journal now) and its rows
    // scrolled out above the text area.
    int topEntry() const;
    int topOffset() const { return offset_; }
    bool locked() const { return locked_; }
    void setLocked(bool on);
    bool minimised() const { return alternateState != 0; }
    void setMinimised(bool on) override;
    // Moves the view by pixels (positive: towards the newest); turns the lock on.
    void scrollBy(int pixels);
    // The last entry ends at the bottom of the text area.
    void scrollToEnd();
    // The height of an entry as the window draws it (wrapped, indented).
    int entryHeight(int index) const;

private:
    void makeControls();
    void render();
    void drawMarks(GumpBitmap& body);
    void syncThumb();
    void clampTop();
    int entryCount() const;
    CGumpManager& gumps() const { return *manager(); }

    CJournal& journal_;
    uint64_t top_ = 0;  // absolute entry number: the journal's removed count + index
    int offset_ = 0;
    bool locked_ = false;
    uint64_t seen_ = 0;  // entries added to the journal when last drawn
    GumpId thumb_ = kNoGump, lock_ = kNoGump;
    bool held_ = false;
    int pendingTrack_ = 0;  // -1 or +1: a press in the scroll track, taken on the next tick
    uint32_t lastPress_ = 0;
    bool pressedBefore_ = false;
};

// Registers the journal window with the manager: gump id 7 opens it (or
// raises the open one) at (0, 0); FindGumpOfKind(Text) finds it.
void registerTextWindow(CGumpManager& manager, CJournal& journal);

}  // namespace ks::ui
