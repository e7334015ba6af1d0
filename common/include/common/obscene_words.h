#pragma once
// The client's built-in list of obscene words: written to "obscene.lst" when
// that file is missing, and checked by the character-name rules (which use
// this list, never the file's lines). The filter masks a word wherever it
// stands, also inside other words, so none of these is part of an ordinary
// word ("arse" would mask "parse", "crap" "scrap", "dung" "dungeon").

#include <array>
#include <string_view>

namespace ks {

inline constexpr std::array<std::string_view, 11> kBuiltInObsceneWords = {
    "arsehole", "bastard", "bitch", "bollocks", "bullshit", "damn", "dickhead", "piss", "shithead", "slut", "wanker",
};

}  // namespace ks
