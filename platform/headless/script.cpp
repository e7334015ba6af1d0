/*
 * Turns a line-based input script into commands: synthetic input events, waits, screenshots and
 * quit. parseScript keeps one Keyboard for the whole text, so keys and modifiers pressed on one
 * line stay down for later lines and stamp later input. Each line goes through a LineParser that
 * fills one ScriptCommand or an error message. lookUpKey and parseChord map key names to codes,
 * scan codes and characters. keyEvents reuses the same Keyboard logic to tap a single chord from
 * scratch.
 */
#include "platform/script.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/keys.h"
#include "platform/window.h"

namespace plat {

namespace {

// One day in milliseconds, 86,400,000, which fits within the nine digits parseNumber accepts.
constexpr uint32_t kLongestWaitMs = 24u * 60 * 60 * 1000;

// key is a key:: code, or the uppercase character code for letters and the digit character for
// digits.
struct NamedKey {
    std::string_view name;
    int key;
    int scan;      // PC keyboard (set 1) scan code
    uint32_t ch;   // the character the SDL backend reports with it, or 0
};

// Names match whole and lowercase only, so "Enter" or "UP" are unknown keys.
constexpr std::array kNamedKeys{
    NamedKey{"up", key::Up, 72, 0},          NamedKey{"down", key::Down, 80, 0},
    NamedKey{"left", key::Left, 75, 0},      NamedKey{"right", key::Right, 77, 0},
    NamedKey{"home", key::Home, 71, 0},      NamedKey{"end", key::End, 79, 0},
    NamedKey{"pageup", key::Prior, 73, 0},   NamedKey{"pagedown", key::Next, 81, 0},
    NamedKey{"enter", key::Return, 28, 13},  NamedKey{"escape", key::Escape, 1, 27},
    NamedKey{"tab", key::Tab, 15, 9},        NamedKey{"backspace", key::Back, 14, 8},
    NamedKey{"delete", key::Delete, 83, 0},  NamedKey{"space", key::Space, 57, ' '},
    NamedKey{"ctrl", key::Control, 29, 0},   NamedKey{"alt", key::Menu, 56, 0},
    NamedKey{"shift", key::Shift, 42, 0},
};

// Scan codes of the letter and digit rows.
constexpr std::string_view kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
// First scan code of each letter row; a letter's scan code is its row's start plus its index, so
// 'e' (row 0, index 2) gives 18.
constexpr int kLetterRowScan[] = {16, 30, 44};
// Indexed by digit: shift with '1' types kShiftedDigits[1], '!', and with '0' types ')'.
constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";

// Tries the named table first, then single lowercase letters and digits, then f1 to f12. Digits
// map '1' to scan 2 through '9' to 10 and '0' to 11; uppercase letters and punctuation give
// nothing.
std::optional<NamedKey> lookUpKey(std::string_view name) {
    for (const NamedKey& k : kNamedKeys)
        if (k.name == name) return k;
    if (name.size() == 1) {
        char c = name[0];
        if (c >= '0' && c <= '9') return NamedKey{name, c, c == '0' ? 11 : 2 + (c - '1'), uint32_t(c)};
        for (int row = 0; row < 3; ++row)
            if (size_t at = kLetterRows[row].find(c); at != std::string_view::npos)
                return NamedKey{name, 'A' + (c - 'a'), kLetterRowScan[row] + int(at), uint32_t(c)};
        return std::nullopt;
    }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        // Rejects f0, f13 and up, and a leading zero such as f01.
        if (n < 1 || n > 12 || name[1] == '0') return std::nullopt;
        // f1 to f10 take scan codes 59 to 68, f11 and f12 take 87 and 88.
        return NamedKey{name, key::F1 + n - 1, n <= 10 ? 58 + n : 76 + n, 0};
    }
    return std::nullopt;
}

bool parseNumber(std::string_view text, uint32_t limit, uint32_t& out) {
    // At most nine digits, so v stays below 10^9 and cannot overflow 32 bits; signs, blanks and
    // empty text are refused.
    if (text.empty() || text.size() > 9) return false;
    uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint32_t(c - '0');
    }
    if (v > limit) return false;
    out = v;
    return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Splits on runs of spaces and tabs; leading, trailing or repeated blanks yield no empty words.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

// Latin-1 characters from UTF-8 text; the game's fonts have no others.
std::optional<std::vector<uint32_t>> latin1(std::string_view text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        uint32_t ch = c;
        // Only lead bytes C2 and C3 encode U+0080 to U+00FF; for example C3 A9 gives (3<<6)|0x29 =
        // 233. A lead byte at the very end falls to the next branch and fails.
        if (c >= 0xC2 && c <= 0xC3 && i + 1 < text.size()) {
            auto next = static_cast<unsigned char>(text[++i]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            ch = ((c & 0x1Fu) << 6) | (next & 0x3Fu);
        } else if (c >= 0x80) {
            return std::nullopt;
        }
        // Control characters, including tab, and DEL cannot be typed.
        if (ch < 32 || ch == 127) return std::nullopt;
        out.push_back(ch);
    }
    return out;
}

Event mouseEvent(Event::Type type, int x, int y, int button) {
    Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = button;
    return e;
}

// A key name: the key and the modifiers its prefixes (ctrl+, alt+, shift+) add.
struct Chord {
    NamedKey key;
    Modifiers prefixes;
};

// Prefixes may come in any order and repeat, for example "shift+ctrl+a"; whatever remains must be
// a key name.
std::optional<Chord> parseChord(std::string_view name) {
    Chord c;
    for (;;) {
        if (name.starts_with("ctrl+")) c.prefixes.ctrl = true, name.remove_prefix(5);
        else if (name.starts_with("alt+")) c.prefixes.alt = true, name.remove_prefix(4);
        else if (name.starts_with("shift+")) c.prefixes.shift = true, name.remove_prefix(6);
        else break;
    }
    std::optional<NamedKey> k = lookUpKey(name);
    if (!k) return std::nullopt;
    c.key = *k;
    return c;
}

// The modifier keys, in the order prefixes press them (released in reverse).
struct ModifierKey {
    int key, scan;
    bool Modifiers::*flag;
};
// Scan codes match the ctrl, alt and shift rows of kNamedKeys, so a prefix and a directly named
// modifier press the same key.
constexpr ModifierKey kModifierKeys[] = {
    {key::Control, 29, &Modifiers::ctrl}, {key::Menu, 56, &Modifiers::alt}, {key::Shift, 42, &Modifiers::shift}};

// Used to route a directly named modifier key into mods_ instead of keys_.
const ModifierKey* modifierKeyOf(int code) {
    for (const ModifierKey& m : kModifierKeys)
        if (m.key == code) return &m;
    return nullptr;
}

// The keys a script holds down from line to line, and the events that press
// and release keys as the SDL backend reports them: every event carries the
// modifiers down after it, a key down is followed by its character (if it
// types one with the modifiers down).
class Keyboard {
public:
    Modifiers held() const { return mods_; }
    // Only the chord's own key is checked, not its prefixes.
    bool isHeld(const NamedKey& k) const {
        const ModifierKey* m = modifierKeyOf(k.key);
        return m ? mods_.*(m->flag) : std::find(keys_.begin(), keys_.end(), k.key) != keys_.end();
    }

