#pragma once
// CDragGump: the item under the mouse while it is carried. It follows the
// mouse, shows paperdolls where the item would go, lets the right button walk
// over the world view, and on the left release drops the item where it is.

#include <cstdint>

#include "common/types.h"
#include "ui/gump.h"
#include "ui/gump_manager.h"
#include "windows/world_links.h"

namespace ks::windows {

constexpr int kRefusalSound = 81;
// A pile is drawn twice, the second copy this far right and down.
constexpr int kPileOffset = 5;

// The art the carried item shows.
struct DragArt {
    uint32_t graphic = 0;  // static graphic (art record graphic + 0x4000)
    bool doubled = false;  // a pile: drawn twice
};
// Coins by amount (+0 for at most 1, +1 up to 5, +2 beyond); other piles of
// stackable graphics drawn twice.
DragArt dragArtFor(Graphic graphic, uint16_t amount, uint32_t tileFlags);

class CDragGump : public ui::CGump {
public:
    // tileFlags are the tile data of graphic (stackable, partial hue, wearable).
    CDragGump(const ui::UiServices& services, const WorldLinks& links, Graphic graphic, Hue hue, uint16_t amount,
              uint32_t tileFlags);

    bool IsDrag() const override { return true; }
    bool ClosesOnEscape() const override { return false; }
    void Destroy() override;
    void OnLeftUp(int x, int y) override;
    void OnRightDown(int x, int y) override;
    void OnRightUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;

    // Centres the window on a screen point (clamped to the screen).
    void centreOn(int x, int y);
    // Drops at a screen point; false when refused.
    bool drop(int x, int y);
    const DragArt& art() const { return art_; }
    // The size of one copy of the item's art (a pile's second copy not counted).
    int artWidth() const { return artWidth_; }
    int artHeight() const { return artHeight_; }
    ui::GumpId highlighted() const { return highlight_; }
    // What a paperdoll previews on a highlighted layer.
    Graphic graphic() const { return graphic_; }
    Hue hue() const { return hue_; }

private:
    // The window under the mouse (not this one), and the follow-up of a move.
    ui::CGump* windowUnder(int x, int y) const;
    void followMouse();
    void highlight(ui::CGump* paperdoll, int layer);
    bool dropOnWorld(int x, int y);
    bool dropOnWindow(ui::CGump& window, int x, int y);
    bool inReach(world::CWorldObject& obj) const;
    bool groundHeight(world::CWorldObject& obj, int& z) const;

    const ui::UiServices& services_;
    WorldLinks links_;
    Graphic graphic_;
    Hue hue_;
    uint32_t tileFlags_;
    DragArt art_;
    int artWidth_ = 0, artHeight_ = 0;
    ui::GumpId highlight_ = ui::kNoGump;
};

// Creates the window for an item just picked up: in front, centred on the
// mouse, holding the capture, with the normal pointer.
CDragGump* openDragWindow(ui::CGumpManager& gumps, const WorldLinks& links, Graphic graphic, Hue hue,
                          uint16_t amount, uint32_t tileFlags);

}  // namespace ks::windows
