/*
 * Gives tests a fresh folder under the system temporary directory and reads whole files as bytes
 * or as text; the caller removes the folder when done.
 */
#pragma once
// Helpers shared by the world builder tests: temporary folders and file reading.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace wbtest {

inline std::string makeTempDir(const std::string& tag) {
    // mkdtemp fills in the trailing six X characters in place, which is why the pattern is copied
    // into a writable, NUL-terminated buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / ("wb-" + tag + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    const char* d = mkdtemp(buf.data());
    // An empty string means the folder could not be created.
    return d ? std::string(d) : std::string();
}

inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string s = ss.str();
    return std::vector<uint8_t>(s.begin(), s.end());
}

inline std::string readText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace wbtest
