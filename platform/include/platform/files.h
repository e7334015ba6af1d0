#pragma once
// Whole-file reads with a size limit and atomic replacement of small user files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include <sys/types.h>

namespace plat {

enum class ReadFileStatus {
    Ok,
    Missing,     // no such file
    NotRegular,  // a directory, pipe or device: refused so that reading cannot hang
    TooLarge,    // more than the limit
    Error,       // could not be opened or read
};

// Reads the whole of a regular file of at most maxBytes bytes into out.
ReadFileStatus readSmallFile(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out);

// Replaces path with bytes: a temporary file in the same directory is written,
// given mode, flushed to disk and renamed over path. On failure the old file
// is left as it was and no temporary file remains.
bool writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes, mode_t mode);

bool fileExists(const std::filesystem::path& path);

}  // namespace plat
