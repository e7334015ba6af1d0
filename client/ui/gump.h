#pragma once
// CGump: the base of every window the client draws over the world (the world
// view's input window, containers, buttons, text fields, texts over heads, the
// dragged item). A window has frame bitmaps or a gump art picture, a place in
// the window tree, and the mouse and key operations the window manager calls.
//
// Windows are owned by the window manager (CGumpManager): it creates the
// links, hands out their ids and frees them once no walk of the window list is
// running, so a window destroyed during a walk is never used after it.

#include <cstdint>
#include <vector>

#include "common/types.h"
#include "data/surface.h"

namespace ks::ui {

class CGumpManager;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// Windows are named by ids so nothing that outlives a window keeps a pointer
// to it (the same numbers as world::WindowId; 0 is no window).
using GumpId = uint32_t;
constexpr GumpId kNoGump = 0;

// One of a window's pictures: width x height pixels, rows pitch pixels apart
// (the width rounded up to a multiple of 8). Pixel 0 is transparent.
struct GumpBitmap {
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::vector<Pixel> pixels;

    GumpBitmap() = default;
    GumpBitmap(int w, int h);
    Pixel at(int x, int y) const { return pixels[size_t(y) * size_t(pitch) + size_t(x)]; }
    Surface surface() { return Surface::of(pixels.data(), width, height, pitch); }
};

// Width rounded up to a multiple of 8.
inline int roundPitch(int width) { return (width + 7) & ~7; }

// One unbroken piece of the screen ring, and the part of the screen being
// drawn: screen pixel (x, y) inside rect is surface pixel (x - rect.left,
// y - rect.top). Windows draw into it in screen coordinates through at().
struct ScreenPiece {
    Surface surface;  // over the piece's first pixel, pitch 640
    ClipRect rect;    // the piece in screen coordinates

    Pixel* at(int x, int y) const { return surface.row(y - rect.top) + (x - rect.left); }
    // Copies a bitmap whose top-left is at screen (x, y), clipped to the piece;
    // pixel 0 is skipped when transparent is set.
    void blit(const GumpBitmap& bitmap, int x, int y, bool transparent = true) const;
    // The same for width x height pixels rows pitch apart.
    void blit(const Pixel* pixels, int width, int height, int pitch, int x, int y, bool transparent = true) const;
};

// Rectangle helpers (right and bottom exclusive). An empty rectangle joined
// with another gives the other.
ClipRect unite(const ClipRect& a, const ClipRect& b);
bool meets(const ClipRect& a, const ClipRect& b);
ClipRect intersection(const ClipRect& a, const ClipRect& b);
constexpr ClipRect kScreenRect{0, 0, kScreenWidth, kScreenHeight};

// Kinds FindGumpOfKind looks for.
enum class GumpKind { ClientConfig = 0, Paperdoll, Status, Text, Skills, Spellbook, Fighting, Backpack };

class CGump {
public:
    // A window with one empty frame, visible, drawn from its frame bitmaps.
    CGump();
    // A window at (x, y) with frameCount frames of width x height pixels,
    // cleared to transparent.
    CGump(int x, int y, int frameCount, int width, int height);
    virtual ~CGump();
    CGump(const CGump&) = delete;
    CGump& operator=(const CGump&) = delete;

    // --- operations the manager and the controls call --------------------
    // Releases what the window holds beyond the base; the manager has already
    // unlinked it and will destroy its children. Called once.
    virtual void Destroy() {}
    // The manager has just linked the window (it has its manager, id and
    // parent now): windows that render their picture from the manager's
    // services draw it here, so they show from the start.
    virtual void OnLinked() {}
    // Saves the screen under the window (the manager's compositing pass).
    virtual void SaveUnder(const ClipRect& clip);
    // Draws the current frame (or the gump art), then the children.
    virtual void Draw(const ScreenPiece& piece);
    // Window-local point: true on a non-transparent pixel of the picture.
    virtual bool HitTest(int x, int y);
    virtual void OnLeftDown(int x, int y) {}
    // The base lets go of the capture, so a plain window never keeps the mouse.
    virtual void OnLeftUp(int x, int y);
    virtual void OnRightDown(int x, int y) {}
    virtual void OnRightUp(int x, int y);
    // Forces the window pointer (17).
    virtual void OnMouseOver(int x, int y);
    // Returns the pointer to the automatic choice.
    virtual void OnMouseLeave();
    virtual void OnMouseDrag(int x, int y) {}
    virtual void OnHoverTick() {}
    virtual void OnThumbMove(int position, int range, CGump* thumb) {}
    virtual void OnThumbRelease(int position, int range, CGump* thumb) {}
    virtual void OnResized(int width, int height) {}
    // Key codes: characters (8 Backspace, 9 Tab, 13 Enter, 27 Escape) and the
    // navigation keys (kKeyPageUp and on).
    virtual void OnKey(int code) {}
    virtual void OnCreationEvent(int value) {}
    // Minimises or restores the window (the macros' Minimize and Maximize).
    // Windows with a minimised form of their own override this; the base
    // shows frame 1 (when there is one) at the alternate size.
    virtual void setMinimised(bool on);
    virtual void OnControlChange(CGump* control) {}
    virtual void OnTab() {}
    virtual void OnEnter() {}
    virtual void OnEscape() {}
    virtual void OnControlPress(CGump* control) {}
    virtual void OnControlDoubleClick(CGump* control) {}
    // Once a tick, for every top-level window.
    virtual void Update() {}
    virtual void OnChoice() {}
    virtual void OnControlSelect(CGump* control) {}
    // What the window does when it loses the focus (a field drops its caret,
    // an amount window applies its amount, an editor commits).
    virtual void OnFocusLost() {}
    // The window has just been given the keyboard (a field shows its caret).
    virtual void OnFocusGained() {}
    // A paperdoll shows where a dragged item would go: the layer to preview,
    // or -1 for none.
    virtual void HighlightLayer(int layer) {}

