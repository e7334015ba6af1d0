#pragma once
// CPictureGump: a fixed picture shown as part of a window (a label rendered
// once, a decoration, a preview). It is never hit, so clicks fall through to
// its owner. It shows its bitmap, a static art picture in art mode, or its
// bitmap blended over what lies under it.

#include "ui/gump.h"
#include "ui/ui_services.h"

namespace ks::ui {

class CPictureGump : public CGump {
public:
    // A width x height bitmap cleared to transparent, filled from source
    // (width x height pixels, rows packed) when given, then with gump art
    // gumpArtId at (0, 0) when it is not -1.
    CPictureGump(const UiServices& services, int x, int y, int width, int height, int artId,
                 const Pixel* source = nullptr, int gumpArtId = -1);

    void Draw(const ScreenPiece& piece) override;
    bool HitTest(int, int) override { return false; }
    bool ClosesOnEscape() const override { return false; }

    // Shows the static art picture artId instead of the bitmap.
    void setArtMode(bool on) { artMode_ = on, invalidate(); }
    // Mixes each pixel with the screen under it: three quarters picture.
    void setBlend(bool on) { blend_ = on, invalidate(); }
    GumpBitmap& bitmap() { return frames[0]; }

private:
    bool artMode_ = false;
    bool blend_ = false;
    int artId_;
};

}  // namespace ks::ui
