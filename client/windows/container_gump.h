#pragma once
// CContainerGump: the window of an open container. It shows the container's
// gump art with the items inside at their places (piles twice), lets the
// player pick items up by dragging, look at them by clicking and use them by
// double-clicking, takes dropped items, and for the backpack art minimises to
// a small picture. Closing it lets go of what the container held.

#include <cstdint>

#include "ui/click_tracker.h"
#include "ui/gump.h"
#include "windows/minimise_places.h"
#include "ui/gump_manager.h"
#include "windows/container_table.h"
#include "windows/world_links.h"

namespace ks::windows {

class CDragGump;

// The backpack's art, its minimised picture and its minimise area.
constexpr int kBackpackGump = 60;
constexpr int kBackpackMinimisedGump = 80;
constexpr ClipRect kBackpackMinimiseArea{103, 161, 124, 181};

struct ContainerSounds {
    int open = -1, close = -1;  // -1: silent
};
ContainerSounds containerSoundsOf(int gumpArt);

// Where an item of w x h pixels dropped with its centre at (x, y) lies in an
// area: pulled left (up) so it ends inside, then to at least the left (top).
// False when it does not fit the area at all.
bool placeInArea(const ItemArea& area, int w, int h, int x, int y, int& outX, int& outY);

class CContainerGump : public ui::CGump, private ui::ClickListener {
public:
    CContainerGump(const ui::UiServices& services, const WorldLinks& links, Serial container, int gumpArt);

    bool IsContainer() const override { return true; }
    bool AcceptsDrop() const override { return true; }
    void Destroy() override;
    void Draw(const ui::ScreenPiece& piece) override;
    bool HitTest(int x, int y) override;
    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void OnRightUp(int x, int y) override;

    int art() const { return art_; }
    bool minimised() const { return alternateState != 0; }
    void setMinimised(bool on) override;
    // The contents changed: drawn again before the next frame.
    void contentsChanged();
    // The serial of the item under a window point (hair skipped), or kNoSerial.
    Serial itemAt(int x, int y) const;
    // Takes the carried item dropped at a window point; false when refused.
    bool dropHere(const CDragGump& drag, int x, int y);

private:
    void onSingleClick(int x, int y) override;
    void onDoubleClick(int x, int y) override;
    void onDragStart(int x, int y) override;
    void render();
    world::CContainer* container() const;

    const ui::UiServices& services_;
    WorldLinks links_;
    int art_;
    ItemArea area_;
    ui::ClickTracker clicks_;
    Serial pressed_ = kNoSerial;  // the item under the press
    bool stale_ = true;
    MinimisePlaces places_;
};

// A window showing items should show them again: a container's contents or
// a paperdoll's worn items are drawn again, any other window is invalidated.
void refreshItemWindow(ui::CGumpManager& gumps, ui::GumpId window);

// The container window registered as the manager's container opener.
ui::CGumpManager::Opener containerOpener(const WorldLinks& links);

}  // namespace ks::windows
