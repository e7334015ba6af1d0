#include "platform/install_store.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace plat {
namespace {

constexpr size_t kMaxStoreBytes = 1u << 20;

std::vector<std::string> splitLines(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t b : bytes) {
        if (b == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

bool isSection(const std::string& line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

// The value name of a "Name=Value" line, or empty.
std::string_view nameOf(const std::string& line) {
    size_t eq = line.find('=');
    return eq == std::string::npos ? std::string_view{} : std::string_view(line).substr(0, eq);
}

std::vector<std::string> load(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (readSmallFile(path, kMaxStoreBytes, bytes) != ReadFileStatus::Ok) return {};
    return splitLines(bytes);
}

// Index range [begin, end) of the lines inside a section, or begin = npos.
std::pair<size_t, size_t> findSection(const std::vector<std::string>& lines, const std::string& section) {
    const std::string header = "[" + section + "]";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != header) continue;
        size_t end = i + 1;
        while (end < lines.size() && !isSection(lines[end])) ++end;
        return {i + 1, end};
    }
    return {std::string::npos, 0};
}

bool save(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        // Make the folder (one level is enough for the default location's parent chain).
        std::string dir = path.substr(0, slash);
        for (size_t p = 1; p <= dir.size(); ++p)
            if (p == dir.size() || dir[p] == '/') ::mkdir(dir.substr(0, p).c_str(), 0700);
    }
    return writeFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0600);
}

// Values never carry line breaks into the file.
bool clean(const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; }

}  // namespace

std::string InstallStore::defaultPath() {
    if (const char* p = std::getenv("KS_INSTALL_STORE"); p && *p) return p;
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
        base = x;
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        base = std::string(h) + "/.config";
    } else {
        base = ".";
    }
    return base + "/elvara-online/installation";
}

std::optional<std::string> InstallStore::read(const std::string& section, const std::string& name) const {
    auto lines = load(path_);
    auto [begin, end] = findSection(lines, section);
    if (begin == std::string::npos) return std::nullopt;
    for (size_t i = begin; i < end; ++i)
        if (nameOf(lines[i]) == name) return lines[i].substr(name.size() + 1);
    return std::nullopt;
}

bool InstallStore::write(const std::string& section, const std::string& name, const std::string& value) {
    if (!clean(section) || !clean(name) || !clean(value) || name.find('=') != std::string::npos) return false;
    auto lines = load(path_);
    auto [begin, end] = findSection(lines, section);
    std::string line = name + "=" + value;
    if (begin == std::string::npos) {
        lines.push_back("[" + section + "]");
        lines.push_back(line);
    } else {
        bool replaced = false;
        for (size_t i = begin; i < end && !replaced; ++i)
            if (nameOf(lines[i]) == name) lines[i] = line, replaced = true;
        if (!replaced) lines.insert(lines.begin() + static_cast<long>(end), line);
    }
    return save(path_, lines);
}

bool InstallStore::remove(const std::string& section, const std::string& name) {
    auto lines = load(path_);
    auto [begin, end] = findSection(lines, section);
    if (begin == std::string::npos) return true;
    for (size_t i = begin; i < end; ++i) {
        if (nameOf(lines[i]) != name) continue;
        lines.erase(lines.begin() + static_cast<long>(i));
        --end;
        break;
    }
    if (begin == end) lines.erase(lines.begin() + static_cast<long>(begin) - 1);
    return save(path_, lines);
}

}  // namespace plat
