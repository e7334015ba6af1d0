#pragma once
// The menu bar the backend draws above the game area: titles in a strip, a
// drop-down list under the open title, check marks. Drawn into a 32-bit ARGB
// overlay; the game area stays transparent.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window.h"

namespace plat::sdl {

constexpr int kMenuBarHeight = 20;

class MenuText;

class MenuBar {
public:
    MenuBar();
    ~MenuBar();

    void setMenus(const std::vector<Menu>& menus);
    void setCheck(int command, bool checked);
    bool check(int command) const;

    // Mouse input in overlay coordinates (the bar's top is y = 0). Returns true
    // when the menu used the event; a chosen item sets command.
    bool mouseDown(int x, int y, int& command);
    bool mouseMove(int x, int y);
    bool isOpen() const { return open_ >= 0; }
    void close();

    // Draws the bar and the open drop-down into argb (width 640, height rows).
    // Returns false when nothing changed since the last call.
    bool draw(uint32_t* argb, int rows);

private:
    struct Layout {
        int x = 0, width = 0;  // title
        int dropX = 0, dropY = 0, dropWidth = 0, dropHeight = 0;
    };
    int titleAt(int x, int y) const;
    int itemAt(int menu, int x, int y) const;
    void relayout();

    std::vector<Menu> menus_;
    std::vector<Layout> layout_;
    std::unique_ptr<MenuText> text_;
    int open_ = -1;
    int hover_ = -1;
    bool dirty_ = true;
};

}  // namespace plat::sdl
