/*
 * Implements CCharacterCreation, which owns the shared CreationValues and CreationContext. It
 * tracks the four screens by gump id and looks each up in the manager on every use, so a screen
 * destroyed elsewhere simply reads as absent. startCreation resets the values and opens the first
 * two screens, and go hides one screen while showing another. Screens edit the values through edit
 * and chooseProfession. create converts the values into CreateCharacterChoices, writes settings
 * and calls requestCreate, while createRefused lifts the resulting wait. Each hook is checked
 * before it is called.
 */
#include "screens/creation_screens.h"

#include <algorithm>

#include "config/scramble.h"
#include "data/hues.h"
#include "data/multi.h"
#include "screens/creation_screen_base.h"

namespace ks::screens {

CreationContext creationContext(const std::vector<std::string>& towns, const std::vector<std::string>& locations,
                                const CharacterSlots& slots, const SkillTable& skills, const HueTable& hues) {
    CreationContext c;
    c.towns = towns;
    c.locations = locations;
    // A slot is in use when its character has a name. Slots beyond either array's size are
    // ignored.
    for (size_t i = 0; i < slots.size() && i < c.slotsInUse.size(); ++i) c.slotsInUse[i] = !slots[i].name.empty();
    for (uint32_t i = 0; i < kSkillCount; ++i) c.skillNames.push_back(skills.skill(i).name);
    c.skin.starts = hues.skinGroups();
    return c;
}

CCharacterCreation::CCharacterCreation(ui::CGumpManager& gumps, CreationHooks hooks)
    : gumps_(gumps), hooks_(std::move(hooks)) {}

CCharacterCreation::~CCharacterCreation() { destroyScreens(); }

ui::CGump* CCharacterCreation::find(CreationStep step) const { return gumps_.find(screens_[size_t(step)]); }

bool CCharacterCreation::active() const {
    // Creation is active while any recorded id still resolves to a gump.
    return std::any_of(screens_.begin(), screens_.end(), [&](ui::GumpId id) { return gumps_.find(id) != nullptr; });
}

// The lowest visible and enabled screen wins. While a message keeps a screen disabled, the result
// can be -1.
int CCharacterCreation::currentStep() const {
    for (int i = 0; i < kCreationSteps; ++i)
        if (ui::CGump* s = find(CreationStep(i)); s && s->visible && s->enabled) return i;
    return -1;
}

void CCharacterCreation::destroyScreens() {
    for (ui::GumpId& id : screens_) {
        gumps_.destroy(id);
        id = ui::kNoGump;
    }
}

void CCharacterCreation::startCreation() {
    destroyScreens();
    // Without a context hook the towns and locations are empty, so the defaults below fall back to
    // kNoTown and kNoLocation.
    context_ = hooks_.context ? hooks_.context() : CreationContext{};
    values_ = CreationValues{};
    int town = firstNonEmpty(context_.towns);
    values_.town = town >= 0 ? context_.towns[size_t(town)] : kNoTown;
    int location = firstNonEmpty(context_.locations);
    values_.location = location >= 0 ? context_.locations[size_t(location)] : kNoLocation;
    // The skills screen is created first and hidden, so the statistics screen, opened after it and
    // brought to front, is the one shown.
    ui::CGump* skills = open(CreationStep::Skills);
    if (skills) skills->enabled = false, skills->visible = false;
    ui::CGump* stats = open(CreationStep::Statistics);
    if (stats) gumps_.BringToFront(stats);
}

ui::CGump* CCharacterCreation::open(CreationStep step) {
    // An existing screen is reused. A failed creation stores kNoGump.
    if (ui::CGump* s = find(step)) return s;
    CCreationScreen* s = makeCreationScreen(gumps_, *this, step);
    screens_[size_t(step)] = s ? s->id() : ui::kNoGump;
    return s;
}

void CCharacterCreation::go(CreationStep from, CreationStep to) {
    // The screen left behind is hidden, not destroyed, so its controls keep their state.
    if (ui::CGump* left = find(from)) left->enabled = false, left->visible = false, left->invalidate();
    ui::CGump* next = open(to);
    if (!next) return;
    next->enabled = true;
    next->visible = true;
    // The screen is refreshed so values edited on other screens appear.
    if (auto* s = dynamic_cast<CCreationScreen*>(next)) s->refresh();
    gumps_.BringToFront(next);
    next->invalidate();
}

void CCharacterCreation::cancel() {
    destroyScreens();
    if (hooks_.showSelection) hooks_.showSelection();
}

void CCharacterCreation::message(std::string_view text, CreationStep over) {
    ui::CGump* s = find(over);
    if (hooks_.showMessage) {
        // The screen stays disabled until the message window enables it again through the id it
        // was given. The error box path leaves it enabled.
        if (s) s->enabled = false;
        hooks_.showMessage(text, s ? s->id() : ui::kNoGump);
    } else if (gumps_.services().errorBox) {
        gumps_.services().errorBox(std::string(text), "Elvara Online");
    }
}

void CCharacterCreation::chooseProfession(int profession) {
    // Professions are 1-based. Any other number leaves the values unchanged.
    if (profession < 1 || profession > int(kProfessions.size())) return;
    const Profession& p = kProfessions[size_t(profession - 1)];
    values_.profession = profession;
    values_.stats = p.stats;
    values_.skills = p.skills;
    values_.skillValues = p.skillValues;
    for (CreationStep step : {CreationStep::Statistics, CreationStep::Skills})
        if (auto* s = dynamic_cast<CCreationScreen*>(find(step))) s->refresh();
}

CreateCharacterChoices CCharacterCreation::choices() const {
    const CreationValues& v = values_;
    CreateCharacterChoices c;
    c.name = v.name;
    c.password = v.password;
    // Any nonzero sex is sent as 1.
    c.sex = uint8_t(v.sex != 0);
    for (size_t i = 0; i < 3; ++i) {
        c.stats[i] = uint8_t(std::clamp(v.stats[i], 0, 255));
        c.skills[i] = uint8_t(std::clamp(v.skills[i], 0, 255));
        c.skillValues[i] = uint8_t(std::clamp(v.skillValues[i], 0, 255));
    }
    c.skinHue = Hue(context_.skin.hue(v.skinGroup, v.skinShade));
    c.hairStyle = uint8_t(std::clamp(v.hairStyle, 0, int(kHairStyles.size()) - 1));
    c.hairHue = Hue(hairHue(v.hairGroup, v.hairShade));
    // A nonzero sex always sends kNoBeard, whatever beard style was chosen.
    c.beardStyle = uint8_t(v.sex != 0 ? kNoBeard : std::clamp(v.beardStyle, 0, int(kBeardStyles.size()) - 1));
    c.beardHue = Hue(hairHue(v.beardGroup, v.beardShade));
    c.townIndex = indexOfText(context_.towns, v.town);
    c.locationIndex = indexOfText(context_.locations, v.location);
    int slot = 0;
    while (slot < kCreationSlots && context_.slotsInUse[size_t(slot)]) ++slot;
    c.slot = uint32_t(slot < kCreationSlots ? slot : 0);
    return c;
}

void CCharacterCreation::create() {
    CreateCharacterChoices c = choices();
    if (hooks_.writeSetting) {
        hooks_.writeSetting("PlayerName", c.name);
        // The password is written, scrambled, only when the hook exists and returns true.
        if (hooks_.savePassword && hooks_.savePassword()) hooks_.writeSetting("Password", scrambleText(c.password));
        // The new character becomes the default. Rows are filled in slot
        // order and every slot below the lowest free one is taken, so its
        // row in the next character list is its slot number.
        hooks_.writeSetting("DefaultChar", std::to_string(c.slot));
    }
    if (hooks_.resetChatColours) hooks_.resetChatColours(int(c.slot));
    // The Start screen waits before the request is sent, so Create cannot be pressed twice.
    if (auto* s = dynamic_cast<CCreationScreen*>(find(CreationStep::Start))) s->setWaiting(true);
    if (hooks_.requestCreate) hooks_.requestCreate(c);
}

void CCharacterCreation::createRefused() {
    auto* s = dynamic_cast<CCreationScreen*>(find(CreationStep::Start));
    // Without an open Start screen there is nothing to restore.
    if (!s) return;
    s->setWaiting(false);
    s->visible = true;
    s->invalidate();
}

}  // namespace ks::screens
