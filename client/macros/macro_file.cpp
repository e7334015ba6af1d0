/*
 * Reads and writes the macro text format and finds the macro bound to a key. A file is split into
 * lines, then a small state machine reads a header line, the action lines that follow it, and a
 * closing "#" line. parseAction and actionLine convert between one action line and a MacroAction,
 * with indices into the name tables. text rebuilds the file from the parsed list, and match
 * searches it in order for a key press.
 */
#include "macros/macro_file.h"

#include <algorithm>
#include <cstdlib>

#include "platform/files.h"
#include "platform/keys.h"

namespace ks::macros {

const std::array<std::string_view, kActionTypes> kActionNames = {
    "NULL", "Say",  "Emote", "Walk",     "War/Peace", "Cut",      "Paste",       "Open",
    "Move", "Close", "Minimize", "Maximize", "OpenDoor", "UseSkill", "ToggleSkill", "CastSpell",
};
const std::array<std::string_view, 8> kDirectionWords = {"NW", "N", "NE", "E", "SE", "S", "SW", "W"};
const std::array<std::string_view, 8> kDirectionLabels = {
    "NW (top)", "N (topright)", "NE (right)", "E (bottomright)", "SE (bottom)", "S (bottomleft)", "SW (left)",
    "W (topleft)"};
const std::array<std::string_view, 8> kWindowWords = {"Configuration", "Paperdoll", "Status",        "Backscroll",
                                                      "Skills",        "Spellbook", "FightingStyle", "Backpack"};
// Every window is marked minimizable, so the Minimize and Maximize filters in parsing and in the
// editor keep all eight.
const std::array<bool, 8> kMinimizable = {true, true, true, true, true, true, true, true};

namespace {

// Files over 256 KiB are refused by the read call in load.
constexpr size_t kLargestFile = 256 * 1024;
constexpr int kLargestCoordinate = 999;

// Splits on runs of spaces and tabs, so "Say   hi\tyou" gives three words. An all-blank line gives
// none.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        size_t end = line.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = line.size();
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// Rejoins words with single spaces, so the original spacing within a Say text is not kept.
std::string joined(std::span<const std::string_view> words) {
    std::string out;
    for (std::string_view w : words) {
        if (!out.empty()) out += ' ';
        out += w;
    }
    return out;
}

// The position of an exact, case-sensitive match, or -1.
template <size_t N>
int indexIn(const std::array<std::string_view, N>& table, std::string_view word) {
    for (size_t i = 0; i < N; ++i)
        if (table[i] == word) return int(i);
    return -1;
}

// A decimal number of a file, kept within limits.
long number(std::string_view word, long low, long high) {
    // Reads at most 12 characters and clamps the value. With the coordinate range, "1500" gives
    // 999, and a word that is not a number gives 0.
    std::string s(word.substr(0, 12));
    return std::clamp(std::strtol(s.c_str(), nullptr, 10), low, high);
}

// The lines of a text, carriage returns dropped.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line;
        for (char c : text.substr(start, end - start))
            if (c != '\r') line += c;
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The scan code a macro's first line names, or -1. The name is what stands
// before the last three words (the modifier flags): first exactly as saving
// writes it (one space before the flags), so that a name with its own spaces
// or a leading "#" reads back; then word by word with single spaces, as a
// hand-written file may have it.
int headerScan(std::string_view line, const std::vector<std::string_view>& words, size_t keyWords,
               const CKeyNames* keys) {
    if (!keys) return -1;
    if (keyWords < words.size()) {
        // The name as saved runs up to the first flag word. With the trailing separator trimmed,
        // "Page Up 0 1 0" gives "Page Up".
        std::string_view written = line.substr(0, size_t(words[keyWords].data() - line.data()));
        if (!written.empty() && (written.back() == ' ' || written.back() == '\t')) written.remove_suffix(1);
        if (int scan = keys->scanOf(written); scan >= 0) return scan;
    }
    return keys->scanOf(joined(std::span(words).first(keyWords)));
}

}  // namespace

// An empty line or an unknown first word gives type 0, and so does the word "NULL" itself, since
// type 0 is rejected. Unknown direction, window or spell words fall back to index 0 rather than
// failing.
MacroAction parseAction(std::string_view line, std::span<const std::string> skills) {
    std::vector<std::string_view> words = wordsOf(line);
    MacroAction a;
    if (words.empty()) return a;
    int type = indexIn(kActionNames, words[0]);
    if (type <= 0) return a;
    a.type = type;
    std::span<const std::string_view> rest = std::span(words).subspan(1);
    std::string_view first = rest.empty() ? std::string_view{} : rest[0];
    switch (type) {
    case Say:
    case Emote:
        a.text = joined(rest);
        break;
    case Walk:
        a.parameter = std::max(indexIn(kDirectionWords, first), 0);
        break;
    case Open:
    case Close:
        a.parameter = std::max(indexIn(kWindowWords, first), 0);
        break;
    case Minimize:
    case Maximize: {
        int w = indexIn(kWindowWords, first);
        a.parameter = w >= 0 && kMinimizable[size_t(w)] ? w : 0;
        break;
    }
    case Move:
        a.parameter = std::max(indexIn(kWindowWords, first), 0);
        // Each coordinate is clamped to 0..999 and left at 0 when missing.
        if (rest.size() > 1) a.x = int(number(rest[1], 0, kLargestCoordinate));
        if (rest.size() > 2) a.y = int(number(rest[2], 0, kLargestCoordinate));
        break;
    case UseSkill:
    case ToggleSkill: {
        // Skill names may have several words: the rest of the line is the name.
        a.text = joined(rest);
        auto found = std::find(skills.begin(), skills.end(), a.text);
        a.parameter = found == skills.end() ? 0 : int(found - skills.begin());
        break;
    }
    case CastSpell:
        a.parameter = std::max(indexIn(kSpellNames, joined(rest)), 0);
        break;
    default:
        break;
    }
    return a;
}

// A table index out of range is clamped, so Walk with parameter 9 is written as "W". An empty
// parameter writes the type name alone, for example "Say".
std::string actionLine(const MacroAction& a) {
    if (a.type <= 0 || a.type >= kActionTypes) return std::string(kActionNames[0]);
    std::string line(kActionNames[size_t(a.type)]);
    auto word = [](const auto& table, int i) { return std::string(table[size_t(std::clamp(i, 0, int(table.size()) - 1))]); };
    std::string param;
    switch (a.type) {
    case Say:
    case Emote:
    case UseSkill:
    case ToggleSkill:
        param = a.text;
        break;
    case Walk:
        param = word(kDirectionWords, a.parameter);
        break;
    case Open:
    case Close:
    case Minimize:
    case Maximize:
        param = word(kWindowWords, a.parameter);
        break;
    case Move:
        param = word(kWindowWords, a.parameter) + " " + std::to_string(a.x) + " " + std::to_string(a.y);
        break;
    case CastSpell:
        param = word(kSpellNames, a.parameter);
        break;
    default:
        break;
    }
    return param.empty() ? line : line + " " + param;
}

// In Header a line names a key. In Actions lines are added as actions until a "#" line, keeping at
// most 20 and dropping the rest. In Skipping, a header naming no key makes every line up to the
// next "#" line ignored, so that macro's actions are lost. Blank lines never change state.
void CMacroList::parse(std::string_view text, const MacroNames& names) {
    macros_.clear();
    std::vector<std::string> lines = linesOf(text);
    CMacro current;
    enum { Header, Actions, Skipping } state = Header;
    for (const std::string& line : lines) {
        bool ends = !line.empty() && line[0] == '#';
        if (state != Header && ends) {
            if (state == Actions) macros_.push_back(std::move(current));
            state = Header;
            continue;
        }
        std::vector<std::string_view> words = wordsOf(line);
        if (words.empty()) continue;
        if (state == Actions) {
            if (current.actions.size() < CMacro::kMaxActions) current.actions.push_back(parseAction(line, names.skills));
            continue;
        }
        if (state == Skipping) continue;
        // KEY CTRL ALT SHIFT; a key name of several words stands before the last three.
        size_t keyWords = words.size() > 3 ? words.size() - 3 : 1;
        int scan = headerScan(line, words, keyWords, names.keys);
        int vk = plat::virtualKeyOfScan(scan);
        if (scan <= 0 || vk == 0) {
            // A "#" line naming no key only separates macros.
            if (!ends) state = Skipping;
            continue;
        }
        current = CMacro{};
        current.virtualKey = vk;
        // For example, scan code 59 is stored as 0x3B0000. scanCode() keeps only the low 8 bits of
        // the shifted value.
        current.keyMessage = uint32_t(scan) << 16;
        // A flag is on for any nonzero value once clamped to -1..1, so both "2" and "-1" count as
        // on.
        auto flag = [&](size_t i) { return i < words.size() && number(words[i], -1, 1) != 0; };
        current.ctrl = flag(keyWords), current.alt = flag(keyWords + 1), current.shift = flag(keyWords + 2);
        state = Actions;
    }
    // A last macro without a closing "#" line is still kept.
    if (state == Actions) macros_.push_back(std::move(current));
}

// The list is cleared before reading, so a failed read returns false and leaves it empty.
bool CMacroList::load(const std::filesystem::path& path, const MacroNames& names) {
    macros_.clear();
    std::vector<uint8_t> bytes;
    if (plat::readSmallFile(path, kLargestFile, bytes) != plat::ReadFileStatus::Ok) return false;
    parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), names);
    return true;
}