    // `key`: the prefixes not held yet go down, the key goes down and up, those prefixes up again.
    void tap(const Chord& c, std::vector<Event>& out) {
        std::vector<const ModifierKey*> pressed = pressPrefixes(c, out);
        down(c.key, out);
        up(c.key, out);
        for (auto m = pressed.rbegin(); m != pressed.rend(); ++m) modifierUp(**m, out);
    }
    // `keydown`: the prefixes not held yet and the key go down and stay down.
    void press(const Chord& c, std::vector<Event>& out) {
        pressPrefixes(c, out);
        down(c.key, out);
    }
    // `keyup`: the key goes up, then its prefixes that are held.
    void release(const Chord& c, std::vector<Event>& out) {
        up(c.key, out);
        // Walks the modifiers in reverse table order, shift then alt then ctrl; a prefix equal to
        // the key itself was already released by up.
        for (auto m = std::rbegin(kModifierKeys); m != std::rend(kModifierKeys); ++m)
            if (c.prefixes.*(m->flag) && mods_.*(m->flag) && m->key != c.key.key) modifierUp(*m, out);
    }

private:
    std::vector<const ModifierKey*> pressPrefixes(const Chord& c, std::vector<Event>& out) {
        std::vector<const ModifierKey*> pressed;
        for (const ModifierKey& m : kModifierKeys)
            if (c.prefixes.*(m.flag) && !(mods_.*(m.flag))) {
                // The flag is set before push, so a modifier's own KeyDown already carries it;
                // modifierUp clears it before its KeyUp.
                mods_.*(m.flag) = true;
                push(out, Event::Type::KeyDown, m.key, m.scan);
                pressed.push_back(&m);
            }
        return pressed;
    }
    void modifierUp(const ModifierKey& m, std::vector<Event>& out) {
        mods_.*(m.flag) = false;
        push(out, Event::Type::KeyUp, m.key, m.scan);
    }
    void down(const NamedKey& k, std::vector<Event>& out) {
        if (const ModifierKey* m = modifierKeyOf(k.key))
            mods_.*(m->flag) = true;
        else
            keys_.push_back(k.key);
        push(out, Event::Type::KeyDown, k.key, k.scan);
        // The Char event follows its KeyDown and carries the same modifier state.
        if (uint32_t ch = characterOf(k)) {
            Event c;
            c.type = Event::Type::Char;
            c.ch = ch;
            c.ctrl = mods_.ctrl, c.alt = mods_.alt, c.shift = mods_.shift;
            out.push_back(c);
        }
    }
    void up(const NamedKey& k, std::vector<Event>& out) {
        if (const ModifierKey* m = modifierKeyOf(k.key))
            mods_.*(m->flag) = false;
        else
            std::erase(keys_, k.key);
        push(out, Event::Type::KeyUp, k.key, k.scan);
    }
    // The character: control characters always; text only without ctrl or alt.
    uint32_t characterOf(const NamedKey& k) const {
        uint32_t ch = k.ch;
        bool letter = k.key >= 'A' && k.key <= 'Z';
        if (mods_.ctrl && letter) return uint32_t(1 + (k.key - 'A'));
        if (ch >= ' ' && (mods_.ctrl || mods_.alt)) return 0;
        if (mods_.shift && letter) return uint32_t(k.key);
        if (mods_.shift && k.key >= '0' && k.key <= '9') return uint32_t(kShiftedDigits[size_t(k.key - '0')]);
        return ch;
    }
    void push(std::vector<Event>& out, Event::Type type, int code, int scan) const {
        Event e;
        e.type = type;
        e.key = code;
        e.scan = scan;
        e.ctrl = mods_.ctrl, e.alt = mods_.alt, e.shift = mods_.shift;
        out.push_back(e);
    }

