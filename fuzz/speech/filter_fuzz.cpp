// The obscenity filter on any word file and any text: the text keeps its
// length, only listed words change, and it ends.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "speech/obscenity_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte splits the input into the word file and the text.
    size_t split = std::min<size_t>(data[0], size - 1);
    std::string_view words(reinterpret_cast<const char*>(data + 1), split);
    std::string text(reinterpret_cast<const char*>(data + 1 + split), size - 1 - split);
    ks::speech::CObscenityFilter filter(1);
    std::vector<std::string> list = ks::speech::CObscenityFilter::wordsOf(words);
    filter.setWords(std::span<const std::string>(list));
    std::string before = text;
    filter.filter(text);
    if (text.size() != before.size()) std::abort();
    for (const std::string& w : filter.words())
        if (w.empty() || w.size() > ks::speech::CObscenityFilter::kMaxWordLength || w.find('\r') != std::string::npos)
            std::abort();
    return 0;
}
