// The journal window: one at a time, following new entries unless locked,
// scrolling, the scroll track, resizing and minimising.

#include <gtest/gtest.h>

#include "bark_fixture.h"
#include "ui/controls/thumb_gump.h"
#include "ui/text_gump.h"

namespace {

using ks::ui::CTextGump;

class JournalWindow : public ::testing::Test, public fx::BarkWorld {
protected:
    // Registers the opener for the journal before each test, so OpenGump with kTextGumpId builds a
    // CTextGump over it.
    void SetUp() override { ks::ui::registerTextWindow(*gumps, journal); }
    CTextGump* open() { return static_cast<CTextGump*>(gumps->OpenGump(ks::kNoSerial, ks::ui::kTextGumpId)); }
    void add(int n) {
        for (int i = 0; i < n; ++i) journal.add("entry " + std::to_string(added++), 0);
    }
    // Pixels from the top of the text area to the end of the last entry.
    int endOfText(const CTextGump& w) const {
        // Starts at minus topOffset because the top entry may be partly scrolled off; the sum
        // equals the text area's height exactly when the last entry ends at its bottom.
        int y = -w.topOffset();
        for (int i = w.topEntry(); i < int(journal.entries().size()); ++i) y += w.entryHeight(i);
        return y;
    }
    int added = 0;
};

TEST_F(JournalWindow, OneWindowOpensAtTheTopLeftAndIsFoundByKind) {
    CTextGump* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsText());
    EXPECT_EQ(w->x, 0);
    EXPECT_EQ(w->y, 0);
    EXPECT_EQ(w->width % 8, 0);
    // A second open returns the window already open instead of making another.
    EXPECT_EQ(open(), w);
    EXPECT_EQ(gumps->FindGumpOfKind(ks::ui::GumpKind::Text), w);
    int texts = 0;
    for (ks::ui::CGump* g : gumps->topLevel()) texts += g->IsText();
    EXPECT_EQ(texts, 1);
}

TEST_F(JournalWindow, AnUnlockedWindowFollowsNewEntriesALockedOneStays) {
    CTextGump* w = open();
    const int area = w->textArea().height();
    add(40);
    w->Update();
    EXPECT_EQ(endOfText(*w), area);
    w->scrollBy(-6);  // scrolling turns the lock on
    EXPECT_TRUE(w->locked());
    int top = w->topEntry(), offset = w->topOffset();
    // Scrolling up 6 pixels leaves the last entry ending 6 below the area.
    EXPECT_EQ(endOfText(*w), area + 6);
    add(3);
    w->Update();
    EXPECT_EQ(w->topEntry(), top);
    EXPECT_EQ(w->topOffset(), offset);
    w->setLocked(false);
    // Unlocking snaps back so the last entry ends at the bottom again.
    EXPECT_EQ(endOfText(*w), area);
    // Never past the end.
    w->scrollBy(1000);
    EXPECT_EQ(endOfText(*w), area);
    w->scrollBy(-100000);
    EXPECT_EQ(w->topEntry(), 0);
    EXPECT_EQ(w->topOffset(), 0);
}

TEST_F(JournalWindow, TheShownEntryMovesOnWhenTheJournalDropsIt) {
    CTextGump* w = open();
    add(100);
    w->scrollBy(-100000);
    ASSERT_EQ(w->topEntry(), 0);
    // With 100 entries, the 101st drops "entry 0"; the window stays at index 0, which now holds
    // "entry 1".
    add(1);  // the first entry goes
    w->Update();
    EXPECT_EQ(w->topEntry(), 0);
    EXPECT_EQ(journal.entries().front().text, "entry 1");
}

TEST_F(JournalWindow, APressInTheTrackJumpsTenEntriesOnTheNextTick) {
    CTextGump* w = open();
    add(60);
    w->Update();
    w->scrollBy(-100000);
    const ks::ui::CGump* thumb = nullptr;
    for (ks::ui::CGump* c : w->children())
        if (c->IsThumb()) thumb = c;
    ASSERT_NE(thumb, nullptr);
    // Two pixels below the thumb, which must still lie above the track's end 33 pixels from the
    // bottom.
    int belowThumb = thumb->y + thumb->height + 2;
    ASSERT_LE(belowThumb, w->height - 33);
    // The press only records the jump; the next Update moves the top entry by ten.
    w->OnLeftDown(w->width - 30, belowThumb);
    EXPECT_EQ(w->topEntry(), 0);
    w->Update();
    EXPECT_EQ(w->topEntry(), 10);
    EXPECT_TRUE(w->locked());
}

TEST_F(JournalWindow, ThumbMovementPlacesTheTop) {
    CTextGump* w = open();
    add(50);
    w->Update();
    w->OnThumbMove(0, 60, nullptr);
    EXPECT_EQ(w->topEntry(), 0);
    EXPECT_TRUE(w->locked());
    w->OnThumbMove(30, 60, nullptr);
    // Position 30 of a 60-pixel range is half, so with 50 entries of equal height the top becomes
    // entry 25.
    EXPECT_EQ(w->topEntry(), 25);  // half of 50 equal entries
    w->OnThumbMove(60, 60, nullptr);
    EXPECT_EQ(endOfText(*w), w->textArea().height());
    w->OnThumbMove(5, 0, nullptr);  // an empty track changes nothing
}

TEST_F(JournalWindow, ResizingRoundsTheWidthAndMovesTheControls) {
    CTextGump* w = open();
    add(60);
    w->OnResized(301, 250);
    // 301 rounds up to 304, the next multiple of 8.
    EXPECT_EQ(w->width, 304);
    EXPECT_EQ(w->height, 250);
    // The text area is inset 38 and 49 pixels from the sides and 26 from the top and the bottom.
    EXPECT_EQ(w->textArea(), (ks::ClipRect{38, 26, 304 - 49, 250 - 26}));
    const ks::ui::CGump* thumb = nullptr;
    for (ks::ui::CGump* c : w->children())
        if (c->IsThumb()) thumb = c;
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->x, 304 - 44);
    EXPECT_EQ(endOfText(*w), w->textArea().height());
}

TEST_F(JournalWindow, MinimisingHidesTheBodyAndADoubleClickRestores) {
    CTextGump* w = open();
    w->setMinimised(true);
    EXPECT_EQ(w->shownWidth(), w->alternateWidth);
    w->OnLeftDown(2, 2);
    w->OnLeftUp(2, 2);
    EXPECT_TRUE(w->minimised());
    // Advancing the clock 100 between the two click pairs lets the second pair count as a double
    // click.
    now += 100;
    w->OnLeftDown(2, 2);
    w->OnLeftUp(2, 2);
    EXPECT_FALSE(w->minimised());
}

TEST_F(JournalWindow, EscapeAndARightClickClose) {
    ks::ui::GumpId id = open()->id();
    gumps->CloseOnEscape();
    EXPECT_EQ(gumps->find(id), nullptr);
    CTextGump* w = open();
    id = w->id();
    gumps->onRightDown(w->x + 5, w->y + 5);
    gumps->onRightUp(w->x + 5, w->y + 5);
    EXPECT_EQ(gumps->find(id), nullptr);
    EXPECT_EQ(gumps->FindGumpOfKind(ks::ui::GumpKind::Text), nullptr);
}

}  // namespace
