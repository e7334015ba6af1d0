#pragma once
// The obscenity filter: a list of at most 20 words, each masked wherever it
// occurs in received speech (letter case ignored) by characters drawn at
// random from "!@#$%&*". The words live in "obscene.lst", one a line.

#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ks::speech {

class CObscenityFilter {
public:
    static constexpr size_t kMaxWords = 20;
    static constexpr size_t kMaxWordLength = 29;
    static constexpr std::string_view kMaskCharacters = "!@#$%&*";

    explicit CObscenityFilter(uint32_t seed = std::random_device{}());

    // Reads the word list. A missing file is written with the built-in words
    // first; when it cannot be written the built-in words are used anyway.
    // False when the file existed but could not be read (the list stays).
    bool load(const std::filesystem::path& path);
    // Writes every word and "\n", replacing the file atomically.
    bool save(const std::filesystem::path& path) const;

    // Takes at most 20 words; each is cut to 29 characters, carriage returns
    // are removed and empty words are left out.
    void setWords(std::span<const std::string> words);
    void setWords(std::span<const std::string_view> words);
    const std::vector<std::string>& words() const { return words_; }

    // Masks every occurrence of every word, word by word in list order. The
    // search goes on after each masked occurrence, so the time is linear in
    // the text's length whatever the words are.
    void filter(std::string& text);

    // The words of a file's text, by the rules of setWords.
    static std::vector<std::string> wordsOf(std::string_view fileText);

private:
    // A word with its search tables (Boyer-Moore: bad character over 256
    // byte values, good suffix).
    struct Pattern {
        std::string lowered;
        std::array<int, 256> badCharacter{};
        std::vector<int> goodSuffix;
    };
    static Pattern compile(std::string_view word);
    void mask(const Pattern& p, std::string& text, std::string& lowered);

    std::vector<std::string> words_;
    std::vector<Pattern> patterns_;
    std::minstd_rand random_;
};

// Letters lowered without regard to the locale (bytes from 0x80 stay).
inline uint8_t lowerByte(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; }

}  // namespace ks::speech
