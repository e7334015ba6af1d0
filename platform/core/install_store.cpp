/*
 * Reads and edits a small INI-like text of [section] headers and name=value lines, kept in a
 * private file. Lines are split with trailing carriage returns dropped, searched for the first
 * matching section and value with names compared after trimming and without regard to case, then
 * joined with a newline after each line. InstallStore loads the whole file, edits the text and
 * writes it back atomically; a file that exists but cannot be read is never overwritten.
 */
#include "platform/install_store.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <span>

#include "platform/files.h"

namespace plat {
namespace {

// Larger files count as unreadable, so the store then refuses to write.
constexpr size_t kMaxStoreBytes = 1u << 20;
constexpr size_t kNone = std::string::npos;

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        // A last line with no newline is kept too; joinLines then ends it with one.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

std::string_view trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string_view::npos ? std::string_view{} : s.substr(a, b - a + 1);
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The section a "[name]" line opens, or nothing.
std::optional<std::string_view> sectionOf(std::string_view line) {
    std::string_view t = trim(line);
    // Both brackets must remain after trimming; e.g. " [ Main ] " opens "Main".
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return std::nullopt;
    return trim(t.substr(1, t.size() - 2));
}

// Header lines are never values, even when they hold an '='.
bool isValueLine(std::string_view line) { return !sectionOf(line) && line.find('=') != std::string_view::npos; }

bool isValueNamed(std::string_view line, std::string_view name) {
    return isValueLine(line) && equalNoCase(trim(line.substr(0, line.find('='))), trim(name));
}

struct SectionRange {
    size_t header = kNone;  // the "[name]" line
    size_t end = 0;         // the next section's header, or the end
};

// Only the first matching header counts; its range ends at the next header of any name.
SectionRange findSection(const std::vector<std::string>& lines, std::string_view section) {
    SectionRange r;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto s = sectionOf(lines[i]);
        if (!s) continue;
        if (r.header != kNone) {
            r.end = i;
            return r;
        }
        if (equalNoCase(*s, trim(section))) r.header = i;
    }
    r.end = lines.size();
    return r;
}

size_t findValue(const std::vector<std::string>& lines, const SectionRange& r, std::string_view name) {
    if (r.header == kNone) return kNone;
    for (size_t i = r.header + 1; i < r.end; ++i)
        if (isValueNamed(lines[i], name)) return i;
    return kNone;
}

bool isBlank(std::string_view line) { return trim(line).empty(); }

// The store's text, or nothing when the file exists but cannot be read as one.
std::optional<std::string> load(const std::string& path) {
    std::vector<uint8_t> bytes;
    switch (readSmallFile(path, kMaxStoreBytes, bytes)) {
    case ReadFileStatus::Ok: return std::string(bytes.begin(), bytes.end());
    case ReadFileStatus::Missing: return std::string();
    default: return std::nullopt;
    }
}

bool save(const std::string& path, const std::string& text) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        // Folders that do not exist yet are made private to the user.
        std::string dir = path.substr(0, slash);
        // Each prefix ending at a slash is made in turn; failures for folders that exist are
        // ignored, and any real problem shows up in the write.
        for (size_t p = 1; p <= dir.size(); ++p)
            if (p == dir.size() || dir[p] == '/') ::mkdir(dir.substr(0, p).c_str(), 0700);
    }
    return writeFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0600);
}

}  // namespace

std::optional<std::string> storeValue(std::string_view text, std::string_view section, std::string_view name) {
    auto lines = splitLines(text);
    size_t at = findValue(lines, findSection(lines, section), name);
    if (at == kNone) return std::nullopt;
    // The value is everything after the first '=', spaces included.
    return lines[at].substr(lines[at].find('=') + 1);
}

