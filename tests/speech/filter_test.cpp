// The obscenity filter masks listed words whatever their letter case, and
// its word file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/obscene_words.h"
#include "speech/obscenity_filter.h"
#include "temp_dir.h"

namespace ks::speech {
namespace {

// Whether after matches expect, where '?' stands for any of the seven mask
// characters and every other character must be kept.
bool matches(const std::string& after, const std::string& expect) {
    // Masking keeps the text's length, so a filter that drops or inserts characters fails here
    // before any index is compared.
    if (after.size() != expect.size()) return false;
    for (size_t i = 0; i < after.size(); ++i) {
        // A '?' accepts whichever of the seven mask characters was written, so the expected
        // strings hold for any choice the filter makes; every other position must match byte for
        // byte.
        bool ok = expect[i] == '?' ? CObscenityFilter::kMaskCharacters.find(after[i]) != std::string_view::npos
                                   : after[i] == expect[i];
        if (!ok) return false;
    }
    return true;
}

TEST(ObscenityFilter, MasksEveryOccurrence) {
    const struct {
        std::vector<std::string> words;
        std::string text;
        std::string expect;  // '?' where a character is masked
    } cases[] = {
        {{"drat"}, "oh DRAT it", "oh ???? it"},
        {{"drat"}, "drat, drat and dRaT", "????, ???? and ????"},
        {{"drat"}, "dra t drab", "dra t drab"},
        {{"aa"}, "aaaaa", "????a"},                    // overlapping: one after the other
        {{"abab"}, "abababab", "????????"},
        {{"ab", "ba"}, "aba", "??a"},                  // word by word in list order
        {{"#$"}, "a#$#$b", "a????b"},                  // symbol words end (masks are symbols too)
        {{"!"}, "!!!", "???"},
        {{"", "\r", "bother\r"}, "no bother", "no ??????"},  // empty words and carriage returns dropped
        {{"\xe9t\xe9"}, "l'\xe9t\xe9 \xc9T\xc9", "l'??? \xc9T\xc9"},  // high bytes: exact, not folded
        {{"x"}, "", ""},
        {{"longword"}, "long", "long"},
    };
    for (const auto& c : cases) {
        // A fresh filter for each case, so no words or state carry over from the previous case.
        CObscenityFilter f(7);
        f.setWords(std::span<const std::string>(c.words));
        std::string text = c.text;
        f.filter(text);
        EXPECT_TRUE(matches(text, c.expect)) << c.text << " -> " << text;
    }
}

TEST(ObscenityFilter, RandomMasksUseAllSevenCharacters) {
    CObscenityFilter f(1);
    std::vector<std::string> words = {"a"};
    f.setWords(std::span<const std::string>(words));
    // Each of the 700 characters is a whole match of the word "a" and is masked on its own, giving
    // 700 mask picks. The check expects each of the seven mask characters to turn up at least
    // once.
    std::string text(700, 'a');
    f.filter(text);
    for (char c : CObscenityFilter::kMaskCharacters) EXPECT_NE(text.find(c), std::string::npos) << c;
}

TEST(ObscenityFilter, ListIsCappedAndWordsCut) {
    std::string file;
    // Each word is followed by "\r\n\n". Because the carriage returns and the empty lines are
    // dropped rather than kept as words, "word19" must land at index 19.
    for (int i = 0; i < 30; ++i) file += "word" + std::to_string(i) + "\r\n\n";
    std::vector<std::string> words = CObscenityFilter::wordsOf(file);
    ASSERT_EQ(words.size(), CObscenityFilter::kMaxWords);
    EXPECT_EQ(words[19], "word19");
    // A 40-byte word is not dropped but cut down to the maximum length.
    EXPECT_EQ(CObscenityFilter::wordsOf(std::string(40, 'z'))[0].size(), CObscenityFilter::kMaxWordLength);
}

TEST(ObscenityFilter, MissingFileIsWrittenFromTheBuiltInList) {
    test::TempDir dir;
    CObscenityFilter f;
    // Loading a file that does not exist still succeeds. It writes out the built-in list, one word
    // per line ending in a bare "\n".
    ASSERT_TRUE(f.load(dir.path() / "obscene.lst"));
    std::string expect;
    for (std::string_view w : kBuiltInObsceneWords) expect += std::string(w) + "\n";
    EXPECT_EQ(dir.read("obscene.lst"), expect);
    EXPECT_EQ(f.words().size(), kBuiltInObsceneWords.size());

    dir.write("obscene.lst", "blast\r\n\r\ndrat\n");
    ASSERT_TRUE(f.load(dir.path() / "obscene.lst"));
    EXPECT_EQ(f.words(), (std::vector<std::string>{"blast", "drat"}));
    ASSERT_TRUE(f.save(dir.path() / "obscene.lst"));
    // Saving writes bare "\n" endings even though the loaded file used "\r\n" and held a blank
    // line.
    EXPECT_EQ(dir.read("obscene.lst"), "blast\ndrat\n");
}

TEST(ObscenityFilter, TheBuiltInWordsAreMaskedAndOrdinaryWordsKept) {
    // No words are set, so this filter masks with the built-in list.
    CObscenityFilter f(3);
    const std::string ordinary =
        "the dungeon's scrap parse sparse prickly arsenal coarse scrape dungarees hoarse assess Mississippi "
        "condemn dickens bitter";
    std::string text = ordinary;
    f.filter(text);
    EXPECT_EQ(text, ordinary);
    for (std::string_view w : kBuiltInObsceneWords) {
        std::string said = "you " + std::string(w) + "!";
        f.filter(said);
        EXPECT_TRUE(matches(said, "you " + std::string(w.size(), '?') + "!")) << w << " -> " << said;
    }
}

TEST(ObscenityFilter, UncreatableFileLeavesTheBuiltInListInUse) {
    test::TempDir dir;
    CObscenityFilter f;
    std::vector<std::string> words = {"other"};
    f.setWords(std::span<const std::string>(words));
    // Loading replaces the list set just before. When the file cannot be created, the filter still
    // reports success and falls back to the built-in words.
    ASSERT_TRUE(f.load(dir.path() / "no-such-folder" / "obscene.lst"));
    EXPECT_EQ(f.words().size(), kBuiltInObsceneWords.size());
    std::string text = "what a wanker";
    f.filter(text);
    EXPECT_EQ(text.substr(0, 7), "what a ");
    EXPECT_EQ(text.find("wanker"), std::string::npos);
}

}  // namespace
}  // namespace ks::speech
