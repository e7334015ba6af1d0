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

// Opens a regular file for reading and returns its descriptor, or -1. The
// open never waits (a named pipe put in the file's place cannot stall it); a
// folder is refused with errno EISDIR, a pipe, device or socket with EINVAL.
int openRegularFile(const std::filesystem::path& path);

// Reads the whole of a regular file of at most maxBytes bytes into out.
ReadFileStatus readSmallFile(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out);

// Reads at most maxBytes from the start of a regular file into out; a longer
// file is not an error (fixed-layout tables ignore what follows them).
ReadFileStatus readFileStart(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out);

// Replaces path with bytes: a temporary file in the same directory is written,
// given mode, flushed to disk and renamed over path. On failure the old file
// is left as it was and no temporary file remains.
bool writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes, mode_t mode);

bool fileExists(const std::filesystem::path& path);

// A write past the file-size limit (ulimit -f) then fails with EFBIG, which
// every writer meets like a full disk, instead of killing the process with
// SIGXFSZ half way through a file. Called first thing by each program.
void ignoreFileSizeLimitSignal();

}  // namespace plat
