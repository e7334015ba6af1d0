#pragma once
// Macros: a key with Control, Alt and Shift up or down bound to a short list
// of actions. "macros.txt" (and "default.mac") hold them as text: a line
// "KEY CTRL ALT SHIFT", one line an action, then a line starting with "#".

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "macros/key_names.h"

namespace ks::macros {

enum ActionType : int {
    NoAction = 0, Say, Emote, Walk, WarPeace, Cut, Paste, Open, Move, Close, Minimize, Maximize, OpenDoor,
    UseSkill, ToggleSkill, CastSpell,
};
constexpr int kActionTypes = 16;
// Names by type ("NULL" is never read: an unknown word is type 0).
extern const std::array<std::string_view, kActionTypes> kActionNames;
// Walk's direction words (screen directions 0 to 7) and their labels in the editor.
extern const std::array<std::string_view, 8> kDirectionWords;
extern const std::array<std::string_view, 8> kDirectionLabels;
// The windows Open, Move, Close, Minimize and Maximize name, and which may
// be minimised and restored.
enum WindowWord : int { Configuration, Paperdoll, Status, Backscroll, Skills, Spellbook, FightingStyle, Backpack };
extern const std::array<std::string_view, 8> kWindowWords;
extern const std::array<bool, 8> kMinimizable;
// The client's 80 spells, CastSpell's parameter (index 0 to 79).
extern const std::array<std::string_view, 80> kSpellNames;

struct MacroAction {
    int type = NoAction;
    int parameter = 0;
    std::string text;  // Say and Emote; UseSkill and ToggleSkill: the skill's name as written
    int x = 0, y = 0;  // Move
    bool operator==(const MacroAction&) const = default;
};

struct CMacro {
    static constexpr size_t kMaxActions = 20;
    int virtualKey = 0;
    uint32_t keyMessage = 0;  // the scan code << 16
    bool ctrl = false, alt = false, shift = false;
    std::vector<MacroAction> actions;  // at most kMaxActions
    int scanCode() const { return int(keyMessage >> 16) & 0xFF; }
    bool operator==(const CMacro&) const = default;
};

// What action parsing matches names against.
struct MacroNames {
    const CKeyNames* keys = nullptr;
    std::span<const std::string> skills;  // the skill names, by index
};

// One action line: its first word against the action names, the rest by type.
MacroAction parseAction(std::string_view line, std::span<const std::string> skills);
// An action as its line is written (the inverse of parseAction).
std::string actionLine(const MacroAction& a);

class CMacroList {
public:
    // Reads a macro file; a missing file leaves the list empty. Replaces the list.
    bool load(const std::filesystem::path& path, const MacroNames& names);
    void parse(std::string_view text, const MacroNames& names);
    // The file's text: every macro, its actions and "########".
    std::string text(const CKeyNames& keys) const;
    bool save(const std::filesystem::path& path, const CKeyNames& keys) const;

    // The first macro on this key with exactly these modifiers, or null.
    const CMacro* match(int virtualKey, bool ctrl, bool alt, bool shift) const;

    std::vector<CMacro>& macros() { return macros_; }
    const std::vector<CMacro>& macros() const { return macros_; }

private:
    std::vector<CMacro> macros_;
};

}  // namespace ks::macros