std::string setStoreValue(std::string_view text, std::string_view section, std::string_view name,
                          std::string_view value) {
    auto lines = splitLines(text);
    // Only the name is trimmed; the value is stored exactly as given.
    std::string entry = std::string(trim(name)) + "=" + std::string(value);
    SectionRange r = findSection(lines, section);
    if (r.header == kNone) {
        // A new section goes at the end, after a blank separator line unless the text already ends
        // with one.
        if (!lines.empty() && !isBlank(lines.back())) lines.emplace_back();
        lines.push_back("[" + std::string(trim(section)) + "]");
        lines.push_back(entry);
        return joinLines(lines);
    }
    size_t at = findValue(lines, r, name);
    if (at != kNone) {
        lines[at] = entry;
    } else {
        // A new value follows the last value line in the section, so blank and other lines after
        // it stay behind it; with no values it follows the header.
        size_t lastValue = r.header;
        for (size_t i = r.header + 1; i < r.end; ++i)
            if (isValueLine(lines[i])) lastValue = i;
        lines.insert(lines.begin() + static_cast<ptrdiff_t>(lastValue + 1), entry);
    }
    return joinLines(lines);
}

std::string removeStoreValue(std::string_view text, std::string_view section, std::string_view name) {
    auto lines = splitLines(text);
    SectionRange r = findSection(lines, section);
    size_t at = findValue(lines, r, name);
    // Nothing to remove, yet the text still comes back re-joined.
    if (at == kNone) return joinLines(lines);
    lines.erase(lines.begin() + static_cast<ptrdiff_t>(at));
    // The erase moved the next header up by one line.
    --r.end;
    for (size_t i = r.header + 1; i < r.end; ++i)
        if (!isBlank(lines[i])) return joinLines(lines);
    // Nothing but blank lines is left: the section goes, with the blank line before it.
    size_t first = r.header > 0 && isBlank(lines[r.header - 1]) ? r.header - 1 : r.header;
    // Example: lines "", "[A]", "x=1" with x removed leave only "" and "[A]", and both go.
    lines.erase(lines.begin() + static_cast<ptrdiff_t>(first), lines.begin() + static_cast<ptrdiff_t>(r.end));
    return joinLines(lines);
}

bool storableEntry(std::string_view section, std::string_view name, std::string_view value) {
    auto oneLine = [](std::string_view s) { return s.find_first_of("\r\n") == std::string_view::npos; };
    std::string_view n = trim(name);
    // Nothing may span lines, a section cannot hold ']', and a name cannot hold '=' or start with
    // '[', so each entry reads back as written.
    return oneLine(section) && oneLine(name) && oneLine(value) && !trim(section).empty() &&
           section.find(']') == std::string_view::npos && !n.empty() && n.find('=') == std::string_view::npos &&
           n.front() != '[';
}

std::string InstallStore::defaultPath() {
    // A non-empty KS_INSTALL_STORE wins; otherwise XDG_CONFIG_HOME, then ~/.config, then the
    // current folder.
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
    auto text = load(path_);
    // An unreadable file reads as no value; a missing one as empty text.
    if (!text) return std::nullopt;
    return storeValue(*text, section, name);
}

bool InstallStore::write(const std::string& section, const std::string& name, const std::string& value) {
    return write(section, std::vector<StoreValue>{{name, value}});
}

bool InstallStore::write(const std::string& section, const std::vector<StoreValue>& values) {
    for (const StoreValue& v : values)
        if (!storableEntry(section, v.name, v.value)) return false;
    auto text = load(path_);
    if (!text) return false;
    // Values are applied in turn, so a repeated name ends with its last value.
    for (const StoreValue& v : values) *text = setStoreValue(*text, section, v.name, v.value);
    return save(path_, *text);
}

bool InstallStore::remove(const std::string& section, const std::string& name) {
    auto text = load(path_);
    if (!text) return false;
    // Removing an absent value succeeds without touching the file.
    if (!storeValue(*text, section, name)) return true;
    return save(path_, removeStoreValue(*text, section, name));
}

}  // namespace plat
