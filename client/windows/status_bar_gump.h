#pragma once
// The bar of a mobile pulled off the world view: its bar picture and, for
// another mobile, its name. It follows the mouse while held, and a right
// click closes it. The full status window (the player's sheet, the value
// bars, minimising, snapping bars into groups, renaming) replaces it later.

#include <string>

#include "ui/gump.h"
#include "ui/gump_manager.h"

namespace ks::windows {

constexpr int kStatusBarArt = 2052;
constexpr int kPlayerStatusBarArt = 2051;

class CStatusBarGump : public ui::CGump {
public:
    CStatusBarGump(const ui::UiServices& services, Serial mobile, bool isPlayer);

    bool IsStatus() const override { return true; }
    void OnLeftDown(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnRightUp(int x, int y) override;

    // The name the server gave (message 0x11); redraws the picture.
    void setName(const std::string& name);
    const std::string& mobileName() const { return name_; }
    bool isPlayerBar() const { return player_; }

private:
    void render();

    const ui::UiServices& services_;
    bool player_ = false;
    std::string name_;
};

// The open bar of a mobile, or null.
CStatusBarGump* findStatusBar(ui::CGumpManager& gumps, Serial mobile);
// The bar of a mobile: the open one, or a new one linked in front.
CStatusBarGump* openStatusBar(ui::CGumpManager& gumps, Serial mobile, bool isPlayer);

}  // namespace ks::windows