    Modifiers mods_;
    std::vector<int> keys_;  // other keys held down
};

// Holds references to one command, the error text and the shared keyboard; fail stores the message
// and returns false so callers can return its result.
struct LineParser {
    ScriptCommand& out;
    std::string& error;
    Keyboard& keyboard;

    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }

    // Callers have already checked that w has at least three words; x and y must lie inside the
    // client area.
    bool point(const std::vector<std::string_view>& w, int& x, int& y) {
        uint32_t px = 0, py = 0;
        if (!parseNumber(w[1], kClientWidth - 1, px) || !parseNumber(w[2], kClientHeight - 1, py))
            return fail("coordinates must be 0-" + std::to_string(kClientWidth - 1) + " and 0-" +
                        std::to_string(kClientHeight - 1));
        x = int(px), y = int(py);
        return true;
    }

    bool button(std::string_view word, int& out) {
        if (word == "left") out = 0;
        else if (word == "right") out = 1;
        else return fail("button must be left or right, not \"" + std::string(word) + "\"");
        return true;
    }

    // A mouse command: `move X Y`, `click X Y [button]`, `doubleclick X Y`,
    // `press X Y button`, `release X Y button`.
    bool mouse(std::string_view name, const std::vector<std::string_view>& w) {
        // move and doubleclick take exactly X Y, click takes an optional button, and press and
        // release require one.
        bool needsButton = name == "press" || name == "release";
        size_t most = name == "click" || needsButton ? 4 : 3;
        size_t least = needsButton ? 4 : 3;
        if (w.size() < least || w.size() > most) return fail("usage: " + std::string(name) +
                                                             (needsButton ? " X Y left|right"
                                                              : name == "click" ? " X Y [left|right]" : " X Y"));
        // Without a button word b stays 0, the left button.
        int x = 0, y = 0, b = 0;
        if (!point(w, x, y) || (w.size() == 4 && !button(w[3], b))) return false;
        out.kind = ScriptCommand::Kind::Input;
        auto& ev = out.events;
        ev.push_back(mouseEvent(Event::Type::MouseMove, x, y, 0));
        int clicks = name == "doubleclick" ? 2 : name == "click" ? 1 : 0;
        for (int i = 0; i < clicks; ++i) {
            ev.push_back(mouseEvent(Event::Type::MouseDown, x, y, b));
            ev.push_back(mouseEvent(Event::Type::MouseUp, x, y, b));
        }
        if (name == "press") ev.push_back(mouseEvent(Event::Type::MouseDown, x, y, b));
        if (name == "release") ev.push_back(mouseEvent(Event::Type::MouseUp, x, y, b));
        // out is fresh for each line, so only this command's events are stamped.
        withHeldModifiers();
        return true;
    }

    // Input while keys are held down carries their modifiers, as a keyboard's would.
    void withHeldModifiers() {
        Modifiers m = keyboard.held();
        for (Event& e : out.events) e.ctrl = m.ctrl, e.alt = m.alt, e.shift = m.shift;
    }

