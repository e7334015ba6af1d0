#pragma once
// CStackGump: asks how many of a pile to take. A slider and typed digits set
// the amount; Enter or the accept area takes that many (through the pick-up),
// the close area or a right click takes nothing. Losing the focus accepts.

#include <cstdint>
#include <string>

#include "ui/gump.h"
#include "ui/gump_manager.h"
#include "windows/world_links.h"

namespace ks::windows {

constexpr int kStackGumpId = ui::kStackWindowGump;
constexpr int kStackArt = 35, kStackThumbArt = 36;
// The window opens this far up and left of the mouse.
constexpr int kStackOffsetX = 50, kStackOffsetY = 37;

class CStackGump : public ui::CGump {
public:
    CStackGump(const ui::UiServices& services, const WorldLinks& links, Serial item, int x, int y);

    bool IsStack() const override { return true; }
    void Destroy() override;
    void Draw(const ui::ScreenPiece& piece) override;
    bool HitTest(int x, int y) override;
    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnRightUp(int x, int y) override;
    void OnKey(int code) override;
    void OnThumbMove(int position, int range, ui::CGump* thumb) override;
    void OnThumbRelease(int position, int range, ui::CGump* thumb) override;
    void OnFocusLost() override;

    // The thumb and the two area buttons; once, after linking.
    void addControls();
    uint16_t amount() const { return amount_; }
    uint16_t largest() const { return largest_; }
    const std::string& text() const { return text_; }
    // Closes the window and, with an amount above 0, picks that many up.
    void accept();
    // Closes the window, picking nothing up.
    void cancel();

private:
    void render();
    void followThumb(int position, int range);
    void placeThumb();

    const ui::UiServices& services_;
    WorldLinks links_;
    uint16_t largest_ = 0;
    uint16_t amount_ = 0;
    std::string text_;
    bool typed_ = false;
    bool finished_ = false;
    bool moving_ = false;
    bool stale_ = true;
    bool drawnFocused_ = false;
    ui::GumpId thumb_ = ui::kNoGump;
};

// The opener registered for gump id 49: at the mouse less (50, 37), with the focus.
ui::CGumpManager::Opener stackOpener(const WorldLinks& links);

}  // namespace ks::windows
