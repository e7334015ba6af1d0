// The window manager: hit testing, moving, input routing, focus, closing
// while windows are walked, and compositing over the screen ring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/gump_manager.h"

namespace ks::ui {
namespace {

// A window drawn from one solid frame, with a transparent hole, that records
// what it is told.
class Probe : public CGump {
public:
    // Fills every pixel of frame 0 with one colour so the whole rectangle is opaque and hit; the
    // default 0x1234 is the colour the compositing test expects for a child probe.
    Probe(int x, int y, int w, int h, Pixel colour = 0x1234) : CGump(x, y, 1, w, h) {
        for (Pixel& p : frames[0].pixels) p = colour;
    }
    // A zero pixel is transparent: hit tests pass through it and compositing shows what lies
    // beneath. The index is row-major with pitch, so x must be below the frame's width and y below
    // its height.
    void hole(int x, int y) { frames[0].pixels[size_t(y) * frames[0].pitch + x] = 0; }
    void OnLeftDown(int x, int y) override { log.push_back("down " + std::to_string(x) + "," + std::to_string(y)); }
    // Logs the release but hands it on to CGump's own handler, which drops the capture, only when
    // releaseOnUp is set; otherwise the probe keeps the capture, as the press test checks.
    void OnLeftUp(int x, int y) override {
        log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
        if (releaseOnUp) CGump::OnLeftUp(x, y);
    }
    void OnMouseOver(int, int) override { log.push_back("over"); }
    void OnMouseLeave() override { log.push_back("leave"); }
    void OnHoverTick() override { log.push_back("hover"); }
    void OnMouseDrag(int x, int y) override { log.push_back("drag"); }
    void OnKey(int code) override { log.push_back("key " + std::to_string(code)); }
    void OnFocusLost() override { log.push_back("focus lost"); }
    // onUpdate lets a test act in the middle of the manager's tick walk, for example by destroying
    // windows.
    void Update() override {
        log.push_back("update");
        if (onUpdate) onUpdate();
    }
    bool ClosesOnEscape() const override { return closesOnEscape; }
    bool IsBark() const override { return bark; }
    // Hit testing compares a child's shownState with its parent's alternateState; the default -1
    // leaves the probe hit in every case here, and a child set to 1 is hit only once its parent's
    // alternateState is 1.
    int shownState() const override { return state; }

