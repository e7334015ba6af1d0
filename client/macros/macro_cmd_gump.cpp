/*
 * Builds and edits one macro action's row in the editor. The row holds an action selector and,
 * depending on the action type, a text field, a choice selector, or Move's window choice with x
 * and y number fields. Controls live in the gump manager and are reached only through their stored
 * ids. buildParameters seeds the controls from the action the row was created with. setType
 * destroys and rebuilds the parameter controls. choicesFor feeds the drop-down lists that
 * OnControlSelect opens, and action() reads the controls back into a MacroAction.
 */
#include "macros/macro_cmd_gump.h"

#include <algorithm>

#include "macros/macro_list_gump.h"
#include "ui/controls/input_control_gump.h"
#include "ui/controls/list_box_control_gump.h"
#include "ui/gump_manager.h"

namespace ks::macros {

namespace {
// Layout follows from the header's sizes: parameter controls start at 4 + 90 + 4 = 98, so a text
// or choice field is 270 - 4 - 98 = 168 wide.
constexpr int kControlY = 4, kActionX = 4;
constexpr int kRowEndGap = 4;          // parameter controls end this far before the row's end
// For Move the window choice is 270 - 88 - 98 = 84 wide. The x field sits at 270 - 86 = 184 and
// the y field at 270 - 42 = 228, each 42 wide, so y ends at the row's edge.
constexpr int kMoveChoiceEndGap = 88;  // Move's window choice ends here; x and y follow
constexpr int kXFieldFromEnd = 86, kYFieldFromEnd = 42;
constexpr int kNumberDigits = 3;  // 1 to 999
// Drop-down lists are this much wider than their control, half of it on each side.
constexpr int kListWider = 4;

enum class Parameter { None, Text, Choice, Move };

// Groups action types by the controls they need. NoAction, WarPeace, Cut, Paste and OpenDoor take
// no parameter.
Parameter parameterOf(int type) {
    switch (type) {
    case Say:
    case Emote:
        return Parameter::Text;
    case Walk:
    case Open:
    case Close:
    case Minimize:
    case Maximize:
    case UseSkill:
    case ToggleSkill:
    case CastSpell:
        return Parameter::Choice;
    case Move:
        return Parameter::Move;
    default:
        return Parameter::None;
    }
}

// The display name, or an empty string for type 0 or anything out of range, so the empty row's
// selector shows blank.
std::string nameOf(int type) {
    return type > 0 && type < kActionTypes ? std::string(kActionNames[size_t(type)]) : std::string();
}

// Bounds-checked table lookup: an index outside the table gives an empty string.
template <typename Table>
std::string entry(const Table& table, int i) {
    return i >= 0 && size_t(i) < table.size() ? std::string(table[size_t(i)]) : std::string();
}
}  // namespace

CMacroCmdGump::CMacroCmdGump(int y, const MacroAction& action, const std::vector<std::string>& skills)
    : CGump(kX, y, 1, kWidth, kHeight), type_(action.type), initial_(action), skills_(skills) {
    name = "macro cmd gump";
}

// The id is assumed to name an input control. Without a manager there is nothing to look up, so
// the result is null.
ui::CInputControlGump* CMacroCmdGump::field(ui::GumpId id) const {
    return manager() ? static_cast<ui::CInputControlGump*>(manager()->find(id)) : nullptr;
}
ui::CInputControlGump* CMacroCmdGump::actionChoice() const { return field(action_); }
ui::CInputControlGump* CMacroCmdGump::parameterChoice() const { return field(parameter_); }
ui::CInputControlGump* CMacroCmdGump::xField() const { return field(x_); }
ui::CInputControlGump* CMacroCmdGump::yField() const { return field(y_); }

// Does nothing until the row is linked into a manager, so the parameter builder can rely on
// manager() being set.
void CMacroCmdGump::addControls(const ui::UiServices& services) {
    ui::CGumpManager* m = manager();
    if (!m) return;
    auto* a = m->create<ui::CInputControlGump>(this, services, kActionX, kControlY, kFieldArt, kDisabledFieldArt,
                                                ui::CInputControlGump::Selector, 0, kFont, kHue, false, false,
                                                kActionWidth);
    a->setChoice(type_, nameOf(type_));
    action_ = a->id();
    buildParameters(services);
}

// Resets each id to kNoGump after destroying it, so that later lookups of a removed control find
// nothing.
void CMacroCmdGump::destroyParameters() {
    if (!manager()) return;
    for (ui::GumpId* id : {&parameter_, &x_, &y_}) {
        manager()->destroy(*id);
        *id = ui::kNoGump;
    }
}

// Callers must have checked manager() first, because m is used without a test. The loaded action
// only seeds the controls while type_ still equals its type, so after a type change the new
// controls start from defaults. Switching back to the loaded type restores the loaded values.
void CMacroCmdGump::buildParameters(const ui::UiServices& services) {
    ui::CGumpManager* m = manager();
    using F = ui::CInputControlGump;
    const int left = kActionX + kActionWidth + kRowEndGap;
    const MacroAction& a = initial_;
    switch (parameterOf(type_)) {
    case Parameter::Text: {
        auto* f = m->create<F>(this, services, left, kControlY, kFieldArt, kDisabledFieldArt, F::Text, kTextLimit, kFont,
                               kHue, true, false, kWidth - kRowEndGap - left);
        f->setText(a.type == type_ ? a.text : std::string());
        parameter_ = f->id();
        break;
    }
    case Parameter::Choice: {
        auto* f = m->create<F>(this, services, left, kControlY, kFieldArt, kDisabledFieldArt, F::Selector, 0, kFont,
                               kHue, false, false, kWidth - kRowEndGap - left);
        parameter_ = f->id();
        std::vector<Choice> choices = choicesFor(f);
        // Skills show the name as the file wrote it, even when it is not in the skill list. Other
        // choices show the matching entry's text, or a blank when the loaded index has no entry.
        if (a.type == type_) {
            // The action as loaded: its name as written for skills, else by index.
            auto found = std::find_if(choices.begin(), choices.end(), [&](const Choice& c) { return c.value == a.parameter; });
            std::string text = type_ == UseSkill || type_ == ToggleSkill ? a.text
                               : found != choices.end()                  ? found->text
                                                                         : std::string();
            f->setChoice(a.parameter, text);
        } else if (!choices.empty()) {
            f->setChoice(choices[0].value, choices[0].text);
        }
        break;
    }
    case Parameter::Move: {
        auto* f = m->create<F>(this, services, left, kControlY, kFieldArt, kDisabledFieldArt, F::Selector, 0, kFont,
                               kHue, false, false, kWidth - kMoveChoiceEndGap - left);
        parameter_ = f->id();
        // The loaded window index is clamped to 0..7, so a bad value shows as a real window.
        int word = a.type == type_ ? std::clamp(a.parameter, 0, int(kWindowWords.size()) - 1) : 0;
        f->setChoice(word, entry(kWindowWords, word));
        auto* fx = m->create<F>(this, services, kWidth - kXFieldFromEnd, kControlY, kFieldArt, kDisabledFieldArt,
                                F::Number, kNumberDigits, kFont, kHue, true, false, kNumberWidth);
        auto* fy = m->create<F>(this, services, kWidth - kYFieldFromEnd, kControlY, kFieldArt, kDisabledFieldArt,
                                F::Number, kNumberDigits, kFont, kHue, true, false, kNumberWidth);
        fx->setNumber(a.type == type_ ? a.x : 0);
        fy->setNumber(a.type == type_ ? a.y : 0);
        x_ = fx->id(), y_ = fy->id();
        break;
    }
    case Parameter::None:
        break;
    }
}

// Returns an empty list for any control other than the action or parameter selector, including the
// x and y fields. The action list is Say through CastSpell, 15 entries, plus "(NONE)" with value
// 99.
std::vector<CMacroCmdGump::Choice> CMacroCmdGump::choicesFor(const ui::CGump* control) const {
    std::vector<Choice> out;
    if (!control) return out;
    if (control->id() == action_) {
        for (int t = Say; t < kActionTypes; ++t) out.push_back({t, nameOf(t)});
        out.push_back({kNoneChoice, "(NONE)"});
        return out;
    }
    if (control->id() != parameter_) return out;
    switch (type_) {
    case Walk:
        for (size_t i = 0; i < kDirectionLabels.size(); ++i) out.push_back({int(i), std::string(kDirectionLabels[i])});
        break;
    case Open:
    case Close:
    case Move:
    case Minimize:
    case Maximize:
        for (size_t i = 0; i < kWindowWords.size(); ++i)
            if ((type_ != Minimize && type_ != Maximize) || kMinimizable[i])
                out.push_back({int(i), std::string(kWindowWords[i])});
        break;
    case UseSkill:
    case ToggleSkill:
        // Empty skill names are skipped, but each entry keeps its position as its value, so the
        // choice's value stays the skill's index.
        for (size_t i = 0; i < skills_.size(); ++i)
            if (!skills_[i].empty()) out.push_back({int(i), skills_[i]});
        break;
    case CastSpell:
        for (size_t i = 0; i < kSpellNames.size(); ++i) out.push_back({int(i), std::string(kSpellNames[i])});
        break;
    default:
        break;
    }
    return out;
}

// Ignored while the field already has a list open, or when there is nothing to offer. Skill and
// spell lists pass kLongListRows (10) as the row count; all other lists pass 0.
void CMacroCmdGump::OnControlSelect(ui::CGump* control) {
    ui::CGumpManager* m = manager();
    auto* f = static_cast<ui::CInputControlGump*>(control);
    if (!m || !f || f->openList() != ui::kNoGump) return;
    std::vector<Choice> choices = choicesFor(f);
    if (choices.empty()) return;
    bool longList = f->id() == parameter_ && (type_ == UseSkill || type_ == ToggleSkill || type_ == CastSpell);
    int sx, sy;
    f->screenOrigin(sx, sy);
    // Created with no parent, just under the field, and 2 pixels further left so that it is
    // centred. setTarget links the field to the list so it can receive the pick.
    auto* list = m->create<ui::CListBoxControlGump>(nullptr, m->services(), sx - kListWider / 2, sy + f->height,
                                                    f->width + kListWider, kFont, kHue,
                                                    longList ? kLongListRows : 0);
    list->allowEntries(choices.size());
    for (const Choice& c : choices) list->addEntry(c.value, c.text);
    list->setTarget(f);
}

// Picking "(NONE)" makes the list destroy this row, so the method must return without touching
// members. Any other change, whether to the type or a parameter, is passed on so the list can add
// a new empty row when needed.
void CMacroCmdGump::OnControlChange(ui::CGump* control) {
    auto* list = static_cast<CMacroListGump*>(parent());
    if (control && control->id() == action_) {
        int chosen = int(actionChoice()->number());
        if (chosen == kNoneChoice) {
            if (list) list->removeAction(*this);  // this row is gone after
            return;
        }
        setType(chosen);
    }
    if (list) list->OnControlChange(this);
}

// The steps run in order: the type is stored first because buildParameters reads type_, and the
// old parameter ids are cleared before new ones are made. For example, Say to Walk replaces the
// text field with a direction selector that starts at NW.
void CMacroCmdGump::setType(int type) {
    if (!manager()) return;
    type_ = type;
    if (ui::CInputControlGump* a = actionChoice()) a->setChoice(type, nameOf(type));
    destroyParameters();
    buildParameters(manager()->services());
    invalidate();
}

// Skills record both the index and the shown name, because actionLine writes the name. Missing
// controls leave the MacroAction's default values in place.
MacroAction CMacroCmdGump::action() const {
    MacroAction a;
    a.type = type_;
    const ui::CInputControlGump* p = parameterChoice();
    switch (parameterOf(type_)) {
    case Parameter::Text:
        if (p) a.text = p->text();
        break;
    case Parameter::Choice:
        if (p) a.parameter = int(p->number());
        if (p && (type_ == UseSkill || type_ == ToggleSkill)) a.text = p->text();
        break;
    case Parameter::Move:
        if (p) a.parameter = int(p->number());
        if (const ui::CInputControlGump* f = xField()) a.x = int(f->number());
        if (const ui::CInputControlGump* f = yField()) a.y = int(f->number());
        break;
    case Parameter::None:
        break;
    }
    return a;
}

}  // namespace ks::macros
