#pragma once
// CResizeGump: the outline a window is resized with. It opens over the
// window, follows the mouse with its bottom-right corner (held between the
// minimum and the maximum size, the width even), and on release tells the
// window its new size and closes.

#include "ui/gump.h"

namespace ks::ui {

class CGumpManager;

class CResizeGump : public CGump {
public:
    // Opens the outline over window (at its screen position, its size the
    // current one) and takes the mouse. A minimum above its maximum is
    // lowered to the maximum.
    static CResizeGump* open(CGumpManager& manager, int currentWidth, int currentHeight, int minWidth, int minHeight,
                             int maxWidth, int maxHeight, CGump* window);
    CResizeGump(int x, int y, int currentWidth, int currentHeight, int minWidth, int minHeight, int maxWidth,
                int maxHeight, CGump* window);

    void Draw(const ScreenPiece& piece) override;
    bool HitTest(int x, int y) override { return false; }
    void OnMouseDrag(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    bool ClosesOnEscape() const override { return false; }

    int minWidth() const { return minWidth_; }
    int minHeight() const { return minHeight_; }
    // The size asked for by a corner at local (x, y), clamped and evened.
    void resizeTo(int cornerX, int cornerY);

private:
    int previousWidth_, previousHeight_;
    int minWidth_, minHeight_, maxWidth_, maxHeight_;
    GumpId window_ = kNoGump;
    // The mouse's distance from the bottom-right corner when it opened.
    int grabX_ = 0, grabY_ = 0;
};

}  // namespace ks::ui
