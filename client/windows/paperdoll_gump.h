#pragma once
// CPaperdollGump: a mobile shown with what it wears. The figure and the worn
// items are drawn in a fixed layer order (some layers hidden under others), a
// layer previews a dragged item that would go there, and the player's own
// paperdoll has the buttons of the game's windows. Items are picked up by
// moving from a press on them or by holding the press; a single click looks,
// a double click uses.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "ui/click_tracker.h"
#include "ui/gump.h"
#include "windows/minimise_places.h"
#include "ui/gump_manager.h"
#include "windows/world_links.h"

namespace ks::windows {

class CDragGump;

constexpr int kPaperdollGumpId = ui::kPaperdollWindowGump;
constexpr int kOwnPaperdollArt = 2000, kOtherPaperdollArt = 2001, kPaperdollMinimisedArt = 2030;
constexpr int kGuideIconArt = 2002;
constexpr int kBackpackLayer = 21;
constexpr int kPaperdollLayerCount = 25;
// The order layers are drawn in; hit tests run the other way.
constexpr std::array<int, kPaperdollLayerCount> kPaperdollLayerOrder = {
    20, 5, 4, 3, 24, 13, 17, 8, 9, 14, 15, 19, 7, 23, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 25};

// Whether a layer is hidden by what another layer holds (a robe hides the
// shirt and the trousers). held(l) answers whether layer l holds an item.
bool layerHidden(int layer, const std::function<bool(int)>& held);

// The paperdoll picture of an item's animation number: the female one when
// wanted and present, else the male one; -1 when neither can exist or is present.
int paperdollArtOf(uint16_t animation, bool female, const std::function<bool(int)>& present);

// What the buttons open beyond messages to the server; each may be empty.
struct PaperdollActions {
    std::function<void(Serial mobile)> openStatus;
    std::function<void()> toggleWarMode;
    std::function<void()> openFightingStyle;  // at (100, 100)
    std::function<void()> askQuit;            // the yes/no question before quitting
    // The guide's text over the backpack: the window and a screen point.
    std::function<void(ui::GumpId paperdoll, int x, int y)> showGuideText;
    std::function<void()> openWebSite;
};

class CPaperdollGump : public ui::CGump, private ui::ClickListener {
public:
    CPaperdollGump(const ui::UiServices& services, const WorldLinks& links, const PaperdollActions& actions,
                   Serial mobile, bool own, int x, int y);

    bool IsPaperdoll() const override { return true; }
    bool AcceptsDrop() const override { return true; }
    void Destroy() override;
    void Draw(const ui::ScreenPiece& piece) override;
    bool HitTest(int x, int y) override;
    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void OnRightUp(int x, int y) override;
    void HighlightLayer(int layer) override;

    bool own() const { return own_; }
    bool warMode() const { return war_; }
    int highlightedLayer() const { return highlight_; }
    const std::string& title() const { return title_; }
    bool minimised() const { return alternateState != 0; }
    void setTitle(const std::string& title);
    void setWarMode(bool war);
    void setMinimised(bool on) override;
    // What the mobile wears changed: drawn again before the next frame.
    void refresh();
    // The status button, and the player's own buttons; once, after linking.
    void addButtons();
    // The layer under a window point (-1 none), hidden layers skipped.
    int layerAt(int x, int y) const;
    // Takes the carried item dropped at a window point; false when refused.
    bool dropHere(const CDragGump& drag, int x, int y);

private:
    void onSingleClick(int x, int y) override;
    void onDoubleClick(int x, int y) override;
    void onDragStart(int x, int y) override;
    void render();
    world::CMobile* mobile() const;
    world::CItem* itemOn(int layer) const;
    bool female() const;
    int artOf(const world::CItem& item) const;
    bool onGuideIcon(int x, int y) const;

    const ui::UiServices& services_;
    WorldLinks links_;
    PaperdollActions actions_;
    bool own_;
    bool war_ = false;
    std::string title_;
    int highlight_ = -1;
    ui::ClickTracker clicks_;
    int pressedLayer_ = -1;
    bool pressedGuide_ = false;
    bool moving_ = false;
    bool stale_ = true;
    ui::GumpId warButton_ = ui::kNoGump;
    MinimisePlaces places_;
};

// Every open paperdoll of a mobile draws what it wears again.
void refreshPaperdollsOf(ui::CGumpManager& gumps, Serial mobile);
// The paperdoll of a mobile: the open one (brought to front), or a new one.
CPaperdollGump* openPaperdoll(ui::CGumpManager& gumps, const WorldLinks& links, const PaperdollActions& actions,
                              Serial mobile);
// The opener registered for gump id 10.
ui::CGumpManager::Opener paperdollOpener(const WorldLinks& links, const PaperdollActions& actions);

}  // namespace ks::windows
