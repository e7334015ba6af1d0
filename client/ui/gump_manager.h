#pragma once
// CGumpManager: the one owner of every open window. It keeps the window tree
// (new windows in front), routes the mouse and keys to windows (capture,
// hover, focus, the modal window), finds the window under a point, moves
// windows, and composites them over the world each frame: the screen under
// every window is saved, the windows drawn, the frame presented, and the
// world put back.
//
// Destroyed windows are unlinked at once but freed only when no walk of the
// window list is running, so a walk that meets a window another walk (or the
// window itself) destroyed sees closed() and skips it.

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "render/screen_buffer.h"
#include "ui/gump.h"
#include "ui/ui_services.h"

namespace ks::ui {

// The manager's single-window slots, each cleared when its window closes.
enum class GumpSlot { Modal, SystemText, ClientConfig, Radar, Count };

// The client configuration window's gump id (and first picture).
constexpr int kClientConfigGump = 5000;
// Gump ids that stand for windows of their own classes rather than for a
// bare picture: the radar (and its second form), the journal, a status
// window, a paperdoll, a shop and the amount window.
constexpr int kRadarGump = 5010;
constexpr int kTextWindowGump = 7;
constexpr int kStatusWindowGump = 8;
constexpr int kPaperdollWindowGump = 10;
constexpr int kShopWindowGump = 48;
constexpr int kStackWindowGump = 49;
// Whether an id names one of those windows (or the configuration window):
// without an opener registered for it, OpenGump opens nothing.
bool isWindowClassId(int gumpId);

class CGumpManager {
public:
    CGumpManager(ScreenBuffer& screen, UiServices services);
    ~CGumpManager();
    CGumpManager(const CGumpManager&) = delete;
    CGumpManager& operator=(const CGumpManager&) = delete;

    UiServices& services() { return services_; }
    ScreenBuffer& screen() { return screen_; }

    // --- creating, finding and closing -----------------------------------
    // Links a window as the front-most child of parent, or at the head of the
    // top-level list, and gives it its id. Returns the window.
    CGump* AddGump(std::unique_ptr<CGump> window, CGump* parent = nullptr);
    template <typename T, typename... Args>
    T* create(CGump* parent, Args&&... args) {
        return static_cast<T*>(AddGump(std::make_unique<T>(std::forward<Args>(args)...), parent));
    }
    // The open window with this id, or null (closed or never opened).
    CGump* find(GumpId id) const;
    // Closes a window: subclass Destroy, slots cleared (capture, hover,
    // focus, modal, system text, configuration, radar), children destroyed
    // first to last, unlinked. The window is freed once no walk of the list
    // runs (at once when called from outside one): keep its id, not the
    // pointer. Closing an id already closed does nothing.
    void destroy(CGump* window);
    void destroy(GumpId id) { destroy(find(id)); }

    // Opens the window for a gump id (gump art, or a number a subsystem
    // registered an opener for). An open window of the same owner (or, with
    // no owner, an owner-less top-level window) that the opener's match
    // accepts, or that shows the same picture when there is no opener, is
    // brought to front and returned instead. The configuration window's id
    // without both of its pictures shows the missing-art box and opens
    // nothing; so does a window-class id (isWindowClassId) with no opener.
    // Otherwise: a registered opener creates it; with asContainer the
    // container opener; else a plain window showing the gump art at
    // (640 - its width, 0). Null when nothing opens.
    CGump* OpenGump(Serial owner, int gumpId, CGump* parent = nullptr, bool asContainer = false);
    struct Opener {
        // Creates the window (linking it with AddGump); null when it cannot.
        std::function<CGump*(CGumpManager&, Serial owner, int gumpId, CGump* parent)> create;
        // Whether an open window of the owner is the one to raise instead.
        std::function<bool(const CGump&, int gumpId)> matches;
    };
    void setOpener(int gumpId, Opener opener);
    void setContainerOpener(Opener opener);

    // Closes every window showing this object (the server deleted it).
    void ownerDeleted(Serial owner);
    // Closes every top-level window whose ClosesOnEscape answers true.
    void CloseOnEscape();
    // Closes every flying effect window.
    void closeAllMissiles();
    // Closes every top-level window but the world view and the input line.
    void closeAllForWorldEntry();
    // The first top-level window of a kind; what each kind matches is
    // registered by the subsystem that owns the window.
    CGump* FindGumpOfKind(GumpKind kind) const;
    void setKindMatcher(GumpKind kind, std::function<bool(const CGump&)> matches);

    // --- order, focus and slots ------------------------------------------
    void BringToFront(CGump* window, bool keepFocus = false);
    // Windows that are never reordered (the character creation screens).
    std::function<bool(const CGump&)> neverReorder;
    void SetFocus(CGump* window);
    void KillFocus();
    CGump* focused() const { return focused_; }
    CGump* slot(GumpSlot s) const { return slots_[size_t(s)]; }
    void setSlot(GumpSlot s, CGump* window) { slots_[size_t(s)] = window; }
    CGump* modal() const { return slot(GumpSlot::Modal); }
    CGump* hovered() const { return hovered_; }
    // Top-level windows, front-most first.
    const std::vector<CGump*>& topLevel() const { return top_; }

