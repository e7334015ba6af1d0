/*
 * Keeps every open window in an id-keyed map that owns it, plus a front-first tree of raw pointers
 * (top_ and each window's children_) that input, hit testing, moving and drawing walk. Destroying
 * a window unlinks it at once but moves its ownership to a graveyard, which WalkGuard empties only
 * when the outermost walk ends, so a pointer held by a running walk stays valid and shows closed_.
 * Presses pick and capture a window through FindGumpAt, keys go to the focused window, and Tick
 * updates windows and then handles drag and hover. Composite saves the world under each window
 * into a backing ring, draws the windows back to front, presents, and copies the saved pixels
 * back.
 */
#include "ui/gump_manager.h"

#include <algorithm>
#include <cstring>

#include "data/gump.h"
#include "render/dirty_list.h"

namespace ks::ui {

namespace {
// Once the dirty list holds this many rectangles, the next addDirtyRect replaces it with the
// single whole-screen rectangle.
constexpr size_t kMaxDirtyRects = 1000;
// How many pixels of each axis a clamped move keeps on the screen, or the window's whole size when
// that is smaller.
constexpr int kKeepOnScreen = 50;
}  // namespace

// Holds off freeing destroyed windows while any walk is running.
struct CGumpManager::WalkGuard {
    // Guards nest by counting, so a destroy inside a walk that is itself inside another walk frees
    // nothing until the outermost guard ends.
    explicit WalkGuard(CGumpManager& m) : m(m) { ++m.walkDepth_; }
    ~WalkGuard() {
        // Only the guard that brings the depth back to zero empties the graveyard.
        if (--m.walkDepth_ == 0) m.collect();
    }
    CGumpManager& m;
};

CGumpManager::CGumpManager(ScreenBuffer& screen, UiServices services)
    : screen_(screen), services_(std::move(services)), backing_(ScreenBuffer::kPixels, 0) {}

CGumpManager::~CGumpManager() {
    // Windows go without their close actions: the program is ending.
    focused_ = nullptr;
    // Marking every window closed makes anything still walking them treat them as gone; Destroy is
    // not called here, and focusChanged is not reported.
    for (auto& [id, w] : windows_) w->closed_ = true;
}

// ---------------------------------------------------------------------------
// Creating and closing

CGump* CGumpManager::AddGump(std::unique_ptr<CGump> window, CGump* parent) {
    // A null window, or a parent already closed, adds nothing and returns null; in the second case
    // the passed window is freed when its unique_ptr leaves scope.
    if (!window) return nullptr;
    if (parent && parent->closed_) return nullptr;
    CGump* w = window.get();
    w->manager_ = this;
    w->id_ = nextId_++;
    // The counter skips kNoGump by restarting at 1, so that value is never given out.
    if (nextId_ == kNoGump) nextId_ = 1;
    windows_[w->id_] = std::move(window);
    link(w, parent);
    changed_ = true;
    // OnLinked runs after the window is in both the map and the tree, so it can add children, be
    // found by id or be destroyed.
    w->OnLinked();
    return w;
}

void CGumpManager::link(CGump* w, CGump* parent) {
    w->parent_ = parent;
    auto& list = parent ? parent->children_ : top_;
    // Inserting at the head makes the newest window the front-most of its list.
    list.insert(list.begin(), w);
}

void CGumpManager::unlink(CGump* w) {
    auto& list = w->parent_ ? w->parent_->children_ : top_;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

CGump* CGumpManager::find(GumpId id) const {
    auto it = windows_.find(id);
    // Windows moved to the graveyard are gone from the map, and closed ones still mapped are
    // hidden too, so a stale id yields null.
    return it == windows_.end() || it->second->closed_ ? nullptr : it->second.get();
}

void CGumpManager::destroy(CGump* window) {
    // A second close and a window of another manager are both ignored.
    if (!window || window->closed_ || window->manager_ != this) return;
    // The guard keeps the destroyed subtree alive until this call, or any walk enclosing it,
    // returns.
    WalkGuard guard(*this);
    destroyTree(window);
    changed_ = true;
}

void CGumpManager::destroyTree(CGump* w) {
    // closed_ is set first so that anything reached through Destroy or the callbacks below skips
    // this window.
    w->closed_ = true;
    w->Destroy();
    if (captured_ == w) captured_ = nullptr;
    if (hovered_ == w) hovered_ = nullptr;
    if (focused_ == w) {
        // The window is going: its focus-loss action does not run.
        focused_ = nullptr;
        if (services_.focusChanged) services_.focusChanged(false);
    }
    for (CGump*& s : slots_)
        if (s == w) s = nullptr;
    // destroyingChildren_ stops KillFocus from running OnFocusLost during a teardown; the old
    // value is restored for nested calls.
    bool was = destroyingChildren_;
    destroyingChildren_ = true;
    // A copy is walked because each child's destroyTree unlinks it from this very list.
    std::vector<CGump*> kids = w->children_;
    for (CGump* c : kids)
        if (!c->closed_) destroyTree(c);
    destroyingChildren_ = was;
    // The window is unlinked only after its children, whose unlink needs this window's children_
    // list intact.
    unlink(w);
    auto it = windows_.find(w->id_);
    if (it != windows_.end()) {
        // Ownership moves to the graveyard instead of being freed, so the pointer stays valid
        // until collect.
        graveyard_.push_back(std::move(it->second));
        windows_.erase(it);
    }
}

void CGumpManager::collect() { graveyard_.clear(); }

CGump* CGumpManager::OpenGump(Serial owner, int gumpId, CGump* parent, bool asContainer) {
    // The configuration window needs both of its pictures.
    if (gumpId == kClientConfigGump && (!hasArt(kClientConfigGump) || !hasArt(kClientConfigGump + 1))) {
        if (services_.errorBox) services_.errorBox("Missing ClientCfg GUMP art!", "Error");
        return nullptr;
    }
    const Opener* opener = nullptr;
    // A registered opener for the id wins; the container opener is used only with asContainer and
    // only when it has a create function.
    if (auto it = openers_.find(gumpId); it != openers_.end()) opener = &it->second;
    else if (asContainer && containerOpener_.create) opener = &containerOpener_;
    // A window of its own class is never stood in for by its bare picture.
    if (!opener && isWindowClassId(gumpId)) return nullptr;
    // With an opener only its matches function decides, and a missing one matches nothing, so a
    // new window is always made; without an opener the same gumpArt matches.
    auto isOpen = [&](const CGump& g) {
        if (g.closed_ || g.owner != owner) return false;
        return opener ? opener->matches && opener->matches(g, gumpId) : g.gumpArt == gumpId;
    };
    CGump* found = nullptr;
    if (owner != kNoSerial) {
        // Depth first in front-to-back order, stopping at the first match; children of closed
        // windows are not searched.
        std::function<void(const std::vector<CGump*>&)> search = [&](const std::vector<CGump*>& list) {
            for (CGump* g : list) {
                if (found) return;
                if (isOpen(*g)) found = g;
                else if (!g->closed_) search(g->children_);
            }
        };
        search(top_);
    } else {
        // Without an owner only windows of their own (not the controls inside
        // other windows, which show gump art too) count.
        for (CGump* g : top_)
            if (isOpen(*g)) {
                found = g;
                break;
            }
    }
    if (found) {
        BringToFront(found);
        return found;
    }
    // An opener creates its window even when no art exists; only plain windows need hasArt.
    if (opener && opener->create) return opener->create(*this, owner, gumpId, parent);
    if (!hasArt(gumpId)) return nullptr;
    Size size = services_.gumps->gumpSize(uint32_t(gumpId));
    auto g = std::make_unique<CGump>();
    g->width = g->alternateWidth = size.width;
    g->height = g->alternateHeight = size.height;
    // Plain windows start flush with the right edge: art 200 wide on the 640-wide screen gives x =
    // homeX = 440, y unchanged.
    g->x = g->homeX = kScreenWidth - size.width;
    g->gumpArt = gumpId;
    g->owner = owner;
    return AddGump(std::move(g), parent);
}

bool isWindowClassId(int gumpId) {
    switch (gumpId) {
    case kClientConfigGump:
    case kRadarGump:
    case kRadarGump + 1:
    case kTextWindowGump:
    case kStatusWindowGump:
    case kPaperdollWindowGump:
    case kShopWindowGump:
    case kStackWindowGump: return true;
    default: return false;
    }
}

bool CGumpManager::hasArt(int gumpId) const {
    // No gump source or a negative id counts as no art, as does an image with zero width or
    // height.
    if (!services_.gumps || gumpId < 0) return false;
    Size size = services_.gumps->gumpSize(uint32_t(gumpId));
    return size.width > 0 && size.height > 0;
}

void CGumpManager::setOpener(int gumpId, Opener opener) { openers_[gumpId] = std::move(opener); }
void CGumpManager::setContainerOpener(Opener opener) { containerOpener_ = std::move(opener); }

// The windows are gathered first and destroyed afterwards, because destroy erases from windows_
// during the loop; one already closed as a child of an earlier one is skipped by destroy itself.
void CGumpManager::ownerDeleted(Serial owner) {
    if (owner == kNoSerial) return;
    WalkGuard guard(*this);
    std::vector<CGump*> doomed;
    for (auto& [id, w] : windows_)
        if (!w->closed_ && w->owner == owner) doomed.push_back(w.get());
    for (CGump* w : doomed) destroy(w);
}

void CGumpManager::CloseOnEscape() {
    forEachTopLevel([this](CGump& g) {
        if (g.ClosesOnEscape()) destroy(&g);
    });
}

void CGumpManager::closeAllMissiles() {
    forEachTopLevel([this](CGump& g) {
        if (g.IsMissile()) destroy(&g);
    });
}

void CGumpManager::closeAllForWorldEntry() {
    forEachTopLevel([this](CGump& g) {
        // Only the map window and the input line survive; every other top-level window and its
        // children close.
        if (!g.IsMapWindow() && !g.IsInputLine()) destroy(&g);
    });
}

CGump* CGumpManager::FindGumpOfKind(GumpKind kind) const {
    // A kind with no registered matcher finds nothing; only top-level windows are checked,
    // front-most first.
    auto it = kinds_.find(int(kind));
    if (it == kinds_.end()) return nullptr;
    for (CGump* g : top_)
        if (!g->closed_ && it->second(*g)) return g;
    return nullptr;
}

void CGumpManager::setKindMatcher(GumpKind kind, std::function<bool(const CGump&)> matches) {
    kinds_[int(kind)] = std::move(matches);
}

void CGumpManager::forEachTopLevel(const std::function<void(CGump&)>& fn) {
    WalkGuard guard(*this);
    // The walk runs over a copy so fn may open or destroy windows; windows opened meanwhile are
    // not visited.
    std::vector<CGump*> list = top_;
    for (CGump* g : list)
        if (!g->closed_) fn(*g);
}

// ---------------------------------------------------------------------------
// Order and focus

void CGumpManager::BringToFront(CGump* w, bool keepFocus) {
    if (!w || w->closed_) return;
    // Windows the neverReorder callback accepts keep their place and their focus.
    if (neverReorder && neverReorder(*w)) return;
    // The focus loss may close windows (an amount window applies its amount):
    // none is freed before this returns, and a closed one is not reordered.
    WalkGuard guard(*this);
    // Focus stays when it is on the raised window or a direct child of it; any other focused
    // window loses it first.
    if (!keepFocus && focused_ && focused_ != w && focused_->parent_ != w) KillFocus();
    // The focus-loss handler may have closed this very window.
    if (w->closed_) return;
    auto& list = w->parent_ ? w->parent_->children_ : top_;
    // Only the window's own list is reordered; a child comes to the front of its parent, and the
    // parent keeps its place.
    if (!list.empty() && list.front() != w) {
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
        list.insert(list.begin(), w);
        changed_ = true;
    }
    // Attached texts are raised even when the window was already in front.
    if (raiseAttachedTexts) raiseAttachedTexts(*w);
}

void CGumpManager::SetFocus(CGump* w) {
    // Setting the same window again, or a closed one, changes nothing; passing null only clears
    // the focus.
    if (w == focused_ || (w && w->closed_)) return;
    KillFocus();
    focused_ = w;
    if (!w) return;
    if (services_.focusChanged) services_.focusChanged(true);
    w->OnFocusGained();
}

void CGumpManager::KillFocus() {
    CGump* old = focused_;
    if (!old) return;
    // Cleared before OnFocusLost runs, so a handler that sets or kills the focus sees none.
    focused_ = nullptr;
    WalkGuard guard(*this);
    if (!destroyingChildren_ && !old->closed_) old->OnFocusLost();
    if (services_.focusChanged) services_.focusChanged(false);
}

// ---------------------------------------------------------------------------
// The mouse

CGump* CGumpManager::FindGumpAt(int x, int y, const CGump* ignore, bool skipBarks) const {
    CGump* hit = nullptr;
    auto passes = [&](CGump* g) {
        if (g->closed_ || g == ignore || !g->visible) return false;
        int lx = x, ly = y;
        g->toLocal(lx, ly);
        return g->HitTest(lx, ly);
    };
    // While a modal window exists it is the only top-level candidate, so clicks elsewhere hit
    // nothing.
    if (CGump* m = modal()) {
        if (passes(m)) hit = m;
    } else {
        for (CGump* g : top_) {
            if (skipBarks && g->IsBark()) continue;
            if (passes(g)) {
                hit = g;
                break;
            }
        }
    }
    // Descend to the deepest child under the point.
    for (CGump* parent = hit; parent;) {
        CGump* next = nullptr;
        for (CGump* c : parent->children_) {
            int state = c->shownState();
            // A child with a non-negative shownState shows only while it equals the parent's
            // alternateState; a negative one always shows.
            if (state >= 0 && state != parent->alternateState) continue;
            // Page 0 children show on every page; the others only on the parent's current page.
            if (c->page != 0 && c->page != parent->page) continue;
            if (passes(c)) {
                next = c;
                break;
            }
        }
        if (next) hit = next;
        parent = next;
    }
    return hit;
}

// A press on a disabled window (or a child of one) does nothing and captures nothing.
CGump* CGumpManager::takingInput(CGump* g) { return g && g->takesInput() ? g : nullptr; }

void CGumpManager::onLeftDown(int x, int y) {
    WalkGuard guard(*this);
    // A press while something is captured goes to the captured window wherever the pointer is;
    // capture lasts until releaseCapture or destroy.
    if (!captured_) captured_ = takingInput(FindGumpAt(x, y, nullptr, true));
    if (CGump* c = captured_) {
        // toLocal rewrites x and y in place to the window's own coordinates.
        c->toLocal(x, y);
        c->OnLeftDown(x, y);
    }
}

void CGumpManager::onLeftUp(int x, int y) {
    WalkGuard guard(*this);
    if (CGump* c = captured_) {
        c->toLocal(x, y);
        c->OnLeftUp(x, y);
    }
}

void CGumpManager::onRightDown(int x, int y) {
    WalkGuard guard(*this);
    if (!captured_) captured_ = takingInput(FindGumpAt(x, y, nullptr, true));
    if (CGump* c = captured_) {
        c->toLocal(x, y);
        c->OnRightDown(x, y);
    }
}

void CGumpManager::onRightUp(int x, int y) {
    WalkGuard guard(*this);
    if (CGump* c = captured_) {
        c->toLocal(x, y);
        c->OnRightUp(x, y);
    }
}

// ---------------------------------------------------------------------------
// Keys

bool CGumpManager::onKey(int code) {
    // Returns true whenever any window has the focus, even a disabled one, so the key is
    // swallowed.
    if (!focused_) return false;
    WalkGuard guard(*this);
    if (focused_->takesInput()) focused_->OnKey(code);
    return true;
}

bool CGumpManager::onChar(int ch) {
    WalkGuard guard(*this);
    if (focused_) {
        if (focused_->takesInput()) focused_->OnKey(ch);
        return true;
    }
    // Tab with no focused window is swallowed rather than passed on.
    if (ch == kKeyTab) return true;
    if (ch == kKeyEscape) {
        CloseOnEscape();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Moving

ClipRect CGumpManager::MoveBy(CGump* w, int dx, int dy, bool clamp) {
    if (!w || w->closed_) return {};
    WalkGuard guard(*this);
    ClipRect changed = moveRecursive(w, dx, dy, true, clamp);
    changed_ = true;
    return intersection(changed, kScreenRect);
}

ClipRect CGumpManager::moveRecursive(CGump* w, int dx, int dy, bool top, bool clamp) {
    ClipRect result = w->screenRect();
    int oldX = w->x, oldY = w->y;
    if (top) {
        int nx = w->x + dx, ny = w->y + dy;
        if (clamp) {
            int width = w->shownWidth(), height = w->shownHeight();
            // For a window 300 wide: mw is 50, so nx stays between 50 - 300 = -250 and 640 - 50 =
            // 590, and 50 pixels always show.
            int mw = std::min(width, kKeepOnScreen), mh = std::min(height, kKeepOnScreen);
            nx = std::max(std::min(nx, kScreenWidth - mw), mw - width);
            ny = std::max(std::min(ny, kScreenHeight - mh), mh - height);
        }
        w->x = nx, w->y = ny;
    }
    // Only the direct children's rectangles are added; their old places are their new screen
    // rectangles shifted back by the move.
    for (CGump* c : w->children_) {
        // Children keep their places relative to the window: only their
        // screen rectangles (old and new) join the change.
        ClipRect now = c->screenRect();
        ClipRect before{now.left - (w->x - oldX), now.top - (w->y - oldY), now.right - (w->x - oldX),
                        now.bottom - (w->y - oldY)};
        result = unite(unite(result, before), now);
    }
    // Attached texts move only for the outer call and only when the clamp left some movement.
    if (top && moveAttachedTexts && (w->x != oldX || w->y != oldY))
        moveAttachedTexts(*w, w->x - oldX, w->y - oldY, result);
    return unite(result, w->screenRect());
}

// ---------------------------------------------------------------------------
// The tick

void CGumpManager::Tick() {
    WalkGuard guard(*this);
    if (expireTexts) expireTexts();
    forEachTopLevel([](CGump& g) { g.Update(); });
    int mx = 0, my = 0;
    // The pointer position comes from the services each tick, not from the button events.
    services_.mouse(mx, my);
    if (CGump* c = captured_) {
        int lx = mx, ly = my;
        c->toLocal(lx, ly);
        c->OnMouseDrag(lx, ly);
    }
    CGump* under = FindGumpAt(mx, my, nullptr, false);
    // The old hover window is told it was left only when the hover changed and it is still open.
    if (hovered_ && hovered_ != under && !hovered_->closed_) hovered_->OnMouseLeave();
    hovered_ = under;
    if (under && !under->closed_) {
        int lx = mx, ly = my;
        under->toLocal(lx, ly);
        under->OnMouseOver(lx, ly);
        // OnMouseOver may close the window, so it is checked again before the hover tick.
        if (!under->closed_) under->OnHoverTick();
    }
    // Once a tick, also for the captured window that is under the pointer.
    if (CGump* c = captured_; c && c != under && !c->closed_) c->OnHoverTick();
}

// ---------------------------------------------------------------------------
// Compositing

void CGumpManager::addDirtyRect(const ClipRect& r) {
    if (r.empty()) return;
    // The list is cut to one whole-screen rectangle once it is full.
    if (dirty_.size() >= kMaxDirtyRects) {
        // Too many to track one by one: the whole screen is redrawn instead.
        dirty_.assign(1, kScreenRect);
        return;
    }
    // After that collapse, further rectangles are already covered and are dropped.
    if (dirty_.size() == 1 && dirty_.front() == kScreenRect) return;
    dirty_.push_back(r);
}

void CGumpManager::Composite(const ClipRect& r, const std::function<void()>& present) {
    ClipRect area = intersection(r, kScreenRect);
    if (area.empty()) return;
    WalkGuard guard(*this);
    std::vector<ClipRect> pieces;
    // Each piece lies in one unbroken span of the screen ring that starts at screen_.start(), so
    // rows can be copied with plain offsets.
    render::DirtyList::splitAtWrap(area, screen_.start(), pieces);
    std::vector<CGump*> back = top_;
    std::reverse(back.begin(), back.end());
    // Every save happens before any drawing, so each window saves world pixels rather than another
    // window's.
    for (const ClipRect& piece : pieces)
        for (CGump* g : back)
            if (!g->closed_) g->SaveUnder(piece);
    for (const ClipRect& piece : pieces) drawPiece(piece);
    if (present) present();
    // Restoring after present leaves the world without windows for the next frame's world drawing.
    restoreAll();
    dirty_.clear();
    changed_ = false;
}

void CGumpManager::saveUnder(CGump& g, const ClipRect& piece) {
    if (!g.visible) return;
    ClipRect r = intersection(intersection(g.screenRect(), kScreenRect), piece);
    if (r.empty()) return;
    uint32_t start = screen_.start();
    for (int y = r.top; y < r.bottom; ++y) {
        // Row y begins y * kScreenWidth pixels after the ring start: with start 0, row 2 column 10
        // is pixel 1290; the modulo wraps past the buffer end.
        uint32_t at = (uint32_t(y) * kScreenWidth + uint32_t(r.left) + start) % ScreenBuffer::kPixels;
        std::memcpy(backing_.data() + at, screen_.data() + at, size_t(r.width()) * sizeof(Pixel));
    }
    g.savedUnder = true;
    // Only the rectangle is kept; its pixels sit at the same ring offsets in backing_.
    saved_.push_back(SavedRect{r});
}

void CGumpManager::drawPiece(const ClipRect& piece) {
    uint32_t first = (uint32_t(piece.top) * kScreenWidth + uint32_t(piece.left) + screen_.start()) %
                     ScreenBuffer::kPixels;
    // The surface keeps the full screen stride, so the piece's rows follow the screen's layout.
    ScreenPiece sp{Surface::of(screen_.data() + first, piece.width(), piece.height(), kScreenWidth), piece};
    std::vector<CGump*> back = top_;
    std::reverse(back.begin(), back.end());
    for (CGump* g : back)
        if (!g->closed_ && g->visible && meets(g->screenRect(), piece)) g->Draw(sp);
}

void CGumpManager::restoreAll() {
    uint32_t start = screen_.start();
    // All saves were taken before drawing, so each copy puts world pixels back.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        const ClipRect& r = it->rect;
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t at = (uint32_t(y) * kScreenWidth + uint32_t(r.left) + start) % ScreenBuffer::kPixels;
            std::memcpy(screen_.data() + at, backing_.data() + at, size_t(r.width()) * sizeof(Pixel));
        }
    }
    saved_.clear();
    // Every window's flag is reset, including windows that saved nothing.
    for (auto& [id, w] : windows_) w->savedUnder = false;
}

}  // namespace ks::ui