    // --- questions ------------------------------------------------------
    virtual bool AcceptsDrop() const { return false; }
    virtual bool IsMapWindow() const { return false; }
    virtual bool IsInputLine() const { return false; }
    virtual bool IsPaperdoll() const { return false; }
    virtual bool IsTransparent() const { return true; }
    virtual bool ClosesOnEscape() const { return true; }
    virtual bool IsBark() const { return false; }
    virtual bool IsDrag() const { return false; }
    virtual bool IsContainer() const { return false; }
    virtual bool IsText() const { return false; }
    virtual bool IsThumb() const { return false; }
    virtual bool IsStack() const { return false; }
    virtual bool IsShop() const { return false; }
    virtual bool IsBill() const { return false; }
    virtual bool IsButton() const { return false; }
    virtual bool IsStatus() const { return false; }
    virtual bool IsSkill() const { return false; }
    virtual bool IsCourse() const { return false; }
    virtual bool IsCharCreation() const { return false; }
    virtual bool IsCharStat() const { return false; }
    virtual bool IsClientCfg() const { return false; }
    virtual bool IsToggleControl() const { return false; }
    virtual bool IsInputControl() const { return false; }
    virtual bool IsBook() const { return false; }
    virtual bool IsSpellbook() const { return false; }
    virtual bool IsMacro() const { return false; }
    virtual bool IsMacroCmd() const { return false; }
    virtual bool IsBulletinBoard() const { return false; }
    virtual bool IsBBLine() const { return false; }
    virtual bool IsBBMsg() const { return false; }
    virtual bool IsFighting() const { return false; }
    virtual bool IsMissile() const { return false; }
    virtual bool IsCityChoice() const { return false; }
    virtual bool IsSign() const { return false; }
    virtual bool IsHue() const { return false; }
    virtual bool IsEditList() const { return false; }
    // The shown state of a button (which alternate state of its owner it takes
    // input in); -1 for windows that are not buttons.
    virtual int shownState() const { return -1; }

    // --- tree and place -------------------------------------------------
    CGumpManager* manager() const { return manager_; }
    GumpId id() const { return id_; }
    CGump* parent() const { return parent_; }
    // Children, front-most first.
    const std::vector<CGump*>& children() const { return children_; }
    CGump* topLevel();
    // Destroyed (unlinked, awaiting release): never hit, drawn or called.
    bool closed() const { return closed_; }
    // Sum of the positions of the window and its ancestors: its screen origin.
    void screenOrigin(int& sx, int& sy) const;
    void toLocal(int& x, int& y) const;
    void toScreen(int& x, int& y) const;
    int shownWidth() const { return alternateState ? alternateWidth : width; }
    int shownHeight() const { return alternateState ? alternateHeight : height; }
    // The window's screen rectangle at its shown size (not clipped).
    ClipRect screenRect() const;
    // Asks for the window to be drawn again (the next frame presents it).
    void invalidate();
    // False when the window or one of its ancestors is disabled.
    bool takesInput() const;

    const char* name = "normal gump";
    int result = 0;         // a value a child button stores into its owner
    int repeatCounter = 0;  // set to 0 by child buttons on press and release
    int currentFrame = 0;
    int width = 0, height = 0;
    int alternateWidth = 0, alternateHeight = 0;
    int x = 0, y = 0;  // relative to the parent (to the screen for a top-level window)
    Serial owner = kNoSerial;  // the object the window shows (a container, a mobile), by serial
    std::vector<GumpBitmap> frames;
    int gumpArt = -1;  // -1: frames are drawn; otherwise this gump art is the picture
    uint8_t page = 0;  // 0: every page; else takes input only on the parent's page
    bool savedUnder = false;
    int alternateState = 0;  // non-zero: frame 1 and the alternate size (minimised)
    bool visible = true;
    // A disabled window (a screen waiting for an answer) is drawn but takes no
    // presses or keys, nor do its children.
    bool enabled = true;
    int grabX = 0, grabY = 0;
    int homeX = 0, homeY = 0;

protected:
    // The frame bitmap shown now, or null.
    const GumpBitmap* shownFrame() const;
    // Draws the children, first to last.
    void drawChildren(const ScreenPiece& piece);

private:
    friend class CGumpManager;
    CGumpManager* manager_ = nullptr;
    GumpId id_ = kNoGump;
    CGump* parent_ = nullptr;
    std::vector<CGump*> children_;
    bool closed_ = false;
};

// Navigation key codes windows receive in OnKey.
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyPageUp = 248;
constexpr int kKeyPageDown = 249;
constexpr int kKeyEnd = 250;
constexpr int kKeyHome = 251;
constexpr int kKeyLeft = 252;
constexpr int kKeyUp = 253;
constexpr int kKeyRight = 254;
constexpr int kKeyDown = 255;
constexpr int kKeyDelete = 261;

}  // namespace ks::ui
