/*
 * Reads and writes the chat-colour file, which holds ten little-endian 16-bit hues: five speech
 * hues, then five emote hues. Parsing reads into a temporary and copies it out only on success.
 * Encoding writes the same layout into a fixed 20-byte array. The file functions join installDir
 * with the file name and pass the bytes through the platform's size-capped reader and atomic
 * writer.
 */
#include "config/chardata.h"

#include <algorithm>
#include <vector>

#include "common/bytes.h"
#include "platform/files.h"

namespace ks {
namespace {

// Real files are exactly 20 bytes; anything far larger is not ours.
constexpr size_t kMaxCharDataFileBytes = 4096;
// The owner may read and write; everyone else may only read.
constexpr mode_t kCharDataFileMode = 0644;

}  // namespace

CharDataStatus parseChatColours(std::span<const uint8_t> bytes, ChatColours& colours) {
    ByteReader in(bytes);
    ChatColours read;
    for (uint16_t& hue : read.speech) hue = in.u16le();
    for (uint16_t& hue : read.emote) hue = in.u16le();
    // Per the header, fewer than 20 bytes is Invalid. Because the reads went into `read`, colours
    // is untouched in that case. Any bytes after the 20th are ignored.
    if (!in.ok()) return CharDataStatus::Invalid;
    colours = read;
    return CharDataStatus::Loaded;
}

std::array<uint8_t, kCharDataBytes> encodeChatColours(const ChatColours& colours) {
    ByteWriter out;
    for (uint16_t hue : colours.speech) out.u16le(hue);
    for (uint16_t hue : colours.emote) out.u16le(hue);
    std::array<uint8_t, kCharDataBytes> bytes{};
    // Ten 16-bit values fill exactly kCharDataBytes, which is 20.
    std::copy(out.data().begin(), out.data().end(), bytes.begin());
    return bytes;
}

CharDataStatus readChatColours(const std::filesystem::path& installDir, ChatColours& colours) {
    std::vector<uint8_t> bytes;
    // Every status other than Ok and Missing, including a file over the 4096-byte cap, counts as
    // Invalid.
    switch (plat::readSmallFile(installDir / kCharDataFileName, kMaxCharDataFileBytes, bytes)) {
    case plat::ReadFileStatus::Ok: return parseChatColours(bytes, colours);
    case plat::ReadFileStatus::Missing: return CharDataStatus::Missing;
    default: return CharDataStatus::Invalid;
    }
}

bool writeChatColours(const std::filesystem::path& installDir, const ChatColours& colours) {
    std::array<uint8_t, kCharDataBytes> bytes = encodeChatColours(colours);
    // The file mode applies to the newly written file; on failure the old file stays as it was.
    return plat::writeFileAtomically(installDir / kCharDataFileName, bytes, kCharDataFileMode);
}

}  // namespace ks
