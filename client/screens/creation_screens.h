#pragma once
// Character creation: four screens (statistics, skills, appearance, start)
// reached from the character selection screen. The screens stay alive while
// the player moves between them (the one left behind is disabled and put
// away) and are destroyed together when the creation is cancelled or the
// world is entered. The start screen's Create hands the collected choices to
// the login sequence.
//
// Wiring: the shell keeps one CCharacterCreation next to the login screens
// (destroyed before the window manager); the selection screen's New
// character calls startCreation(), the world entry calls destroyScreens(),
// and a refusal of the server while a create is under way calls
// createRefused(). The hooks, once at start-up:
//   hooks.context = [&] { return creationContext(login.towns(), login.locations(), login.slots(),
//                                                data.skills, data.hues); };
//   hooks.requestCreate = [&](const CreateCharacterChoices& c) { login.requestCreate(c); };
//   hooks.writeSetting = [&](auto key, auto value) { host.writeSetting(key, value); };
//   hooks.savePassword = [&] { return settings.savePassword; };
//   hooks.showSelection = <enable or create the selection screen>;
//   hooks.showMessage = <a message window that enables `over` again when confirmed>;
//   hooks.resetChatColours = <speech and emote hue of the slot to 0, "chardata.kdt" rewritten>;

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "net/builders.h"
#include "net/login.h"
#include "screens/creation_rules.h"
#include "ui/gump.h"
#include "ui/gump_manager.h"

namespace ks {
class HueTable;
class SkillTable;
}  // namespace ks

namespace ks::screens {

constexpr int kCreationSlots = int(kCharacterSlots);

// What creation reads from the login sequence and the game data when it starts.
struct CreationContext {
    std::vector<std::string> towns;       // by the server's index ("" where none)
    std::vector<std::string> locations;   // likewise
    std::vector<std::string> skillNames;  // by skill number ("" where unnamed)
    SkinGroups skin;
    std::array<bool, kCreationSlots> slotsInUse{};  // the rows of the selection screen
};

// The context from the character list (towns, locations and slots, as the
// login sequence keeps them) and the game data (skill names, skin groups).
CreationContext creationContext(const std::vector<std::string>& towns, const std::vector<std::string>& locations,
                                const CharacterSlots& slots, const SkillTable& skills, const HueTable& hues);

// What creation asks of the rest of the client. Every hook may be empty.
struct CreationHooks {
    std::function<CreationContext()> context;
    // A message window over a screen; `over` is the screen to enable again
    // when it is confirmed (the screen is left disabled meanwhile). Empty:
    // a system error box.
    std::function<void(std::string_view text, ui::GumpId over)> showMessage;
    // Back on the statistics screen: enable or create the selection screen.
    std::function<void()> showSelection;
    // Create: the login sequence's requestCreate (it shows the waiting text).
    std::function<void(const CreateCharacterChoices&)> requestCreate;
    // "ks.cfg" keys written on Create: PlayerName, Password (when saved) and
    // DefaultChar (the new character's row).
    std::function<void(std::string_view key, std::string_view value)> writeSetting;
    // Create: the speech and emote colours of the new character's slot go
    // back to 0 ("chardata.kdt").
    std::function<void(int slot)> resetChatColours;
    // Whether "Password" is written too (the account screen's setting).
    std::function<bool()> savePassword;
};

// The texts shown by the screens.
namespace creation_text {
inline constexpr const char* kNameTooShort = "Your character name is too short.";
inline constexpr const char* kBadName = "Unacceptable name.";
inline constexpr const char* kSameSkill = "You have two of the same skill.";
}  // namespace creation_text

// Everything the player chose so far.
struct CreationValues {
    std::string name, password;
    int profession = 0;  // 0 none, else 1 to 14
    Triple stats{34, 33, 33};
    Triple skills{0, 1, 2};
    Triple skillValues{34, 33, 33};
    int sex = 0;
    int hairStyle = 0, beardStyle = 0;
    int skinGroup = 0, skinShade = 0;
    int hairGroup = 0, hairShade = 0;
    int beardGroup = 0, beardShade = 0;
    std::string town, location;  // the texts of the town and location boxes
};

enum class CreationStep { Statistics = 0, Skills, Appearance, Start };
constexpr int kCreationSteps = 4;

class CCharacterCreation {
public:
    CCharacterCreation(ui::CGumpManager& gumps, CreationHooks hooks);
    ~CCharacterCreation();
    CCharacterCreation(const CCharacterCreation&) = delete;
    CCharacterCreation& operator=(const CCharacterCreation&) = delete;

    // Creates the statistics screen (shown) and the skills screen (disabled).
    // Screens of an earlier creation still open are destroyed first.
    void startCreation();
    // Destroys every creation screen (cancelled, or the world was entered).
    void destroyScreens();
    // The server refused the character: the start screen works again.
    void createRefused();
    bool active() const;

    const CreationValues& values() const { return values_; }
    const CreationContext& context() const { return context_; }
    const CreationHooks& hooks() const { return hooks_; }
    // The open screen of a step, or kNoGump.
    ui::GumpId screen(CreationStep step) const { return screens_[size_t(step)]; }
    // The step whose screen takes input now, or -1.
    int currentStep() const;

    // --- what the screens call -------------------------------------------
    CreationValues& edit() { return values_; }
    // Leaves `from` for `to`: `to` is enabled (created when missing), shown
    // and put in front; `from` is disabled and put away.
    void go(CreationStep from, CreationStep to);
    // Back on the statistics screen.
    void cancel();
    // A validation message over a screen, which waits disabled for it.
    void message(std::string_view text, CreationStep over);
    // Applies a profession's presets to the statistics and skills screens.
    void chooseProfession(int profession);
    // The choices as sent, with the town and location indexes and the slot.
    CreateCharacterChoices choices() const;
    // Start screen's Create.
    void create();

private:
    ui::CGump* open(CreationStep step);
    ui::CGump* find(CreationStep step) const;

    ui::CGumpManager& gumps_;
    CreationHooks hooks_;
    CreationContext context_;
    CreationValues values_;
    std::array<ui::GumpId, kCreationSteps> screens_{};
};

}  // namespace ks::screens
