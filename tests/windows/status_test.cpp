// The status window's rules without drawing: bar fill, snapping, the links of
// grouped bars and how far a group may be pushed.

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <vector>

#include "windows/status_rules.h"

namespace ks::windows {
namespace {

TEST(StatusRules, BarFill) {
    struct Case {
        uint16_t current, maximum;
        int pixels;
    };
    const Case cases[] = {
        {50, 100, 54},   // 54.5 cut
        {0, 100, 0},     {150, 100, 109},  // over the maximum: full
        {5, 0, 109},     {0, 0, 109},      // no maximum: full
        {100, 100, 109}, {1, 3, 36},       {65535, 65535, 109},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusBarFill(c.current, c.maximum), c.pixels) << c.current << "/" << c.maximum;
}

TEST(StatusRules, NewWindowPlace) {
    const StatusSizes sizes{150, 40, 264, 150};
    struct Case {
        int px, py;
        bool asBar;
        int x, y;
    };
    const Case cases[] = {
        {300, 200, true, 225, 180},  {300, 200, false, 225, 180},  // centred by the bar's size either way
        {10, 5, true, 0, 0},         {10, 5, false, 0, 0},         // not above or left of the screen
        {600, 470, true, 489, 439},  {600, 470, false, 375, 329},  // back inside by the starting state's size
        {563, 457, true, 488, 437},  {565, 459, true, 489, 439},   // 638 and 478 are still inside
    };
    for (const Case& c : cases) {
        StatusPoint p = placeNewStatus({c.px, c.py}, sizes, c.asBar);
        EXPECT_EQ(p.x, c.x) << c.px << "," << c.py << (c.asBar ? " bar" : " sheet");
        EXPECT_EQ(p.y, c.y) << c.px << "," << c.py << (c.asBar ? " bar" : " sheet");
    }
}

TEST(StatusRules, SnapSide) {
    constexpr int w = 150, h = 30;
    const StatusPoint other{200, 200};
    struct Case {
        int dx, dy;
        TakenSides taken;
        StatusSide side;
    };
    const Case cases[] = {
        {60, 5, {}, kSnapRight},
        {-60, 5, {}, kSnapLeft},
        {5, 20, {}, kSnapBelow},
        {5, -20, {}, kSnapAbove},
        {0, 0, {}, kSnapBelow},        // |dy| = |dx| asks the vertical sides
        {-10, 10, {}, kSnapBelow},
        {-149, -29, {}, kSnapLeft},    // just overlapping
        {150, 0, {}, kSnapNone},       // touching is not overlapping
        {-150, 0, {}, kSnapNone},
        {0, 30, {}, kSnapNone},
        {0, -30, {}, kSnapNone},
        // A taken side gives none; the other axis is not tried.
        {60, 5, {.right = true}, kSnapNone},
        {60, 5, {.left = true, .top = true, .bottom = true}, kSnapRight},
        {-60, 5, {.left = true}, kSnapNone},
        {5, 20, {.bottom = true}, kSnapNone},
        {5, -20, {.top = true}, kSnapNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(snapSide({other.x + c.dx, other.y + c.dy}, other, w, h, c.taken), c.side) << c.dx << "," << c.dy;
}

TEST(StatusRules, SnapPlaceIsFlushAgainstTheSide) {
    const StatusPoint other{200, 200};
    struct Case {
        StatusSide side;
        StatusPoint place;
    };
    // The other bar is 150 x 30, the dragged one 100 x 20.
    const Case cases[] = {
        {kSnapRight, {350, 200}}, {kSnapLeft, {100, 200}}, {kSnapBelow, {200, 230}}, {kSnapAbove, {200, 180}}};
    for (const Case& c : cases) {
        StatusPoint p = snapPlace(c.side, other, 150, 30, 100, 20);
        EXPECT_EQ(p.x, c.place.x) << int(c.side);
        EXPECT_EQ(p.y, c.place.y) << int(c.side);
    }
}

TEST(StatusRules, GroupLimits) {
    struct Case {
        GroupExtent extent;
        int dx, dy, wantDx, wantDy;
    };
    // The dragged bar is 150 x 30: the left limit is x -100, the top y 20.
    const Case cases[] = {
        {{100, 400, 100, 200}, 10, 10, 10, 10},      // free
        {{100, 400, 100, 200}, 189, 0, 189, 0},      // rightmost reaches 589
        {{100, 400, 100, 200}, 190, 0, 189, 0},      // and no further
        {{100, 400, 100, 200}, 500, 0, 189, 0},
        {{100, 400, 100, 200}, -200, 0, -200, 0},    // leftmost at -100
        {{100, 400, 100, 200}, -201, 0, -200, 0},
        {{100, 400, 100, 200}, 0, 229, 0, 229},      // bottommost reaches 429
        {{100, 400, 100, 200}, 0, 300, 0, 229},
        {{100, 400, 100, 200}, 0, -80, 0, -80},      // topmost at 20
        {{100, 400, 100, 200}, 0, -81, 0, -80},
    };
    for (const Case& c : cases) {
        int dx = c.dx, dy = c.dy;
        limitGroupMove(dx, dy, c.extent, 150, 30);
        EXPECT_EQ(dx, c.wantDx) << c.dx << "," << c.dy;
        EXPECT_EQ(dy, c.wantDy) << c.dx << "," << c.dy;
    }
}

// Bars 150 x 30 with their places, joined as releasing a dragged bar would:
// placed flush against the bar hit, then linked.
class StatusGroupsTest : public ::testing::Test {
protected:
    static constexpr StatusGroups::Id A = 11, B = 12, C = 13, D = 14, E = 15;
    static constexpr int kW = 150, kH = 30;
    using Id = StatusGroups::Id;

    StatusGroups::PlaceOf placeOf = [this](Id bar) { return places[bar]; };

    void drop(Id s, Id n, StatusSide side) {
        places[s] = snapPlace(side, places[n], kW, kH, kW, kH);
        groups.join(s, n, side, placeOf);
    }
    // A B
    // C D, joined in that order (D through the diagonal rule as well).
    void grid() {
        places[A] = {100, 100};
        drop(B, A, kSnapRight);
        drop(C, A, kSnapBelow);
        drop(D, B, kSnapBelow);
    }
    struct Sides {
        Id left, right, top, bottom;
    };
    void expectSides(Id bar, Sides want) {
        StatusGroups::Links l = groups.links(bar);
        EXPECT_EQ(l.left, want.left) << bar;
        EXPECT_EQ(l.right, want.right) << bar;
        EXPECT_EQ(l.top, want.top) << bar;
        EXPECT_EQ(l.bottom, want.bottom) << bar;
    }
    void expectExtremes(Id head, Id left, Id right, Id top, Id bottom) {
        StatusGroups::Links h = groups.links(head);
        EXPECT_EQ(h.leftmost, left);
        EXPECT_EQ(h.rightmost, right);
        EXPECT_EQ(h.topmost, top);
        EXPECT_EQ(h.bottommost, bottom);
    }
    void expectAlone(Id bar) {
        EXPECT_FALSE(groups.inGroup(bar)) << bar;
        expectSides(bar, {0, 0, 0, 0});
        EXPECT_EQ(groups.members(bar), std::vector<Id>{bar});
    }

    std::map<Id, StatusPoint> places;
    StatusGroups groups;
};

TEST_F(StatusGroupsTest, TwoBarsMakeAGroupHeadedByTheBarHit) {
    places[A] = {300, 200};
    places[B] = {380, 205};  // over A's right half
    StatusSide side = snapSide(places[B], places[A], kW, kH, groups.taken(A));
    ASSERT_EQ(side, kSnapRight);
    drop(B, A, side);
    EXPECT_EQ(places[B].x, 450);
    EXPECT_EQ(places[B].y, 200);
    EXPECT_EQ(groups.links(B).group, A);
    EXPECT_EQ(groups.links(A).group, A);
    EXPECT_EQ(groups.members(B), (std::vector<Id>{A, B}));
    expectSides(A, {0, B, 0, 0});
    expectSides(B, {A, 0, 0, 0});
    expectExtremes(A, A, B, A, A);
    // A side that is taken is not offered again.
    EXPECT_EQ(snapSide({460, 205}, places[A], kW, kH, groups.taken(A)), kSnapNone);
    // A bar already in a group does not join another.
    places[E] = {0, 0};
    groups.join(B, E, kSnapRight, placeOf);
    expectAlone(E);
}

TEST_F(StatusGroupsTest, ThirdBarBelowARowHasOneNeighbour) {
    places[A] = {100, 100};
    drop(B, A, kSnapRight);
    drop(C, A, kSnapBelow);
    expectSides(A, {0, B, 0, C});
    expectSides(C, {0, 0, A, 0});
}

// The 2 x 2 grid
//   A B
//   C D
// built in orders that between them use every corner rule of every side:
// whatever the order, the last bar is linked to both bars it touches.
TEST_F(StatusGroupsTest, GridLinksAcrossTheCorner) {
    struct Drop {
        Id s, n;
        StatusSide side;
    };
    struct Case {
        Id first;  // placed first, and so the head
        std::vector<Drop> drops;
        std::vector<Id> members;
        Id leftmost, rightmost, topmost, bottommost;
    };
    const Case cases[] = {
        // Below, through the left neighbour's bottom neighbour.
        {A, {{B, A, kSnapRight}, {C, A, kSnapBelow}, {D, B, kSnapBelow}}, {A, B, C, D}, A, B, A, C},
        // Right, through the top neighbour's right neighbour.
        {A, {{B, A, kSnapRight}, {C, A, kSnapBelow}, {D, C, kSnapRight}}, {A, B, C, D}, A, B, A, C},
        // Above, through the left neighbour's top neighbour.
        {A, {{C, A, kSnapBelow}, {D, C, kSnapRight}, {B, D, kSnapAbove}}, {A, C, D, B}, A, D, A, C},
        // Left, through the top neighbour's left neighbour.
        {A, {{B, A, kSnapRight}, {D, B, kSnapBelow}, {C, D, kSnapLeft}}, {A, B, D, C}, A, B, A, D},
        // Above, through the right neighbour's top neighbour.
        {D, {{C, D, kSnapLeft}, {B, D, kSnapAbove}, {A, C, kSnapAbove}}, {D, C, B, A}, C, D, B, D},
        // Left, through the bottom neighbour's left neighbour.
        {D, {{B, D, kSnapAbove}, {C, D, kSnapLeft}, {A, B, kSnapLeft}}, {D, B, C, A}, C, D, B, D},
        // Right, through the bottom neighbour's right neighbour.
        {D, {{C, D, kSnapLeft}, {A, C, kSnapAbove}, {B, A, kSnapRight}}, {D, C, A, B}, C, D, A, D},
        // Below, through the right neighbour's bottom neighbour.
        {D, {{B, D, kSnapAbove}, {A, B, kSnapLeft}, {C, A, kSnapBelow}}, {D, B, A, C}, A, D, B, D},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        groups = {};
        places.clear();
        places[c.first] = c.first == A ? StatusPoint{100, 100} : StatusPoint{250, 130};
        for (const Drop& d : c.drops) drop(d.s, d.n, d.side);
        EXPECT_EQ(places[A].x, 100);
        EXPECT_EQ(places[A].y, 100);
        EXPECT_EQ(places[D].x, 250);
        EXPECT_EQ(places[D].y, 130);
        expectSides(A, {0, B, 0, C});
        expectSides(B, {A, 0, 0, D});
        expectSides(C, {0, D, A, 0});
        expectSides(D, {C, 0, B, 0});
        for (Id bar : {A, B, C, D}) EXPECT_EQ(groups.links(bar).group, c.first);
        EXPECT_EQ(groups.members(B), c.members);
        // Only a place strictly beyond replaces an extreme.
        expectExtremes(c.first, c.leftmost, c.rightmost, c.topmost, c.bottommost);
        GroupExtent e = groups.extent(B, placeOf);
        EXPECT_EQ(e.left, 100);
        EXPECT_EQ(e.right, 250);
        EXPECT_EQ(e.top, 100);
        EXPECT_EQ(e.bottom, 130);
    }
}

TEST_F(StatusGroupsTest, LeavingAsHead) {
    grid();
    groups.leave(A, placeOf);
    expectAlone(A);
    for (Id bar : {B, C, D}) EXPECT_EQ(groups.links(bar).group, B);
    EXPECT_EQ(groups.members(D), (std::vector<Id>{B, C, D}));
    expectSides(B, {0, 0, 0, D});
    expectSides(C, {0, D, 0, 0});
    // Recomputed from the new head: C is further left and (first) lowest.
    expectExtremes(B, C, B, B, C);
}

TEST_F(StatusGroupsTest, LeavingAsMiddleMember) {
    grid();
    groups.leave(C, placeOf);
    expectAlone(C);
    EXPECT_EQ(groups.members(A), (std::vector<Id>{A, B, D}));
    expectSides(A, {0, B, 0, 0});
    expectSides(D, {0, 0, B, 0});
    expectExtremes(A, A, B, A, D);
}

TEST_F(StatusGroupsTest, LeavingOneOfTheLastPairEndsTheGroup) {
    for (Id leaving : {A, B}) {
        groups = {};
        places[A] = {100, 100};
        drop(B, A, kSnapRight);
        groups.leave(leaving, placeOf);
        expectAlone(A);
        expectAlone(B);
        expectExtremes(A, 0, 0, 0, 0);
    }
}

TEST_F(StatusGroupsTest, ClosingCollectsTheMembersFirst) {
    grid();
    std::vector<Id> closing = groups.members(B);
    ASSERT_EQ(closing, (std::vector<Id>{A, B, C, D}));
    // Each closed bar leaves its group as it goes.
    for (Id bar : closing) groups.leave(bar, placeOf);
    for (Id bar : {A, B, C, D}) expectAlone(bar);
}

TEST_F(StatusGroupsTest, GroupStopsAtX589) {
    grid();
    int dx = 1000, dy = 0;
    limitGroupMove(dx, dy, groups.extent(D, placeOf), kW, kH);
    for (Id bar : groups.members(D)) places[bar].x += dx;
    EXPECT_EQ(places[B].x, 589);
    EXPECT_EQ(places[A].x, 439);
    int more = 1;
    limitGroupMove(more, dy, groups.extent(D, placeOf), kW, kH);
    EXPECT_EQ(more, 0);
}

}  // namespace
}  // namespace ks::windows
