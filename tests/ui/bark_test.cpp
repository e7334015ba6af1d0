// Texts over heads: placing, stacking, lifetimes, following their speaker,
// the system text chain and the journal copies.

#include <gtest/gtest.h>

#include "bark_fixture.h"

namespace {

using ks::Serial;
using ks::ui::BarkAnchor;
using ks::ui::CBarkGump;
using ks::ui::CBarkTexts;
using ks::ui::JournalKind;

constexpr Serial kBob = 0x00000011;
constexpr Serial kAnn = 0x00000012;

class Barks : public ::testing::Test, public fx::BarkWorld {
protected:
    void SetUp() override {
        // Both anchors follow their speaker and are not placed in any gump.
        anchors.at[kBob] = BarkAnchor{300, 200, true, ks::ui::kNoGump};
        anchors.at[kAnn] = BarkAnchor{100, 300, true, ks::ui::kNoGump};
    }
    // Counts top-level gumps that are texts over heads, whether they belong to speakers or to the
    // system.
    int barkCount() const {
        int n = 0;
        for (ks::ui::CGump* g : gumps->topLevel()) n += g->IsBark();
        return n;
    }
};

TEST(BarkLifetime, FourSecondsForEveryFifteenPixels) {
    const struct {
        int height;
        uint32_t ms;
    } cases[] = {{6, 0}, {14, 0}, {15, 4000}, {29, 4000}, {30, 8000}, {44, 8000}, {45, 12000}};
    for (const auto& c : cases) EXPECT_EQ(CBarkTexts::lifetimeFor(c.height), c.ms) << c.height;
}

TEST_F(Barks, ATextBelowFifteenPixelsGoesOnTheNextTickAndTallerOnesLast) {
    CBarkGump* shortText = texts->show(kBob, fx::BarkWorld::lines(2), 0, 1);  // 12 pixels
    CBarkGump* tall = texts->show(kAnn, fx::BarkWorld::lines(3), 0, 1);        // 18 pixels
    ASSERT_TRUE(shortText && tall);
    EXPECT_EQ(tall->lifetime(), 4000u);
    ks::ui::GumpId tallId = tall->id(), shortId = shortText->id();
    // A lifetime of 0 makes the 12-pixel text go on the very next tick.
    gumps->Tick();
    EXPECT_EQ(gumps->find(shortId), nullptr);
    now += 3999;
    gumps->Tick();
    EXPECT_NE(gumps->find(tallId), nullptr);
    now += 1;
    gumps->Tick();
    EXPECT_EQ(gumps->find(tallId), nullptr);
    // When the last text expires, the speaker's chain is cleared as well.
    EXPECT_EQ(texts->newest(kAnn), nullptr);
}

TEST_F(Barks, ATextIsCentredAboveItsAnchorAndClampedToTheScreen) {
    CBarkGump* b = texts->show(kBob, "hello", 0, 1);
    ASSERT_TRUE(b);
    // "hello" is 5 letters of 4 pixels, which gives 20 pixels wide and one 6-pixel line.
    EXPECT_EQ(b->width, 20);
    EXPECT_EQ(b->height, 6);
    // Centred on the anchor: 300 minus half the width. The bottom edge sits at the anchor's y.
    EXPECT_EQ(b->x, 300 - 10);
    EXPECT_EQ(b->y, 200 - 6);
    anchors.at[kAnn] = BarkAnchor{630, 2, true, ks::ui::kNoGump};
    CBarkGump* edge = texts->show(kAnn, "hello", 0, 1);
    // At x 630 the text would run past 639, so it is pulled left. At y 2 it would start at -4, so
    // it is held at 0.
    EXPECT_EQ(edge->x, 639 - 20);
    EXPECT_EQ(edge->y, 0);
    // The picture is drawn once, in the font: the letter font's pixels hold their character.
    EXPECT_EQ(b->frames[0].at(0, 0), 'h');
    EXPECT_EQ(b->frames[0].at(19, 5), 'o');
}

TEST_F(Barks, OlderTextsMoveUpAndTheChainKeepsItsNewest) {
    CBarkGump* first = texts->show(kBob, "one", 0, 1);
    CBarkGump* second = texts->show(kBob, fx::BarkWorld::lines(2), 0, 1);
    // The newest text sits on the anchor, and each older text is pushed up by the height of the
    // newer ones: 188, then 188 - 6.
    EXPECT_EQ(second->y, 200 - 12);
    EXPECT_EQ(first->y, 200 - 6 - 12);
    EXPECT_EQ(texts->newest(kBob), second);
    EXPECT_EQ(second->older(), first);
    EXPECT_EQ(first->newer(), second);
    // Linked at the head of the window list.
    EXPECT_EQ(gumps->topLevel().front(), second);
}

TEST_F(Barks, AChainPushedPastTheTopStacksDownFromItWithoutOverlapping) {
    anchors.at[kBob].y = 20;
    CBarkGump* a = texts->show(kBob, "one", 0, 1);
    CBarkGump* b = texts->show(kBob, fx::BarkWorld::lines(2), 0, 1);
    CBarkGump* c = texts->show(kBob, "three", 0, 1);
    // Above the anchor at y 20 there is no room, so the chain is laid downward from 0. Here a
    // takes 6 pixels and b takes 12.
    EXPECT_EQ(a->y, 0);
    EXPECT_EQ(b->y, 6);
    EXPECT_EQ(c->y, 18);
    // Following the speaker down moves them all by as much, still stacked.
    anchors.at[kBob].y = 100;
    texts->follow();
    // The anchor moved down 80, and so does the whole chain.
    EXPECT_EQ(c->y, 18 + 80);
    EXPECT_EQ(b->y, c->y - 12);
    EXPECT_EQ(a->y, b->y - 6);
}

TEST_F(Barks, AChainOfFourHundredAndEightyPixelsLosesItsOldest) {
    // Eight texts of ten lines (60 pixels): the eighth makes 480.
    std::vector<ks::ui::GumpId> ids;
    for (int i = 0; i < 8; ++i) ids.push_back(texts->show(kBob, fx::BarkWorld::lines(10, char('a' + i)), 0, 1)->id());
    // The eighth 60-pixel text brings the chain to 480 pixels, so the oldest goes and 7 remain.
    EXPECT_EQ(gumps->find(ids[0]), nullptr);
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_NE(gumps->find(ids[i]), nullptr) << i;
    EXPECT_EQ(barkCount(), 7);
    // Nothing dangles: the oldest left has no older text.
    EXPECT_EQ(static_cast<CBarkGump*>(gumps->find(ids[1]))->older(), nullptr);
}

TEST_F(Barks, ATextTallerThanTheScreenIsKeptAtTheTopAndTheOthersGo) {
    texts->show(kBob, "older", 0, 1);
    texts->show(kBob, "old", 0, 1);
    // 400 wide letters, four to a line: 100 lines, 600 pixels.
    CBarkGump* huge = texts->show(kBob, std::string(400, 'W'), 0, 1);
    ASSERT_TRUE(huge);
    // 100 lines of 6 pixels make 600.
    EXPECT_EQ(huge->height, 600);
    EXPECT_FALSE(huge->closed());
    EXPECT_EQ(huge->y, 0);
    EXPECT_EQ(huge->older(), nullptr);
    // Only the tall text survives, held at the top of the screen, and the two older texts are
    // closed.
    EXPECT_EQ(barkCount(), 1);
}

TEST_F(Barks, TextsAreCutAtTheLongestLength) {
    CBarkGump* b = texts->show(kBob, std::string(3000, 'a'), 0, 1);
    // The journal copy is cut at the same length.
    EXPECT_EQ(b->text().size(), ks::kMaxTextLength);
    EXPECT_EQ(journal.entries().back().text.size(), ks::kMaxTextLength);
}

TEST_F(Barks, TextsFollowTheirSpeakerAndMarkWhereTheyWere) {
    CBarkGump* bob = texts->show(kBob, "hello", 0, 1);
    anchors.at[kAnn].follows = false;  // the player's own texts stay
    CBarkGump* ann = texts->show(kAnn, "hi", 0, 1);
    CBarkGump* sys = texts->showSystem("system", 0, 1);
    ks::ClipRect bobBefore = bob->screenRect(), annBefore = ann->screenRect(), sysBefore = sys->screenRect();
    // Composite is done first so that the dirty list holds only what follow changes.
    gumps->Composite(ks::ui::kScreenRect, nullptr);  // empties the dirty list

    anchors.at[kBob].x += 30, anchors.at[kBob].y -= 10;
    anchors.at[kAnn].x += 30;
    texts->follow();
    EXPECT_EQ(bob->x, bobBefore.left + 30);
    EXPECT_EQ(bob->y, bobBefore.top - 10);
    EXPECT_EQ(ann->screenRect(), annBefore);
    EXPECT_EQ(sys->screenRect(), sysBefore);
    // Only Bob's text moved, and it marks one rectangle covering both its old place and its new
    // one.
    ASSERT_EQ(gumps->dirtyRects().size(), 1u);
    EXPECT_EQ(gumps->dirtyRects()[0], ks::ui::unite(bobBefore, bob->screenRect()));

    // A move that clamps keeps where the text would stand: moving back restores it.
    anchors.at[kBob].x += 1000;
    texts->follow();
    // Clamped to the right edge, 639 minus its width.
    EXPECT_EQ(bob->x, 639 - bob->width);
    anchors.at[kBob].x -= 1000;
    texts->follow();
    // The unclamped position was remembered, so moving back restores it.
    EXPECT_EQ(bob->x, bobBefore.left + 30);

    // Unchanged anchors move nothing.
    gumps->Composite(ks::ui::kScreenRect, nullptr);
    texts->follow();
    EXPECT_TRUE(gumps->dirtyRects().empty());
}

TEST_F(Barks, ASpeakerThatGoesAwayTakesItsTexts) {
    texts->show(kBob, "one", 0, 1);
    CBarkGump* middle = texts->show(kBob, "two", 0, 1);
    texts->show(kBob, "three", 0, 1);
    CBarkGump* ann = texts->show(kAnn, "stay", 0, 1);
    // Closing one in the middle keeps the chain whole.
    gumps->destroy(middle);
    ASSERT_NE(texts->newest(kBob), nullptr);
    EXPECT_EQ(texts->newest(kBob)->older()->text(), "one");
    EXPECT_EQ(texts->newest(kBob)->older()->newer(), texts->newest(kBob));

    // ownerDeleted takes all of Bob's texts and leaves Ann's.
    gumps->ownerDeleted(kBob);
    EXPECT_EQ(texts->newest(kBob), nullptr);
    EXPECT_EQ(texts->newest(kAnn), ann);
    EXPECT_EQ(barkCount(), 1);
    // Neither Tick nor follow may reach the texts that have just been closed.
    gumps->Tick();  // expiry walks the list without meeting the closed texts
    texts->follow();
    // The speaker may speak again.
    CBarkGump* again = texts->show(kBob, "back", 0, 1);
    ASSERT_TRUE(again);
    // The new text starts a fresh chain with nothing older.
    EXPECT_EQ(again->older(), nullptr);
}

TEST_F(Barks, SystemTextsChainAtTheBottomLeftThroughTheManagersSlot) {
    CBarkGump* first = texts->showSystem("first", 0, 1);
    CBarkGump* second = texts->showSystem(fx::BarkWorld::lines(2), 0, 1);
    // The manager's SystemText slot holds the newest system text.
    EXPECT_EQ(gumps->slot(ks::ui::GumpSlot::SystemText), second);
    EXPECT_EQ(second->x, 0);
    // System texts stand at x 0 with their bottom at 460, and older ones are pushed up above the
    // newer ones.
    EXPECT_EQ(second->y, 460 - 12);
    EXPECT_EQ(first->y, 460 - 12 - 6);
    // The system wrap is 320 pixels: 80 letters on a line.
    CBarkGump* wide = texts->showSystem(std::string(80, 'a'), 0, 1);
    EXPECT_EQ(wide->width, 320);
    EXPECT_EQ(wide->height, 6);
    gumps->destroy(wide);
    // Destroying the newest hands the slot back to the one before it. Destroying all of them
    // empties the slot.
    EXPECT_EQ(gumps->slot(ks::ui::GumpSlot::SystemText), second);
    gumps->destroy(second);
    gumps->destroy(first);
    EXPECT_EQ(gumps->slot(ks::ui::GumpSlot::SystemText), nullptr);
}

TEST_F(Barks, JournalCopiesTakeThePendingPrefixOnce) {
    // FakeAnchors places labels at this last press.
    anchors.setLastPress(50, 60);
    const struct {
        JournalKind kind;
        const char* name;
        const char* expect;
    } cases[] = {
        {JournalKind::Plain, "", "words"},
        {JournalKind::Speech, "Bob", "Bob: words"},
        {JournalKind::Label, "", "You see: words"},
    };
    for (const auto& c : cases) {
        // The journal kind applies only to the next text, then returns to Plain. Speech adds
        // "name: " and Label adds "You see: ".
        texts->setJournalKind(c.kind, c.name);
        texts->show(kBob, "words", 7, 1);
        EXPECT_EQ(journal.entries().back().text, c.expect);
        // The journal copy keeps the hue the text was shown with.
        EXPECT_EQ(journal.entries().back().hue, 7);
        EXPECT_EQ(texts->journalKind(), JournalKind::Plain);
        texts->show(kBob, "after", 0, 1);
        EXPECT_EQ(journal.entries().back().text, "after");
    }
    // A label stands at the last press in the world view.
    texts->setJournalKind(JournalKind::Label);
    CBarkGump* label = texts->show(kAnn, "cat", 0, 1);
    // "cat" is 12 wide and 6 high, centred on (50, 60) with its bottom edge on 60.
    EXPECT_EQ(label->x, 50 - 6);
    EXPECT_EQ(label->y, 60 - 6);
}

TEST_F(Barks, TextsWithoutAPlaceOrFontAreNotShown) {
    // A serial with no anchor, or a font number that is not loaded, gives nullptr and creates no
    // gump.
    EXPECT_EQ(texts->show(0x40000099, "in a closed bag", 0, 1), nullptr);
    EXPECT_EQ(texts->show(kBob, "no such font", 0, 99), nullptr);
    EXPECT_EQ(barkCount(), 0);
}

TEST_F(Barks, PressesPassThroughTextsButHoverRaisesThemAndEscapeLeavesThem) {
    // Three lines: they outlive the tick.
    CBarkGump* older = texts->show(kBob, fx::BarkWorld::lines(3), 0, 1);
    texts->show(kAnn, fx::BarkWorld::lines(3), 0, 1);
    ASSERT_NE(gumps->topLevel().front(), older);
    // The press passes through the text, so no gump is captured.
    gumps->onLeftDown(older->x + 1, older->y + 1);
    EXPECT_EQ(gumps->captured(), nullptr);
    mouseX = older->x + 1, mouseY = older->y + 1;
    // A tick with the mouse over a text raises it to the front.
    gumps->Tick();
    EXPECT_EQ(gumps->topLevel().front(), older);
    // Escape closes neither text.
    gumps->CloseOnEscape();
    EXPECT_EQ(barkCount(), 2);
}

TEST_F(Barks, ReplacingDestroysOnlyThatSpeakersTexts) {
    texts->show(kBob, "a", 0, 1);
    texts->show(kBob, "b", 0, 1);
    texts->show(kAnn, "c", 0, 1);
    // destroyOf removes only Bob's texts. destroyAll also clears Ann's chain.
    texts->destroyOf(kBob);
    EXPECT_EQ(texts->newest(kBob), nullptr);
    EXPECT_EQ(barkCount(), 1);
    texts->destroyAll();
    EXPECT_EQ(barkCount(), 0);
    EXPECT_EQ(texts->newest(kAnn), nullptr);
}

TEST_F(Barks, TextsInAContainerWindowMoveWithItAndCloseAfterIt) {
    ks::ui::CGump* bag = gumps->create<ks::ui::CGump>(nullptr, 100, 100, 1, 50, 50);
    constexpr Serial kCoin = 0x40000020;
    // The anchor is inside the bag gump, and the text does not follow a speaker in the world.
    anchors.at[kCoin] = BarkAnchor{120, 130, false, bag->id()};
    CBarkGump* b = texts->show(kCoin, "coin", 0, 1);
    ASSERT_TRUE(b);
    int x = b->x, y = b->y;
    // The text moves with its container by the same offset.
    gumps->MoveBy(bag, 10, 5, false);
    EXPECT_EQ(b->x, x + 10);
    EXPECT_EQ(b->y, y + 5);
    gumps->destroy(bag);
    // With its container gone, the next follow removes the text.
    texts->follow();
    EXPECT_EQ(texts->newest(kCoin), nullptr);
    EXPECT_EQ(barkCount(), 0);
}

}  // namespace