    // Every callback appends one line here, so tests compare the exact order of events.
    std::vector<std::string> log;
    std::function<void()> onUpdate;
    bool releaseOnUp = false;
    bool closesOnEscape = true;
    bool bark = false;
    int state = -1;
};

// Wires the UiServices callbacks to plain fields, so a test can set the mouse and read back
// requested pointers and error boxes. gumps is declared last, so screen and the captured fields
// are built before the manager is.
struct Fixture {
    Fixture() : gumps(screen, services()) {}
    UiServices services() {
        UiServices s;
        // Read on every call, so changing mouseX and mouseY before Tick moves the pointer the
        // manager sees.
        s.mousePosition = [this](int& x, int& y) { x = mouseX, y = mouseY; };
        s.requestPointer = [this](int slot) { pointers.push_back(slot); };
        s.errorBox = [this](const std::string& text, const std::string& caption) { boxes.push_back(caption + ": " + text); };
        return s;
    }
    // With a parent, x and y are relative to it: a child at 10,10 of a window at 50,50 covers
    // screen 60 to 79, which is why 65,65 finds the child.
    Probe* probe(int x, int y, int w, int h, CGump* parent = nullptr) {
        return gumps.create<Probe>(parent, x, y, w, h);
    }
    Probe* solid(int x, int y, int w, int h, Pixel colour) { return gumps.create<Probe>(nullptr, x, y, w, h, colour); }
    ScreenBuffer screen;
    int mouseX = 0, mouseY = 0;
    std::vector<int> pointers;
    std::vector<std::string> boxes;
    CGumpManager gumps;
};

TEST(GumpManager, NewWindowsGoInFrontAndTheFrontOneIsHit) {
    Fixture f;
    Probe* back = f.probe(0, 0, 100, 100);
    Probe* front = f.probe(50, 50, 100, 100);
    ASSERT_EQ(f.gumps.topLevel().front(), front);
    // 60,60 lies in both windows; the newer one is in front and wins until BringToFront raises the
    // other.
    EXPECT_EQ(f.gumps.FindGumpAt(60, 60), front);
    EXPECT_EQ(f.gumps.FindGumpAt(10, 10), back);
    f.gumps.BringToFront(back);
    EXPECT_EQ(f.gumps.FindGumpAt(60, 60), back);
    EXPECT_EQ(f.gumps.FindGumpAt(200, 200), nullptr);
}

TEST(GumpManager, HitTesting) {
    struct Case {
        const char* name;
        std::function<void(Fixture&, Probe& back, Probe& front, Probe& child)> setup;
        int x, y;
        const char* expected;  // "back", "front", "child" or "none"
    };
    const Case cases[] = {
        {"child under the point", [](Fixture&, Probe&, Probe&, Probe&) {}, 65, 65, "child"},
        {"front outside its child", [](Fixture&, Probe&, Probe&, Probe&) {}, 55, 55, "front"},
        {"transparent pixel passes through", [](Fixture&, Probe&, Probe& front, Probe&) { front.hole(5, 5); }, 55,
         55, "back"},
        {"invisible window is not hit", [](Fixture&, Probe&, Probe& front, Probe&) { front.visible = false; }, 55,
         55, "back"},
        {"modal window alone takes the point", [](Fixture& f, Probe& back, Probe&, Probe&) {
             // The modal slot limits hit tests to that window: 55,55 lies in both back and front,
             // yet back is returned.
             f.gumps.setSlot(GumpSlot::Modal, &back);
         }, 55, 55, "back"},
        {"modal window elsewhere: nothing", [](Fixture& f, Probe& back, Probe&, Probe&) {
             // 120,120 lies only in front, which the modal slot shuts out, so nothing is hit.
             f.gumps.setSlot(GumpSlot::Modal, &back);
         }, 120, 120, "none"},
        {"child on another page", [](Fixture&, Probe&, Probe& front, Probe& child) {
             // A child whose page differs from its parent's is not hit, so the point falls through
             // to the parent.
             child.page = 2;
             front.page = 1;
         }, 65, 65, "front"},
        {"child on the shown page", [](Fixture&, Probe&, Probe& front, Probe& child) {
             child.page = 2;
             front.page = 2;
         }, 65, 65, "child"},
        {"button for the alternate state while normal", [](Fixture&, Probe&, Probe&, Probe& child) {
             child.state = 1;
         }, 65, 65, "front"},
        {"button for the alternate state while minimised", [](Fixture&, Probe&, Probe& front, Probe& child) {
             child.state = 1;
             front.alternateState = 1;
         }, 65, 65, "child"},
        {"bark skipped when asked", [](Fixture&, Probe&, Probe& front, Probe&) { front.bark = true; }, 55, 55,
         "back-skip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        Probe* back = f.probe(0, 0, 100, 100);
        Probe* front = f.probe(50, 50, 100, 100);
        Probe* child = f.probe(10, 10, 20, 20, front);
        c.setup(f, *back, *front, *child);
        std::string expected = c.expected;
        // The expected value back-skip asks for a search that skips barks and then expects back,
        // since front is the bark.
        bool skipBarks = expected == "back-skip";
        if (skipBarks) expected = "back";
        CGump* hit = f.gumps.FindGumpAt(c.x, c.y, nullptr, skipBarks);
        std::string got = hit == back ? "back" : hit == front ? "front" : hit == child ? "child" : "none";
        EXPECT_EQ(got, expected);
    }
}

TEST(GumpManager, MoveByKeepsPartOfTheWindowOnScreen) {
    struct Case {
        int width, height, dx, dy, x, y;
    };
    // The screen is 640 by 480: a 300-wide window pushed far right stops at 640 - 50 = 590 and far
    // left at 50 - 300 = -250; a 20-wide one stops at 640 - 20 = 620.
    const Case cases[] = {
        {300, 200, 1000, 0, 590, 100},    // 50 pixels stay at the right
        {20, 20, 1000, 0, 620, 100},      // a narrow window may leave only its width
        {300, 200, -1000, 0, -250, 100},  // 50 at the left
        {300, 200, 0, -1000, 100, -150},  // 50 at the top
        {300, 200, 0, 1000, 100, 430},    // 50 at the bottom
        {300, 200, 10, 20, 110, 120},     // inside: unchanged
    };
    for (const Case& c : cases) {
        Fixture f;
        Probe* w = f.probe(100, 100, c.width, c.height);
        f.gumps.MoveBy(w, c.dx, c.dy, true);
        EXPECT_EQ(w->x, c.x) << c.width << " by " << c.dx;
        EXPECT_EQ(w->y, c.y) << c.height << " by " << c.dy;
    }
}

// The window spans 600 to 700 by 10 to 60 and its child 690 to 710 by 50 to 70. Moving left by 100
// places the window at 500 to 600; the union of the old and new places, child included, is 500 to
// 710 by 10 to 70, and clipping to the 640-wide screen gives {500, 10, 640, 70}.
TEST(GumpManager, MoveByReturnsTheOldAndNewPlaceClippedToTheScreen) {
    Fixture f;
    Probe* w = f.probe(600, 10, 100, 50);
    f.probe(90, 40, 20, 20, w);  // a child sticking out below
    ClipRect changed = f.gumps.MoveBy(w, -100, 0, false);
    EXPECT_EQ(changed, (ClipRect{500, 10, 640, 70}));
}

TEST(GumpManager, PressCapturesTheWindowUnderThePointUntilItLetsGo) {
    Fixture f;
    Probe* a = f.probe(0, 0, 100, 100);
    Probe* b = f.probe(200, 0, 100, 100);
    // a sits at the origin, so 10,20 hits it and arrives with the same local coordinates.
    f.gumps.onLeftDown(10, 20);
    EXPECT_EQ(f.gumps.captured(), a);
    // The release goes to the captured window wherever it happens.
    f.gumps.onLeftUp(250, 30);
    EXPECT_EQ(a->log, (std::vector<std::string>{"down 10,20", "up 250,30"}));
    EXPECT_TRUE(b->log.empty());
    EXPECT_EQ(f.gumps.captured(), a);  // this window keeps the capture itself
    a->releaseOnUp = true;
    f.gumps.onLeftUp(250, 30);
    EXPECT_EQ(f.gumps.captured(), nullptr);
}

TEST(GumpManager, APlainWindowReleasesTheCaptureOnRelease) {
    Fixture f;
    CGump* plain = f.gumps.create<CGump>(nullptr, 0, 0, 1, 50, 50);
    // Opaque pixels make the plain window hittable; without them every pixel would be transparent
    // and the press would find nothing.
    for (Pixel& p : plain->frames[0].pixels) p = 1;
    f.gumps.onLeftDown(5, 5);
    EXPECT_EQ(f.gumps.captured(), plain);
    f.gumps.onLeftUp(5, 5);
    EXPECT_EQ(f.gumps.captured(), nullptr);
    f.gumps.onRightDown(5, 5);
    // A right press and release leave no capture behind.
    f.gumps.onRightUp(5, 5);
    EXPECT_EQ(f.gumps.captured(), nullptr);
}

TEST(GumpManager, ADisabledWindowAndItsChildrenTakeNoPressesOrKeys) {
    Fixture f;
    Probe* screen = f.probe(0, 0, 100, 100);
    Probe* field = f.probe(10, 10, 20, 20, screen);
    f.gumps.SetFocus(field);
    screen->enabled = false;
    f.gumps.onLeftDown(15, 15);
    f.gumps.onRightDown(50, 50);
    EXPECT_EQ(f.gumps.captured(), nullptr);
    // true means the manager consumed the input; false hands it to the speech line.
    EXPECT_TRUE(f.gumps.onChar('a'));  // swallowed, not the speech line's
    EXPECT_TRUE(f.gumps.onKey(kKeyLeft));
    EXPECT_TRUE(field->log.empty());
    EXPECT_TRUE(screen->log.empty());
    screen->enabled = true;
    f.gumps.onChar('a');
    f.gumps.onLeftDown(15, 15);
    // Once re-enabled, the focused field gets 'a' as key 97, and the press at 15,15 arrives as 5,5
    // because the field sits at 10,10.
    EXPECT_EQ(field->log, (std::vector<std::string>{"key 97", "down 5,5"}));
}

TEST(GumpManager, TickDragsTheCapturedWindowAndHoversTheOneUnderTheMouse) {
    Fixture f;
    Probe* a = f.probe(0, 0, 100, 100);
    Probe* b = f.probe(200, 0, 100, 100);
    f.mouseX = 10, f.mouseY = 10;
    f.gumps.Tick();
    // One tick updates the window, then reports the pointer entering it and a hover tick.
    EXPECT_EQ(a->log, (std::vector<std::string>{"update", "over", "hover"}));
    f.gumps.onLeftDown(10, 10);
    a->log.clear();
    f.mouseX = 210;
    f.gumps.Tick();
    // Captured and left: dragged, left, and still told of the tick.
    EXPECT_EQ(a->log, (std::vector<std::string>{"update", "drag", "leave", "hover"}));
    // b's first update comes from the earlier tick, since only a's log was cleared.
    EXPECT_EQ(b->log, (std::vector<std::string>{"update", "update", "over", "hover"}));
    EXPECT_EQ(f.gumps.hovered(), b);
}

TEST(GumpManager, AWindowDestroyingOthersDuringTheTickDoesNotBreakTheWalk) {
    Fixture f;
    Probe* a = f.probe(0, 0, 10, 10);
    Probe* b = f.probe(0, 0, 10, 10);
    Probe* c = f.probe(0, 0, 10, 10);
    GumpId aId = a->id();
    // c is walked first; it closes b (next in the walk) and a, which destroys
    // its own child.
    f.probe(1, 1, 5, 5, a);
    c->onUpdate = [&] {
        f.gumps.destroy(b);
        f.gumps.destroy(a);
        f.gumps.destroy(c);
    };
    // The walk must survive c's onUpdate removing the window it would visit next, a's child and c
    // itself.
    f.gumps.Tick();
    // The lookup goes by GumpId because a's pointer is no longer valid.
    EXPECT_EQ(f.gumps.find(aId), nullptr);
    EXPECT_TRUE(f.gumps.topLevel().empty());
}

TEST(GumpManager, ClosingAWindowClearsEverySlotNamingIt) {
    Fixture f;
    Probe* w = f.probe(0, 0, 100, 100);
    f.gumps.setSlot(GumpSlot::Modal, w);
    f.gumps.setSlot(GumpSlot::SystemText, w);
    f.gumps.setSlot(GumpSlot::ClientConfig, w);
    f.gumps.setSlot(GumpSlot::Radar, w);
    f.gumps.SetFocus(w);
    // Together with the tick below, this makes w captured and hovered as well as focused, so
    // destroy has every reference to clear.
    f.gumps.onLeftDown(5, 5);
    f.mouseX = 5, f.mouseY = 5;
    f.gumps.Tick();
    ASSERT_EQ(f.gumps.hovered(), w);
    GumpId id = w->id();
    f.gumps.destroy(w);
    for (GumpSlot s : {GumpSlot::Modal, GumpSlot::SystemText, GumpSlot::ClientConfig, GumpSlot::Radar})
        EXPECT_EQ(f.gumps.slot(s), nullptr);
    EXPECT_EQ(f.gumps.focused(), nullptr);
    EXPECT_EQ(f.gumps.captured(), nullptr);
    EXPECT_EQ(f.gumps.hovered(), nullptr);
    f.gumps.destroy(id);  // a second close is harmless
    EXPECT_EQ(f.gumps.find(id), nullptr);
}

TEST(GumpManager, FocusLossRunsTheOldWindowsActionButNotWhenItCloses) {
    Fixture f;
    Probe* a = f.probe(0, 0, 10, 10);
    Probe* b = f.probe(0, 0, 10, 10);
    f.gumps.SetFocus(a);
    // Moving focus from a to b calls a's OnFocusLost once.
    f.gumps.SetFocus(b);
    EXPECT_EQ(a->log, (std::vector<std::string>{"focus lost"}));
    GumpId bId = b->id();
    // Closing the focused window clears the focus; b is gone, so only the manager's state is
    // checked.
    f.gumps.destroy(b);
    EXPECT_EQ(f.gumps.find(bId), nullptr);
    EXPECT_EQ(f.gumps.focused(), nullptr);
}

TEST(GumpManager, KeysGoToTheFocusedWindowElseEscapeClosesWhatClosesOnEscape) {
    Fixture f;
    Probe* login = f.probe(0, 0, 10, 10);
    login->closesOnEscape = false;
    Probe* bag = f.probe(0, 0, 10, 10);
    Probe* bagChild = f.probe(0, 0, 5, 5, bag);
    (void)bagChild;
    EXPECT_FALSE(f.gumps.onKey(kKeyLeft));  // no focused window: the speech line's
    EXPECT_FALSE(f.gumps.onChar('a'));
    GumpId bagId = bag->id();
    // Tab is consumed even with no focused window, so it never reaches the speech line.
    EXPECT_TRUE(f.gumps.onChar(kKeyTab));  // dropped
    f.gumps.SetFocus(login);
    // With login focused, Escape goes to its OnKey as code 27 instead of closing windows, so the
    // bag stays open.
    EXPECT_TRUE(f.gumps.onChar(kKeyEscape));
    EXPECT_TRUE(f.gumps.onKey(kKeyDelete));
    EXPECT_EQ(login->log, (std::vector<std::string>{"key 27", "key 261"}));
    EXPECT_FALSE(bag->closed());
    f.gumps.KillFocus();
    // With no focus, Escape closes the windows whose ClosesOnEscape returns true: the bag closes,
    // and login, which returns false, stays.
    EXPECT_TRUE(f.gumps.onChar(kKeyEscape));
    EXPECT_EQ(f.gumps.find(bagId), nullptr);
    EXPECT_FALSE(login->closed());
}

TEST(GumpManager, AWindowClosesWhenTheObjectItShowsIsDeleted) {
    Fixture f;
    Probe* a = f.probe(0, 0, 10, 10);
    Probe* b = f.probe(0, 0, 10, 10);
    a->owner = 0x40000001;
    b->owner = 0x40000002;
    GumpId aId = a->id(), bId = b->id();
    // Only windows whose owner equals the deleted serial close; b, with a different owner, stays.
    f.gumps.ownerDeleted(0x40000001);
    EXPECT_EQ(f.gumps.find(aId), nullptr);
    EXPECT_EQ(f.gumps.find(bId), b);
}

TEST(GumpManager, OpeningRaisesTheOwnersOpenWindowInsteadOfASecond) {
    Fixture f;
    int created = 0;
    CGumpManager::Opener opener;
    opener.create = [&](CGumpManager& m, Serial owner, int, CGump* parent) -> CGump* {
        ++created;
        CGump* g = m.create<Probe>(parent, 0, 0, 10, 10);
        g->owner = owner;
        return g;
    };
    opener.matches = [](const CGump& g, int id) { return id == 60; };
    f.gumps.setContainerOpener(opener);
    // OpenGump looks for an existing window through matches before calling create: the second call
    // with the same owner and id returns the first window, raises it above the probe made in
    // between, and create runs once.
    CGump* first = f.gumps.OpenGump(0x40000005, 60, nullptr, true);
    f.probe(0, 0, 10, 10);
    CGump* second = f.gumps.OpenGump(0x40000005, 60, nullptr, true);
    EXPECT_EQ(first, second);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(f.gumps.topLevel().front(), first);
}

TEST(GumpManager, TheConfigurationWindowWithoutItsArtShowsItsBox) {
    Fixture f;
    // With no art loaded, the manager reports through errorBox, which the fixture records as
    // caption then text, and returns null.
    EXPECT_EQ(f.gumps.OpenGump(kNoSerial, kClientConfigGump), nullptr);
    EXPECT_EQ(f.boxes, (std::vector<std::string>{"Error: Missing ClientCfg GUMP art!"}));
}

TEST(GumpManager, AnOverfullDirtyListBecomesTheWholeScreen) {
    Fixture f;
    // i % 600 keeps each rect on screen; entries repeat after 600, and the size of 1000 shows
    // duplicates are kept, not merged.
    for (int i = 0; i < 1000; ++i) f.gumps.addDirtyRect({i % 600, 0, i % 600 + 1, 1});
    EXPECT_EQ(f.gumps.dirtyRects().size(), 1000u);
    // One more rect collapses the whole list to the single screen rectangle.
    f.gumps.addDirtyRect({0, 0, 1, 1});
    EXPECT_EQ(f.gumps.dirtyRects(), (std::vector<ClipRect>{kScreenRect}));
}

// The screen as shown: pixel (x, y) wherever the ring puts it.
std::vector<Pixel> unrolled(ScreenBuffer& s) {
    // Reads through at(), so the result is in screen order whatever setStart did to the ring;
    // kPixels is the whole buffer.
    std::vector<Pixel> out;
    out.reserve(ScreenBuffer::kPixels);
    for (int y = 0; y < ScreenBuffer::kHeight; ++y)
        for (int x = 0; x < ScreenBuffer::kWidth; ++x) out.push_back(s.at(x, y));
    return out;
}

TEST(GumpManager, CompositingDrawsOverTheWorldAndPutsTheWorldBack) {
    // Three ring starts: none, one row plus one pixel, and half the buffer plus 317, which puts
    // the wrap near row 239, inside window a's rows 230 to 329.
    for (uint32_t start : {0u, 641u, ScreenBuffer::kPixels / 2 + 317}) {
        SCOPED_TRACE(start);
        Fixture f;
        f.screen.setStart(start);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) f.screen.at(x, y) = Pixel((x * 7 + y * 13) & 0x7FFF);
        const std::vector<Pixel> world = unrolled(f.screen);
        // Windows across the wrap row, off the screen's edges, one with a hole.
        Probe* a = f.solid(-30, 230, 200, 100, 0x0111);
        Probe* b = f.solid(560, 400, 200, 200, 0x0222);
        f.solid(100, 260, 20, 20, 0x0333);
        f.probe(5, 5, 10, 10, b);
        // Screen pixel 10,240, since a sits at -30,230.
        a->hole(40, 10);
        std::vector<Pixel> shown;
        // The callback runs while the windows are in the buffer; once Composite returns the world
        // is restored, so the test snapshots inside it.
        f.gumps.Composite(kScreenRect, [&] { shown = unrolled(f.screen); });
        auto px = [&](int x, int y) { return shown[size_t(y) * 640 + x]; };
        EXPECT_EQ(px(0, 230), 0x0111);
        EXPECT_EQ(px(10, 240), world[240 * 640 + 10]);  // the hole shows the world
        EXPECT_EQ(px(110, 270), 0x0333);              // the front window over a
        EXPECT_EQ(px(639, 479), 0x0222);
        // b's child covers 565 to 574 by 405 to 414 and keeps the probe's default colour.
        EXPECT_EQ(px(566, 406), 0x1234);               // b's child
        EXPECT_EQ(px(300, 100), world[100 * 640 + 300]);
        EXPECT_EQ(unrolled(f.screen), world);
        EXPECT_FALSE(f.gumps.changed());
    }
}

}  // namespace
}  // namespace ks::ui
