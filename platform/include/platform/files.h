#pragma once
// Small file helpers shared by everything that writes the user's files.

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace plat {

// Reads a whole file of at most maxBytes; nothing when it is missing, unreadable or larger.
std::optional<std::vector<uint8_t>> readFile(const std::string& path, size_t maxBytes = 64u << 20);
// Replaces the file atomically: the bytes go to a temporary file in the same
// folder, which is flushed, given the mode and renamed over the old one.
bool writeFileAtomic(const std::string& path, const void* data, size_t size, mode_t mode = 0644);
bool fileExists(const std::string& path);

}  // namespace plat
