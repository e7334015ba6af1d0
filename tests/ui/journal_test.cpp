// The journal keeps the last 100 texts, each measured in the journal font.

#include <gtest/gtest.h>

#include "font_fixture.h"
#include "ui/journal.h"

namespace {

TEST(Journal, TheHundredAndFirstEntryRemovesTheFirst) {
    ks::CFontSet fonts;
    fonts.loadBytes(fx::fullFontFile());
    ks::CJournal journal(fonts);
    for (int i = 1; i <= 100; ++i) journal.add("text " + std::to_string(i), ks::Hue(i));
    ASSERT_EQ(journal.entries().size(), 100u);
    EXPECT_EQ(journal.entries().front().text, "text 1");
    EXPECT_EQ(journal.removed(), 0u);

    // The 101st add evicts "text 1", so the front becomes "text 2" and removed() goes from 0 to 1;
    // each entry keeps its own hue.
    journal.add("text 101", 101);
    ASSERT_EQ(journal.entries().size(), 100u);
    EXPECT_EQ(journal.entries().front().text, "text 2");
    EXPECT_EQ(journal.entries().back().text, "text 101");
    EXPECT_EQ(journal.entries().back().hue, 101);
    EXPECT_EQ(journal.removed(), 1u);
}

TEST(Journal, EntriesAreMeasuredAndCut) {
    ks::CFontSet fonts;
    fonts.loadBytes(fx::fullFontFile());
    ks::CJournal journal(fonts);
    // 2000 characters are cut to kMaxTextLength and measured as one glyph line; the empty entry is
    // measured with height 0.
    journal.add(std::string(2000, 'a'), 0);
    journal.add("", 0);
    const ks::JournalEntry& e = journal.entries().front();
    EXPECT_EQ(e.text.size(), ks::kMaxTextLength);
    EXPECT_EQ(e.height, fx::kGlyphHeight);
    EXPECT_EQ(e.ascent, fx::kGlyphHeight - fx::kDescent);
    EXPECT_EQ(journal.entries().back().height, 0);
}

}  // namespace
