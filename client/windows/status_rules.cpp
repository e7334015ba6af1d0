/*
 * Holds the status bars' rules that need no drawing: fill length, where a new window opens, which
 * side a dropped bar snaps to and where it lands, and how far a group may move. StatusGroups keeps
 * one Links entry per grouped bar, keyed by window id. join and leave keep three things
 * consistent: the neighbour links, the member list running from the head, and the head's four
 * extreme members. Positions always come from the caller's placeOf.
 */
#include "windows/status_rules.h"

#include <algorithm>
#include <cstdlib>

namespace ks::windows {

int statusBarFill(uint16_t current, uint16_t maximum) {
    // A zero maximum or an overfull value shows all 109 pixels; otherwise integer division rounds
    // down, so 50 of 100 gives 109·50/100 = 54.
    if (maximum == 0 || current > maximum) return kStatusBarLength;
    return kStatusBarLength * current / maximum;
}

StatusPoint placeNewStatus(StatusPoint pointer, StatusSizes sizes, bool asBar) {
    // Example: a bar 200 wide at pointer x 600 starts at 500; because 500 + 200 passes 638, it is
    // pulled back to 639 − 200 = 439.
    StatusPoint p{std::max(pointer.x - sizes.barW / 2, 0), std::max(pointer.y - sizes.barH / 2, 0)};
    int w = asBar ? sizes.barW : sizes.sheetW, h = asBar ? sizes.barH : sizes.sheetH;
    if (p.x + w > 638) p.x = 639 - w;
    if (p.y + h > 478) p.y = 479 - h;
    return p;
}

StatusSide snapSide(StatusPoint own, StatusPoint other, int w, int h, TakenSides taken) {
    int dx = own.x - other.x, dy = own.y - other.y;
    // Bars that do not overlap snap nowhere: with w 109, own at x 110 and other at x 0 give dx
    // 110, which is at least w.
    if (dx <= -w || dx >= w || dy <= -h || dy >= h) return kSnapNone;
    // Equal distances on both axes choose the vertical sides.
    if (std::abs(dy) < std::abs(dx)) {
        if (dx >= 0) return taken.right ? kSnapNone : kSnapRight;
        return taken.left ? kSnapNone : kSnapLeft;
    }
    if (dy >= 0) return taken.bottom ? kSnapNone : kSnapBelow;
    return taken.top ? kSnapNone : kSnapAbove;
}

StatusPoint snapPlace(StatusSide side, StatusPoint other, int otherW, int otherH, int ownW, int ownH) {
    switch (side) {
        case kSnapRight: return {other.x + otherW, other.y};
        case kSnapLeft: return {other.x - ownW, other.y};
        case kSnapBelow: return {other.x, other.y + otherH};
        case kSnapAbove: return {other.x, other.y - ownH};
        case kSnapNone: break;
    }
    return other;
}

void limitGroupMove(int& dx, int& dy, GroupExtent e, int w, int h) {
    // Example: a right edge at 550 pushed by 60 would reach 610, so dx becomes 39 and it stops at
    // 589. With w 109, a left edge at 10 pushed by −100 is cut to −69, which leaves x −59 and 50
    // pixels showing.
    if (e.right + dx >= 590) dx = 589 - e.right;
    if (e.left + dx < 50 - w) dx = 50 - w - e.left;
    if (e.bottom + dy >= 430) dy = 429 - e.bottom;
    if (e.top + dy < 50 - h) dy = 50 - h - e.top;
}

StatusGroups::Links StatusGroups::links(Id bar) const {
    auto it = links_.find(bar);
    return it == links_.end() ? Links{} : it->second;
}

TakenSides StatusGroups::taken(Id bar) const {
    Links l = links(bar);
    return {l.left != ui::kNoGump, l.right != ui::kNoGump, l.top != ui::kNoGump, l.bottom != ui::kNoGump};
}

void StatusGroups::join(Id s, Id n, StatusSide side, const PlaceOf& placeOf) {
    // Only a bar on its own snaps, and never to itself.
    if (s == ui::kNoGump || n == ui::kNoGump || s == n || inGroup(s)) return;
    Links& me = at(s);
    Links& hit = at(n);  // references into the map survive later insertions
    // Links s to its side neighbour and, across the corner, to the bar beside
    // n's neighbour on the far side.
    auto diagonal = [&](Id via, Id Links::*across, Id Links::*mine, Id Links::*theirs) {
        // A missing neighbour on n's side, or no bar beyond it, leaves that corner unlinked.
        if (via == ui::kNoGump) return;
        Id t = links(via).*across;
        if (t == ui::kNoGump) return;
        me.*mine = t;
        at(t).*theirs = s;
    };
    switch (side) {
        case kSnapRight:
            hit.right = s, me.left = n;
            // When s goes right of n, the bar right of n's upper neighbour sits above s, and the
            // bar right of n's lower neighbour sits below it.
            diagonal(hit.top, &Links::right, &Links::top, &Links::bottom);
            diagonal(hit.bottom, &Links::right, &Links::bottom, &Links::top);
            break;
        case kSnapLeft:
            hit.left = s, me.right = n;
            diagonal(hit.top, &Links::left, &Links::top, &Links::bottom);
            diagonal(hit.bottom, &Links::left, &Links::bottom, &Links::top);
            break;
        case kSnapBelow:
            hit.bottom = s, me.top = n;
            diagonal(hit.left, &Links::bottom, &Links::left, &Links::right);
            diagonal(hit.right, &Links::bottom, &Links::right, &Links::left);
            break;
        case kSnapAbove:
            hit.top = s, me.bottom = n;
            diagonal(hit.left, &Links::top, &Links::left, &Links::right);
            diagonal(hit.right, &Links::top, &Links::right, &Links::left);
            break;
        case kSnapNone: return;
    }

    StatusPoint p = placeOf(s);
    // If n is already in a group, s goes on the end of the member list and replaces only the
    // head's extremes it lies beyond.
    if (hit.group != ui::kNoGump) {
        Id head = hit.group;
        std::vector<Id> all = members(head);
        at(all.back()).next = s;
        me.group = head;
        Links& h = at(head);
        if (p.x < placeOf(h.leftmost).x) h.leftmost = s;
        if (p.x > placeOf(h.rightmost).x) h.rightmost = s;
        if (p.y < placeOf(h.topmost).y) h.topmost = s;
        if (p.y > placeOf(h.bottommost).y) h.bottommost = s;
    } else {
        StatusPoint q = placeOf(n);
        hit.group = n, hit.next = s, me.group = n;
        // In a new group of two, ties go to n.
        hit.leftmost = p.x < q.x ? s : n;
        hit.rightmost = p.x > q.x ? s : n;
        hit.topmost = p.y < q.y ? s : n;
        hit.bottommost = p.y > q.y ? s : n;
    }
}

void StatusGroups::leave(Id s, const PlaceOf& placeOf) {
    auto it = links_.find(s);
    if (it == links_.end()) return;
    // The links are copied before the entry is erased, because the repair below still reads them.
    Links me = it->second;
    links_.erase(it);

    // Each neighbour forgets the bar.
    auto forget = [&](Id neighbour, Id Links::*back) {
        auto n = links_.find(neighbour);
        // A neighbour's link is cleared only where it still names s.
        if (n != links_.end() && n->second.*back == s) n->second.*back = ui::kNoGump;
    };
    forget(me.left, &Links::right);
    forget(me.right, &Links::left);
    forget(me.top, &Links::bottom);
    forget(me.bottom, &Links::top);

    if (me.group == ui::kNoGump) return;
    Id head = me.group;
    // The member list ends at an empty link; the bound guards against a cycle.
    size_t bound = links_.size();
    // A leaving head hands the group to the next member, and every remaining member is repointed
    // at it. Otherwise the member before s is spliced past it.
    if (head == s) {
        head = me.next;
        for (Id m = head; m != ui::kNoGump && links_.count(m) && bound--; m = at(m).next) at(m).group = head;
    } else {
        for (Id m = head; m != ui::kNoGump && links_.count(m) && bound--; m = at(m).next)
            if (at(m).next == s) {
                at(m).next = me.next;
                break;
            }
    }
    if (head == ui::kNoGump) return;
    std::vector<Id> rest = members(head);
    if (rest.size() > 1)
        setExtremes(head, placeOf);
    else
        links_.erase(head);  // alone again: no group, neighbours or extremes
}

std::vector<StatusGroups::Id> StatusGroups::members(Id bar) const {
    Id head = links(bar).group;
    if (head == ui::kNoGump) return {bar};
    std::vector<Id> all;
    // The walk stops after one more entry than the map holds, so a looping list still returns.
    for (Id m = head; m != ui::kNoGump && all.size() <= links_.size(); m = links(m).next) all.push_back(m);
    return all;
}

GroupExtent StatusGroups::extent(Id bar, const PlaceOf& placeOf) const {
    Id head = links(bar).group;
    if (head == ui::kNoGump) {
        StatusPoint p = placeOf(bar);
        return {p.x, p.x, p.y, p.y};
    }
    Links h = links(head);
    return {placeOf(h.leftmost).x, placeOf(h.rightmost).x, placeOf(h.topmost).y, placeOf(h.bottommost).y};
}

void StatusGroups::setExtremes(Id head, const PlaceOf& placeOf) {
    Links& h = at(head);
    // Every extreme starts at the head, then each member replaces any extreme it lies beyond.
    h.leftmost = h.rightmost = h.topmost = h.bottommost = head;
    for (Id m : members(head)) {
        StatusPoint p = placeOf(m);
        if (p.x < placeOf(h.leftmost).x) h.leftmost = m;
        if (p.x > placeOf(h.rightmost).x) h.rightmost = m;
        if (p.y < placeOf(h.topmost).y) h.topmost = m;
        if (p.y > placeOf(h.bottommost).y) h.bottommost = m;
    }
}

}  // namespace ks::windows
