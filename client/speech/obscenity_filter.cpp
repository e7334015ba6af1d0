/*
 * Masks listed words in speech text with random characters. Each word is kept as given in words_
 * and, lowered and compiled into Boyer-Moore tables, at the same index in patterns_, so setWords
 * rebuilds both together. filter lowers the text once and runs every pattern over it in list
 * order. mask rewrites the text and its lowered copy alike, so a later word sees mask characters
 * where an earlier one matched.
 */
#include "speech/obscenity_filter.h"

#include <algorithm>

#include "common/obscene_words.h"
#include "platform/files.h"

namespace ks::speech {

namespace {
constexpr size_t kLargestWordFile = 64 * 1024;
}

// The built-in words are in use until load replaces them; the seed decides which mask characters
// are drawn.
CObscenityFilter::CObscenityFilter(uint32_t seed) : random_(seed) { setWords(std::span(kBuiltInObsceneWords)); }

std::vector<std::string> CObscenityFilter::wordsOf(std::string_view fileText) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < fileText.size() && out.size() < kMaxWords) {
        size_t end = fileText.find('\n', start);
        if (end == std::string_view::npos) end = fileText.size();
        std::string word;
        // For example, "abc\r\n\r\nxyz" gives {"abc", "xyz"}: the blank line is skipped and does
        // not count toward the 20.
        for (char c : fileText.substr(start, end - start))
            if (c != '\r') word += c;
        if (!word.empty()) out.push_back(word.substr(0, kMaxWordLength));
        start = end + 1;
    }
    return out;
}

void CObscenityFilter::setWords(std::span<const std::string> words) {
    words_.clear();
    patterns_.clear();
    for (const std::string& w : words) {
        // The cap is checked against kept words only, so empty entries do not use up any of the 20
        // places.
        if (words_.size() == kMaxWords) break;
        std::string word;
        for (char c : w)
            if (c != '\r' && c != '\n') word += c;
        if (word.empty()) continue;
        word.resize(std::min(word.size(), kMaxWordLength));
        patterns_.push_back(compile(word));
        words_.push_back(std::move(word));
    }
}

void CObscenityFilter::setWords(std::span<const std::string_view> words) {
    std::vector<std::string> copies(words.begin(), words.end());
    setWords(std::span<const std::string>(copies));
}

bool CObscenityFilter::load(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    plat::ReadFileStatus status = plat::readSmallFile(path, kLargestWordFile, bytes);
    if (status == plat::ReadFileStatus::Missing) {
        setWords(std::span(kBuiltInObsceneWords));
        save(path);  // when this fails the built-in words stay in use
        return true;
    }
    // Any other failure returns before setWords, so the list already in use stays.
    if (status != plat::ReadFileStatus::Ok) return false;
    std::vector<std::string> words = wordsOf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    setWords(std::span<const std::string>(words));
    return true;
}

bool CObscenityFilter::save(const std::filesystem::path& path) const {
    std::string text;
    for (const std::string& w : words_) text += w + "\n";
    return plat::writeFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0644);
}

CObscenityFilter::Pattern CObscenityFilter::compile(std::string_view word) {
    Pattern p;
    for (char c : word) p.lowered += char(lowerByte(uint8_t(c)));
    const std::string& x = p.lowered;
    const int m = int(x.size());
    // Bad character: how far the last position may move to line up the byte's
    // last occurrence before the end.
    p.badCharacter.fill(m);
    // For example, "abca" gives b 2 and c 1, a 3 (its last byte is not counted), and every other
    // byte 4.
    for (int i = 0; i < m - 1; ++i) p.badCharacter[uint8_t(x[size_t(i)])] = m - 1 - i;
    // Good suffix, from the lengths of the longest suffixes ending at each position.
    std::vector<int> suff(size_t(m), 0);
    suff[size_t(m - 1)] = m;
    int g = m - 1, f = m - 1;
    for (int i = m - 2; i >= 0; --i) {
        if (i > g && suff[size_t(i + m - 1 - f)] < i - g) {
            suff[size_t(i)] = suff[size_t(i + m - 1 - f)];
        } else {
            if (i < g) g = i;
            f = i;
            while (g >= 0 && x[size_t(g)] == x[size_t(g + m - 1 - f)]) --g;
            suff[size_t(i)] = f - g;
        }
    }
    // For "abca" the tables end as {3, 3, 3, 1}: a mismatch at position 0, after "bca" matched,
    // moves 3 and lines the prefix "a" up with the final "a".
    p.goodSuffix.assign(size_t(m), m);
    int j = 0;
    for (int i = m - 1; i >= -1; --i)
        if (i == -1 || suff[size_t(i)] == i + 1)
            for (; j < m - 1 - i; ++j)
                if (p.goodSuffix[size_t(j)] == m) p.goodSuffix[size_t(j)] = m - 1 - i;
    for (int i = 0; i <= m - 2; ++i) p.goodSuffix[size_t(m - 1 - suff[size_t(i)])] = m - 1 - i;
    return p;
}

void CObscenityFilter::mask(const Pattern& p, std::string& text, std::string& lowered) {
    const int m = int(p.lowered.size());
    const int n = int(lowered.size());
    const char* x = p.lowered.data();
    int j = 0;
    // Words are never empty, so m is at least 1; a text shorter than the word skips the loop.
    while (j <= n - m) {
        int i = m - 1;
        while (i >= 0 && x[i] == lowered[size_t(i + j)]) --i;
        if (i >= 0) {
            // The larger shift is taken. goodSuffix is always at least 1, so the window moves on
            // even when bad is zero or negative.
            int bad = p.badCharacter[uint8_t(lowered[size_t(i + j)])] - m + 1 + i;
            j += std::max(p.goodSuffix[size_t(i)], bad);
            continue;
        }
        // The text and its lowered copy get the same mask character, so later patterns search the
        // masked text.
        for (int k = j; k < j + m; ++k) {
            char c = kMaskCharacters[random_() % kMaskCharacters.size()];
            text[size_t(k)] = c;
            lowered[size_t(k)] = c;
        }
        j += m;  // on after the masked word: masks never match again
    }
}

void CObscenityFilter::filter(std::string& text) {
    // An empty list or an empty text returns before the lowered copy is made.
    if (patterns_.empty() || text.empty()) return;
    std::string lowered(text.size(), '\0');
    std::transform(text.begin(), text.end(), lowered.begin(), [](char c) { return char(lowerByte(uint8_t(c))); });
    for (const Pattern& p : patterns_) mask(p, text, lowered);
}

}  // namespace ks::speech
