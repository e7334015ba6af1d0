#pragma once
// The status window's rules that need no drawing: how full a bar is, which
// side a dragged bar snaps to, how snapped bars link into groups and leave
// them, and how far a group may be pushed. Bars are named by window id, and
// their positions come from the caller, so the windows stay the one place
// that knows where they are.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "ui/gump.h"

namespace ks::windows {

// A value bar is 109 pixels long.
constexpr int kStatusBarLength = 109;

// Pixels of a bar shown full for current of maximum: 109 · current / maximum
// cut to a whole number, and the whole bar when the maximum is 0 or the
// current value exceeds it.
int statusBarFill(uint16_t current, uint16_t maximum);

struct StatusPoint {
    int x = 0, y = 0;
};

// Where a new status window opens: centred on the pointer by the bar's size,
// kept off the top and left edges, and pulled back inside x 638 and y 478 by
// the size of the state it starts in (the bar, or the sheet).
struct StatusSizes {
    int barW = 0, barH = 0, sheetW = 0, sheetH = 0;
};
StatusPoint placeNewStatus(StatusPoint pointer, StatusSizes sizes, bool asBar);

// The side a dragged bar joins another on: 1 right of it, 2 left of it,
// 4 below it, 8 above it; 0 none.
enum StatusSide : uint8_t { kSnapNone = 0, kSnapRight = 1, kSnapLeft = 2, kSnapBelow = 4, kSnapAbove = 8 };

// Which neighbours the bar that is hit has already.
struct TakenSides {
    bool left = false, right = false, top = false, bottom = false;
};

// The side for a bar of size w x h at own over a bar at other: they must
// overlap; the axis where they lie farther apart decides, and a side that is
// taken gives none.
StatusSide snapSide(StatusPoint own, StatusPoint other, int w, int h, TakenSides taken);

// Where the dragged bar (ownW x ownH) goes to stand flush against the other
// (otherW x otherH) on that side.
StatusPoint snapPlace(StatusSide side, StatusPoint other, int otherW, int otherH, int ownW, int ownH);

// A group push (MoveBy with the clamp on, for a dragged bar in a group):
// dx and dy cut so that the rightmost member stops at x 589, the bottommost
// at y 429, and the leftmost and topmost keep 50 pixels of the dragged bar
// (w x h) on screen. The extent is the x of the leftmost and rightmost
// members and the y of the topmost and bottommost, before the move.
struct GroupExtent {
    int left = 0, right = 0, top = 0, bottom = 0;
};
void limitGroupMove(int& dx, int& dy, GroupExtent extent, int w, int h);

// The links of snapped bars: bars in a group have an entry, a bar alone has
// none.
class StatusGroups {
public:
    using Id = ui::GumpId;
    using PlaceOf = std::function<StatusPoint(Id)>;

    struct Links {
        Id group = ui::kNoGump;  // the head (the head names itself)
        Id next = ui::kNoGump;   // the member after this one, in joining order
        Id left = ui::kNoGump, right = ui::kNoGump, top = ui::kNoGump, bottom = ui::kNoGump;
        // Kept by the head only: the members with the smallest x, largest x,
        // smallest y, largest y.
        Id leftmost = ui::kNoGump, rightmost = ui::kNoGump, topmost = ui::kNoGump, bottommost = ui::kNoGump;
    };

    // A bar's links (all empty for a bar never joined).
    Links links(Id bar) const;
    bool inGroup(Id bar) const { return links(bar).group != ui::kNoGump; }
    TakenSides taken(Id bar) const;

    // Bar s released against candidate n on side: links the sides (with the
    // diagonal neighbours), then appends s to n's group, or makes n the
    // head of a new group of the two.
    void join(Id s, Id n, StatusSide side, const PlaceOf& placeOf);

    // Takes bar s out of its group (a double click pulls it out; a closed
    // bar leaves first). The next member heads the rest; a last member left
    // alone is no group any more.
    void leave(Id s, const PlaceOf& placeOf);

    // The bars that move, come to the front and close together: the group's
    // members head first in joining order, or the bar alone. Taken as a list
    // first, so that closing them one by one (each leaving as it goes) walks
    // no list that is changing.
    std::vector<Id> members(Id bar) const;

    // The places of the group's extreme members, for limitGroupMove.
    GroupExtent extent(Id bar, const PlaceOf& placeOf) const;

private:
    Links& at(Id bar) { return links_[bar]; }
    void setExtremes(Id head, const PlaceOf& placeOf);

    std::unordered_map<Id, Links> links_;
};

}  // namespace ks::windows
