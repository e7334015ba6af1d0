#pragma once
// CMapGump: the world view's input window. It lies behind every other window
// over the whole screen and turns the mouse into actions on the world: a
// single click looks (or answers a target, or starts following with Alt), a
// double click uses, opens or attacks, a press-and-drag picks an item up or
// pulls a mobile's bar off, the right button walks toward the pointer and a
// double right-click walks to the spot by path search.

#include <cstdint>

#include "ui/click_tracker.h"
#include "ui/gump.h"
#include "windows/world_links.h"

namespace ks::windows {

// Pointer shapes the world view forces.
constexpr int kPointerAutomatic = 0;
constexpr int kPointerTarget = 19;

class CMapGump : public ui::CGump, private ui::ClickListener {
public:
    explicit CMapGump(const WorldLinks& links);

    bool HitTest(int x, int y) override;
    bool AcceptsDrop() const override { return true; }
    bool IsMapWindow() const override { return true; }
    bool IsTransparent() const override { return true; }
    bool ClosesOnEscape() const override { return false; }
    // The world is drawn by the world view; this window has no picture.
    void Draw(const ui::ScreenPiece&) override {}
    void SaveUnder(const ClipRect&) override {}

    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnRightDown(int x, int y) override;
    void OnRightUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    // Leaves the target pointer forced while target mode is on, so it
    // survives passing over other windows.
    void OnMouseLeave() override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;

    const WorldLinks& links() const { return links_; }
    bool rightHeld() const { return rightHeld_; }
    bool walkPending() const { return walkPending_; }
    int rightClickState() const { return rightState_; }
    const ui::ClickTracker& clicks() const { return clicks_; }
    void lastPointer(int& x, int& y) const { x = lastX_, y = lastY_; }

private:
    // ClickListener: the left button's single click, double click and drag start.
    void onSingleClick(int x, int y) override;
    void onDoubleClick(int x, int y) override;
    void onDragStart(int x, int y) override;

    void doubleClick(world::CWorldObject* obj);
    void pullStatusBar(world::CMobile& mobile);
    void stepTowardPointer();
    world::CItem* findBySerial(Serial s) const;
    bool altOnly() const;
    void removePreview();
    ui::UiServices& services() const;

    WorldLinks links_;
    ui::ClickTracker clicks_;
    Serial remembered_ = kNoSerial;  // the object under the first press of a click
    bool rightHeld_ = false;
    bool walkPending_ = false;
    uint32_t rightPressTime_ = 0;
    int rightState_ = 0;  // 0 idle, 1 one press pending, 2 second press seen
    int rightX_ = 0, rightY_ = 0;
    int lastX_ = 0, lastY_ = 0;
};

}  // namespace ks::windows
