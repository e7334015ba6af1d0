#pragma once
// CThumbGump: the thumb of a scroll track. Dragged along its track, it tells
// its owner where it is (OnThumbMove) and where it was let go
// (OnThumbRelease) as an offset from the track's start and the track length.

#include "ui/gump.h"
#include "ui/ui_services.h"

namespace ks::ui {

class CThumbGump : public CGump {
public:
    // At (x, y), the start of its track; the track ends at trackEnd (a y for
    // a vertical thumb, an x for a horizontal one). The size is the art's.
    CThumbGump(const UiServices& services, int x, int y, bool vertical, int trackEnd, int art);

    void Draw(const ScreenPiece& piece) override;
    bool HitTest(int x, int y) override;
    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnRightDown(int x, int y) override;
    void OnRightUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    bool IsThumb() const override { return true; }

    void setHoverArt(int art) { hoverArt_ = uint16_t(art); }
    bool dragging() const { return dragging_; }
    // Offset from the track's start, and the track's length (0 when the
    // thumb fills its track).
    int position() const;
    int range() const { return max_ - min_; }
    // Places the thumb at an offset along its track (owners scrolling by
    // other means), clamped to the track.
    void setPosition(int offset);
    // Places the thumb at value of count (0 to count - 1), for lists.
    void setFraction(int value, int count);

private:
    int& axis() { return vertical_ ? y : x; }
    void moveTo(int pos);

    bool vertical_;
    int grabX_ = 0, grabY_ = 0;
    bool dragging_ = false;
    int min_ = 0, max_ = 0;
    bool hovered_ = false;
    uint16_t hoverArt_ = 0;
};

}  // namespace ks::ui
