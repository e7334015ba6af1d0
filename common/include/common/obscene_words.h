#pragma once
// The client's built-in list of obscene words: written to "obscene.lst" when
// that file is missing, and checked by the character-name rules (which use
// this list, never the file's lines).

#include <array>
#include <string_view>

namespace ks {

inline constexpr std::array<std::string_view, 11> kBuiltInObsceneWords = {
    "arse", "bastard", "bitch", "bollocks", "crap", "damn", "dung", "piss", "prick", "slut", "wanker",
};

}  // namespace ks