    // `key NAME`, `keydown NAME`, `keyup NAME`.
    bool key(std::string_view name, const std::vector<std::string_view>& w) {
        // Held state is checked before any event is made, so keydown twice or keyup without
        // keydown fails the line and the keyboard is left unchanged.
        if (w.size() != 2) return fail("usage: " + std::string(name) + " NAME");
        std::optional<Chord> chord = parseChord(w[1]);
        if (!chord) return fail("unknown key \"" + std::string(w[1]) + "\"");
        bool held = keyboard.isHeld(chord->key);
        if (name == "keyup" && !held) return fail("keyup: \"" + std::string(w[1]) + "\" is not held down");
        if (name != "keyup" && held)
            return fail(std::string(name) + ": \"" + std::string(w[1]) + "\" is held down already");
        out.kind = ScriptCommand::Kind::Input;
        if (name == "key") keyboard.tap(*chord, out.events);
        else if (name == "keydown") keyboard.press(*chord, out.events);
        else keyboard.release(*chord, out.events);
        return true;
    }

    bool parse(std::string_view line) {
        while (!line.empty() && (isBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
        size_t start = 0;
        while (start < line.size() && isBlank(line[start])) ++start;
        line.remove_prefix(start);
        size_t nameEnd = 0;
        while (nameEnd < line.size() && !isBlank(line[nameEnd])) ++nameEnd;
        std::string_view name = line.substr(0, nameEnd);
        // type is handled before comment stripping, so '#' is typed literally; only the one
        // separator after "type" is removed, so "type  a" types " a".
        if (name == "type") {
            std::string_view text = line.substr(nameEnd);
            if (!text.empty()) text.remove_prefix(1);
            if (text.empty()) return fail("usage: type TEXT");
            auto chars = latin1(text);
            if (!chars) return fail("type: only printable Latin-1 characters can be typed");
            out.kind = ScriptCommand::Kind::Input;
            for (uint32_t ch : *chars) {
                Event e;
                e.type = Event::Type::Char;
                e.ch = ch;
                out.events.push_back(e);
            }
            withHeldModifiers();
            return true;
        }
        // A comment starts only at '#' after a blank; a '#' inside a word stays part of it.
        if (size_t hash = line.find(" #"); hash != std::string_view::npos) line = line.substr(0, hash);
        if (size_t hash = line.find("\t#"); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> w = words(line);
        if (name == "wait") {
            if (w.size() != 2) return fail("usage: wait MS");
            if (!parseNumber(w[1], kLongestWaitMs, out.ms))
                return fail("wait: \"" + std::string(w[1]) + "\" is not a number of milliseconds up to " +
                            std::to_string(kLongestWaitMs));
            out.kind = ScriptCommand::Kind::Wait;
            return true;
        }
        if (name == "key" || name == "keydown" || name == "keyup") return key(name, w);
        if (name == "move" || name == "click" || name == "doubleclick" || name == "press" || name == "release")
            return mouse(name, w);
        if (name == "shot") {
            if (w.size() != 2) return fail("usage: shot FILE.png");
            std::string_view file = w[1];
            // Needs at least one character before a case-sensitive ".png".
            if (file.size() < 5 || file.substr(file.size() - 4) != ".png") return fail("shot: the file must end in .png");
            out.kind = ScriptCommand::Kind::Shot;
            out.file = std::string(file);
            return true;
        }
        if (name == "quit") {
            if (w.size() != 1) return fail("usage: quit");
            out.kind = ScriptCommand::Kind::Quit;
            return true;
        }
        return fail("unknown command \"" + std::string(name) + "\"");
    }
};

}  // namespace

// A fresh Keyboard means nothing is held, so every prefix is pressed and released around the key.
std::optional<std::vector<Event>> keyEvents(std::string_view name) {
    std::optional<Chord> chord = parseChord(name);
    if (!chord) return std::nullopt;
    std::vector<Event> out;
    Keyboard keyboard;
    keyboard.tap(*chord, out);
    return out;
}

ParsedScript parseScript(std::string_view text) {
    ParsedScript result;
    Keyboard keyboard;
    int lineNumber = 0;
    // lineNumber counts every line, blank and comment lines included, so error messages match the
    // file; a final line without '\n' is still parsed.
    while (!text.empty()) {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        size_t first = line.find_first_not_of(" \t\r");
        // Lines that are blank or start with '#' after leading blanks make no command.
        if (first == std::string_view::npos || line[first] == '#') continue;
        ScriptCommand command;
        command.line = lineNumber;
        std::string error;
        if (!LineParser{command, error, keyboard}.parse(line)) {
            // Any bad line discards all commands, so a script runs whole or not at all.
            result.commands.clear();
            result.error = "line " + std::to_string(lineNumber) + ": " + error;
            return result;
        }
        result.commands.push_back(std::move(command));
    }
    return result;
}

}  // namespace plat
