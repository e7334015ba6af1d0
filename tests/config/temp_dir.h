/*
 * Gives each config test a private directory under the system temp path, made with mkdtemp and
 * removed recursively when the TempDir goes out of scope. Helpers write, read and list files by
 * name inside it. underFileSizeLimit runs a callable under a lowered RLIMIT_FSIZE, then restores
 * the limit and the SIGXFSZ handler. bytesOf and textOf convert between strings and the byte
 * vectors the settings functions take.
 */
#pragma once
// A fresh directory for one test, removed with everything in it afterwards.

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace ks::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ks-config-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place in pattern's buffer. On failure path_ stays empty,
        // and the destructor then removes nothing.
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // Copies are deleted so that two objects cannot both remove the same directory.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Binary mode with trunc writes exactly the given bytes, with no newline translation,
    // replacing any earlier file of that name.
    void write(const std::string& name, std::string_view bytes) const {
        std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // directory_iterator's order is unspecified. The tests compare lists of one name, so order
        // does not matter there.
        for (const auto& entry : std::filesystem::directory_iterator(path_)) out.push_back(entry.path().filename());
        return out;
    }

private:
    std::filesystem::path path_;
};

// Runs fn under a file-size limit of `bytes` (SIGXFSZ ignored, so a write past
// it fails with EFBIG) and gives back what fn returned.
template <class Fn>
auto underFileSizeLimit(rlim_t bytes, Fn fn) {
    struct rlimit saved {};
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    auto result = fn();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the handler are restored before returning, so tests that follow run under the
    // old limit.
    std::signal(SIGXFSZ, oldHandler);
    return result;
}

inline std::vector<uint8_t> bytesOf(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }
inline std::string textOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace ks::test