    // --- the mouse ---------------------------------------------------------
    // The deepest window under a screen point, or null.
    CGump* FindGumpAt(int x, int y, const CGump* ignore = nullptr, bool skipBarks = false) const;
    // The window every mouse event goes to until it lets go, or null.
    CGump* captured() const { return captured_; }
    void capture(CGump* window) { captured_ = window; }
    void releaseCapture(const CGump* window) {
        if (captured_ == window) captured_ = nullptr;
    }
    // Button events at screen points: the window under the point (texts over
    // heads skipped) is captured if nothing is, and the captured window gets
    // the event at its local point.
    void onLeftDown(int x, int y);
    void onLeftUp(int x, int y);
    void onRightDown(int x, int y);
    void onRightUp(int x, int y);

    // --- keys ----------------------------------------------------------------
    // A navigation key (kKeyPageUp..kKeyDelete): to the focused window. False
    // when no window has the focus (the speech line takes it).
    bool onKey(int code);
    // A typed character: to the focused window; without one Escape closes
    // what closes on Escape and Tab is dropped. False when the speech line
    // should take it.
    bool onChar(int ch);

    // --- moving ------------------------------------------------------------
    // Moves a window; with clamp at least min(size, 50) pixels of it stay on
    // the screen. Children and the texts over it move along. Returns the
    // screen rectangle that changed, clipped to the screen.
    ClipRect MoveBy(CGump* window, int dx, int dy, bool clamp);
    // Texts shown over a window (texts over items in a container) move and
    // come to front with it.
    std::function<void(CGump& window, int dx, int dy, ClipRect& changed)> moveAttachedTexts;
    std::function<void(CGump& window)> raiseAttachedTexts;

    // --- the frame -----------------------------------------------------------
    // Every game tick: expired texts go (expireTexts), each top-level window
    // gets Update, then drag and hover are processed.
    void Tick();
    std::function<void()> expireTexts;
    // Saves under, draws and (when present is given) presents, then restores
    // the world, for the screen rectangle r.
    void Composite(const ClipRect& r, const std::function<void()>& present);
    // Whether a window changed since the last composite (a frame must be presented).
    bool changed() const { return changed_; }
    void markChanged() { changed_ = true; }
    // The rectangles texts over heads left this frame; an overfull list
    // collapses to the whole screen.
    void addDirtyRect(const ClipRect& r);
    const std::vector<ClipRect>& dirtyRects() const { return dirty_; }

    // --- walking the list ------------------------------------------------------
    // Calls fn for each top-level window from the head (front) as the list
    // stood when the walk began, skipping windows closed meanwhile. Windows
    // may be destroyed and opened during the walk.
    void forEachTopLevel(const std::function<void(CGump&)>& fn);
    // Saves the screen under the window's part of one unbroken piece of the
    // ring (the base SaveUnder); it is put back after the frame is presented.
    void saveUnder(CGump& window, const ClipRect& piece);
    // Saved-under rectangles of the last pass (tests, benchmarks).
    size_t savedUnderCount() const { return saved_.size(); }

private:
    static CGump* takingInput(CGump* g);
    struct WalkGuard;
    bool hasArt(int gumpId) const;
    void link(CGump* window, CGump* parent);
    void unlink(CGump* window);
    void destroyTree(CGump* window);
    void collect();
    void drawPiece(const ClipRect& piece);
    void restoreAll();
    ClipRect moveRecursive(CGump* window, int dx, int dy, bool top, bool clamp);

    ScreenBuffer& screen_;
    UiServices services_;
    std::unordered_map<GumpId, std::unique_ptr<CGump>> windows_;
    std::vector<std::unique_ptr<CGump>> graveyard_;
    std::vector<CGump*> top_;  // front-most first
    GumpId nextId_ = 1;
    int walkDepth_ = 0;
    CGump* focused_ = nullptr;
    CGump* hovered_ = nullptr;
    CGump* captured_ = nullptr;
    CGump* slots_[size_t(GumpSlot::Count)] = {};
    bool destroyingChildren_ = false;
    bool changed_ = true;
    std::unordered_map<int, Opener> openers_;
    Opener containerOpener_;
    std::unordered_map<int, std::function<bool(const CGump&)>> kinds_;
    struct SavedRect {
        ClipRect rect;  // one unbroken piece of the ring
    };
    std::vector<SavedRect> saved_;
    std::vector<Pixel> backing_;  // the same ring layout as the screen
    std::vector<ClipRect> dirty_;
};

}  // namespace ks::ui
