#pragma once
// "chardata.kdt": the speech and emote hue of each character slot.
// 20 bytes: five 16-bit little-endian speech hues (slots 0..4), then five emote hues.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "config/settings.h"

namespace ks {

inline constexpr const char* kCharDataFileName = "chardata.kdt";
constexpr size_t kCharDataBytes = 2 * 2 * kCharacterSlots;  // 20

enum class CharDataStatus {
    Loaded,
    Missing,  // no file: the colours are left as they were (2 by default)
    Invalid,  // shorter than 20 bytes, not a regular file or unreadable: left as they were
};

// Takes the first 20 bytes; fewer is Invalid and changes nothing.
CharDataStatus parseChatColours(std::span<const uint8_t> bytes, ChatColours& colours);
std::array<uint8_t, kCharDataBytes> encodeChatColours(const ChatColours& colours);

CharDataStatus readChatColours(const std::filesystem::path& installDir, ChatColours& colours);
// Rewrites the whole file atomically; false when it could not be written (the old file stays).
bool writeChatColours(const std::filesystem::path& installDir, const ChatColours& colours);

}  // namespace ks