std::string CMacroList::text(const CKeyNames& keys) const {
    std::string out;
    for (const CMacro& m : macros_) {
        // Falls back to the platform's name for the scan code when the key-name table has none.
        std::string key = keys.name(m.scanCode());
        if (key.empty()) key = std::string(plat::keyNameOfScan(m.scanCode()));
        out += key + " " + std::to_string(int(m.ctrl)) + " " + std::to_string(int(m.alt)) + " " +
               std::to_string(int(m.shift)) + "\n";
        for (size_t i = 0; i < m.actions.size() && i < CMacro::kMaxActions; ++i) out += actionLine(m.actions[i]) + "\n";
        out += "########\n";
    }
    return out;
}

bool CMacroList::save(const std::filesystem::path& path, const CKeyNames& keys) const {
    std::string t = text(keys);
    // Writes the whole text with permission bits 0644.
    return plat::writeFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(t.data()), t.size()), 0644);
}

// Macros are searched in file order, so for duplicate bindings the earlier one wins.
const CMacro* CMacroList::match(int virtualKey, bool ctrl, bool alt, bool shift) const {
    for (const CMacro& m : macros_)
        if (m.virtualKey == virtualKey && m.ctrl == ctrl && m.alt == alt && m.shift == shift) return &m;
    return nullptr;
}

}  // namespace ks::macros
