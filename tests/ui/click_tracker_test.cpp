/*
 * Drives a ClickTracker with scripted presses, releases, moves and ticks and checks which
 * single-click, double-click and drag-start callbacks reach a listener. Recorder turns each
 * callback into a text such as "single 10,10", and play replays a list of Steps against a fresh
 * tracker with a 500 ms double-click time. The table test compares the collected texts case by
 * case. Only press and tick carry a time, so a single click can surface only at a later tick. The
 * other tests check the click count press returns, a reset by the owner and a reset from inside a
 * callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/click_tracker.h"

namespace ks::ui {
namespace {

// Every tracker here uses this value, and the case times are set around it: after a press at 1000,
// a tick at 1500 still reports nothing and a tick at 1501 reports the single click.
constexpr uint32_t kDoubleClickMs = 500;

class Recorder final : public ClickListener {
public:
    void onSingleClick(int x, int y) override { add("single", x, y); }
    void onDoubleClick(int x, int y) override { add("double", x, y); }
    void onDragStart(int x, int y) override { add("drag", x, y); }
    // Kept in call order, so a case checks both which callbacks came and their sequence.
    std::vector<std::string> seen;

private:
    void add(const char* what, int x, int y) {
        seen.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
    }
};

// One input at a time: Press, Release and Move at (x, y), Tick at time t
// (presses are timed too).
struct Step {
    char op;  // 'P', 'R', 'M', 'T'
    // Only 'P' and 'T' pass it on; the times written on 'R' steps only make the scripts easier to
    // read, because play ignores them.
    uint32_t t;
    int x = 0, y = 0;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

// Each call builds its own Recorder and tracker, so no state carries over between cases; an
// unknown op falls through the switch and is skipped.
std::vector<std::string> play(const std::vector<Step>& steps) {
    Recorder r;
    ClickTracker tracker(r, kDoubleClickMs);
    for (const Step& s : steps) {
        switch (s.op) {
        case 'P': tracker.press(s.x, s.y, s.t); break;
        // release and move take no time, so the tracker can judge timing only from press and tick
        // times.
        case 'R': tracker.release(s.x, s.y); break;
        case 'M': tracker.move(s.x, s.y); break;
        case 'T': tracker.tick(s.t); break;
        }
    }
    return r.seen;
}

TEST(ClickTracker, TimedSequences) {
    const Case cases[] = {
        {"a click is single only once more than the double-click time has passed",
         {{'P', 1000, 10, 10}, {'R', 1050, 10, 10}, {'T', 1076}, {'T', 1500}},
         {}},
        {"the single click comes at the first tick after that, at the press point",
         {{'P', 1000, 10, 10}, {'M', 0, 12, 11}, {'R', 1050, 12, 11}, {'T', 1501}, {'T', 1600}},
         {"single 10,10"}},
        {"a second press within the time is a double click at its release",
         {{'P', 1000, 10, 10}, {'R', 1050, 10, 10}, {'T', 1076}, {'P', 1400, 12, 13},
          {'R', 1450, 12, 13}, {'T', 1600}, {'T', 2000}},
         {"double 12,13"}},
        {"the second press counts wherever it lands",
         {{'P', 1000, 10, 10}, {'R', 1050, 10, 10}, {'P', 1100, 300, 200}, {'R', 1150, 300, 200}},
         {"double 300,200"}},
        {"a slow second click is a second single click",
         {{'P', 1000, 10, 10}, {'R', 1050, 10, 10}, {'T', 1520}, {'P', 1600, 20, 20},
          {'R', 1650, 20, 20}, {'T', 2101}},
         {"single 10,10", "single 20,20"}},
        {"moving 4 pixels while held is still a click",
         {{'P', 1000, 100, 100}, {'M', 0, 104, 96}, {'M', 0, 96, 104}, {'R', 1050, 96, 104}, {'T', 1501}},
         {"single 100,100"}},
        {"moving 5 pixels in x starts a drag at the press point at once",
         {{'P', 1000, 100, 100}, {'M', 0, 105, 100}, {'M', 0, 140, 120}, {'R', 1100, 140, 120},
          {'T', 1600}},
         {"drag 100,100"}},
        {"moving 5 pixels in y starts a drag",
         {{'P', 1000, 100, 100}, {'M', 0, 100, 95}, {'R', 1100, 100, 95}},
         {"drag 100,100"}},
        {"moving after the release is no drag",
         {{'P', 1000, 100, 100}, {'R', 1050, 100, 100}, {'M', 0, 200, 200}, {'T', 1501}},
         {"single 100,100"}},
        {"holding past the double-click time starts a drag",
         {{'P', 1000, 50, 60}, {'T', 1400}, {'T', 1501}, {'T', 1600}, {'R', 1700, 50, 60}, {'T', 2300}},
         {"drag 50,60"}},
        {"dragging on the second press starts a drag instead of the double click",
         {{'P', 1000, 10, 10}, {'R', 1050, 10, 10}, {'P', 1100, 10, 10}, {'M', 0, 30, 10},
          {'R', 1200, 30, 10}},
         {"drag 10,10"}},
        {"a release without its press does nothing",
         {{'R', 1000, 10, 10}, {'T', 2000}},
         {}},
        {"a press after a drag whose release went elsewhere is a fresh click",
         {{'P', 1000, 10, 10}, {'M', 0, 30, 10}, {'P', 3000, 50, 50}, {'R', 3050, 50, 50}, {'T', 3501}},
         {"drag 10,10", "single 50,50"}},
        {"the tick count wrapping around does not stall a click",
         {{'P', 0xFFFFFF00u, 10, 10}, {'R', 0xFFFFFF10u, 10, 10}, {'T', 0xFFFFFF00u + 500},
          {'T', 0xFFFFFF00u + 501}},
         {"single 10,10"}},
    };
    // The case name is streamed into the failure message, so a mismatch names the sequence that
    // produced it.
    for (const Case& c : cases) EXPECT_EQ(play(c.steps), c.expected) << c.name;
}

TEST(ClickTracker, PressReportsTheClickItMakes) {
    Recorder r;
    ClickTracker tracker(r, kDoubleClickMs);
    // press returns the click count it makes: a second press 100 ms after the first gives 2, and a
    // third press at 1200, still within 500 ms, starts over at 1 instead of counting 3.
    EXPECT_EQ(tracker.press(1, 1, 1000), 1);
    tracker.release(1, 1);
    EXPECT_EQ(tracker.press(1, 1, 1100), 2);
    tracker.release(1, 1);
    EXPECT_EQ(tracker.press(1, 1, 1200), 1);
}

// The owner forgets the press when another window takes the pointer over
// (an item picked up by the drag): that release is not this tracker's.
TEST(ClickTracker, ResetForgetsThePressInProgress) {
    Recorder r;
    ClickTracker tracker(r, kDoubleClickMs);
    tracker.press(10, 10, 1000);
    tracker.move(20, 10);
    // The 10-pixel move has already started the drag; reset then drops the held press, so the
    // release and tick that follow add no single click.
    tracker.reset();
    tracker.release(20, 10);
    tracker.tick(2000);
    EXPECT_EQ(r.seen, std::vector<std::string>{"drag 10,10"});
    EXPECT_FALSE(tracker.held());
    // A later press starts fresh and is reported as a single at its own point once more than 500
    // ms have passed.
    tracker.press(30, 30, 3000);
    tracker.release(30, 30);
    tracker.tick(3501);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"drag 10,10", "single 30,30"}));
}

// A listener may forget the press from inside the drag start, as the world
// view does when the drag picks an item up.
TEST(ClickTracker, ListenerMayResetFromItsCallback) {
    struct Resetting final : ClickListener {
        ClickTracker* tracker = nullptr;
        int drags = 0;
        void onSingleClick(int, int) override {}
        void onDoubleClick(int, int) override {}
        // The comma operator counts the drag and then resets the tracker while it is still inside
        // its own callback.
        void onDragStart(int, int) override { ++drags, tracker->reset(); }
    } listener;
    ClickTracker tracker(listener, kDoubleClickMs);
    listener.tracker = &tracker;
    tracker.press(10, 10, 1000);
    // The 6-pixel move starts the drag; the further move and the tick must report nothing more,
    // because the callback has already reset the tracker.
    tracker.move(16, 10);
    tracker.move(30, 10);
    tracker.tick(1600);
    EXPECT_EQ(listener.drags, 1);
    // The reset made inside the callback must stick: the tracker neither stays dragging nor keeps
    // a click count.
    EXPECT_FALSE(tracker.dragging());
    EXPECT_EQ(tracker.clickCount(), 0);
}

}  // namespace
}  // namespace ks::ui
