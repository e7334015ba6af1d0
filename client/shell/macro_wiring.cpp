#include "shell/macro_wiring.h"

#include <algorithm>

#include "macros/macro_gump.h"
#include "net/builders.h"
#include "platform/keys.h"
#include "shell/client_world.h"
#include "shell/speech_wiring.h"
#include "ui/gump_manager.h"

namespace ks {

namespace {

constexpr uint8_t kUseSkillCommand = 0x24, kSpellbookCommand = 0x43, kCastCommand = 0x56, kOpenDoorCommand = 0x58;
constexpr uint8_t kStatusQuery = 4, kSkillsQuery = 5;
constexpr size_t kBackpackLayer = 21;
constexpr size_t kPasteIntoControl = 80, kPasteIntoWindow = 1000;

// Whether a focused window (a text field, the amount window) wants this key:
// the keys that type a character, its editing keys and the navigation keys.
// Held Ctrl or Alt types nothing, so those combinations stay the macros'.
bool typingKey(const plat::Event& e) {
    namespace k = plat::key;
    if (e.ctrl || e.alt) return false;
    int key = e.key;
    return key == k::Back || key == k::Tab || key == k::Return || key == k::Escape || key == k::Space ||
           (key >= k::Prior && key <= k::Down) || key == k::Delete || (key >= '0' && key <= '9') ||
           (key >= 'A' && key <= 'Z') || (key >= k::Numpad0 && key <= k::Divide) || (key >= k::Oem1 && key <= k::Oem3) ||
           (key >= k::Oem4 && key <= k::Oem7);
}

}  // namespace

MacroWiring::MacroWiring(ClientApp& app, CGameState& state, ClientWorld& world)
    : app_(app), state_(state), world_(world) {
    for (uint32_t i = 0; i < kSkillCount; ++i) skills_.push_back(app.data().skills.skill(i).name);
    load();
}

void MacroWiring::load() {
    keys_.load(state_.installPath("keynames.txt"));
    list_.load(state_.installPath("macros.txt"), {&keys_, skills_});
}

bool MacroWiring::save() const { return list_.save(state_.installPath("macros.txt"), keys_); }

macros::CMacroListGump* MacroWiring::openMacroPage(ui::CGump* parent) {
    return macros::openMacroPage(app_.gumps(), parent, list_, &keys_, skills_);
}

bool MacroWiring::applyMacroPage(const macros::CMacroListGump& page) {
    list_ = page.rebuild();
    return save();
}

bool MacroWiring::loadDefaultMacros(macros::CMacroListGump& page) {
    return page.loadDefaults(state_.installPath("default.mac"));
}

bool MacroWiring::onKeyDown(const plat::Event& e) {
    // A macro row's key box waiting for its key takes the key itself.
    ui::CGump* focused = app_.gumps().focused();
    if (focused && focused->IsMacro()) {
        static_cast<macros::CMacroGump*>(focused)->storeKey(e.key, e.scan);
        return true;
    }
    // Macros act on the world: never on the login screens, and never on a
    // key the window with the keyboard is typing with.
    if (!state_.inWorld || (focused && typingKey(e))) return false;
    const macros::CMacro* m = list_.match(e.key, e.ctrl, e.alt, e.shift);
    if (!m) return false;
    run(*m);
    return true;
}

void MacroWiring::run(const macros::CMacro& macro) {
    // A copy: an action may reload the list.
    std::vector<macros::MacroAction> actions = macro.actions;
    for (const macros::MacroAction& a : actions) runAction(a);
}

void MacroWiring::runAction(const macros::MacroAction& a) {
    using namespace macros;
    switch (a.type) {
    case Say:
        world_.speech().speak(a.text, speech::Say);
        break;
    case Emote:
        world_.speech().speak(a.text, speech::Emote);
        break;
    case Walk:
        world_.walker().requestStep(std::clamp(a.parameter, 0, 7));
        break;
    case WarPeace:
        world_.requestWarModeToggle();
        break;
    case Paste:
        paste();
        break;
    case Open:
        open(a.parameter);
        break;
    case Move:
        if (ui::CGump* g = windowOf(a.parameter)) {
            g->invalidate();
            g->x = std::clamp(a.x, 0, std::max(0, ui::kScreenWidth - g->shownWidth()));
            g->y = std::clamp(a.y, 0, std::max(0, ui::kScreenHeight - g->shownHeight()));
            g->invalidate();
        }
        break;
    case Close:
        if (ui::CGump* g = windowOf(a.parameter)) app_.gumps().destroy(g);
        break;
    case Minimize:
    case Maximize:
        if (ui::CGump* g = windowOf(a.parameter)) g->setMinimised(a.type == Minimize);
        break;
    case OpenDoor:
        world_.send(buildTextCommand(kOpenDoorCommand, ""));
        break;
    case UseSkill:
        world_.send(buildTextCommand(kUseSkillCommand, a.text));
        break;
    case CastSpell:
        world_.send(buildTextCommand(kCastCommand, std::to_string(std::clamp(a.parameter, 0, 79) + 1)));
        break;
    default:
        break;  // NULL, Cut; ToggleSkill needs the skills window
    }
}

ui::CGump* MacroWiring::windowOf(int word) {
    if (word < 0 || word >= int(macros::kWindowWords.size())) return nullptr;
    return app_.gumps().FindGumpOfKind(ui::GumpKind(word));
}

void MacroWiring::open(int window) {
    using macros::WindowWord;
    world::CPlayer& player = world_.world().player();
    switch (window) {
    case WindowWord::Configuration:
        if (app_.openClientConfig) app_.openClientConfig();
        else app_.gumps().OpenGump(kNoSerial, ui::kClientConfigGump);
        break;
    case WindowWord::Paperdoll:
        world_.send(buildUseObject(player.serial));
        break;
    case WindowWord::Status:
        app_.gumps().OpenGump(player.serial, ui::kStatusWindowGump);
        world_.send(buildQueryRequest(kStatusQuery, player.serial));
        break;
    case WindowWord::Backscroll:
        app_.gumps().OpenGump(kNoSerial, ui::kTextWindowGump);
        break;
    case WindowWord::Skills:
        world_.send(buildQueryRequest(kSkillsQuery, player.serial));
        break;
    case WindowWord::Spellbook:
        world_.send(buildTextCommand(kSpellbookCommand, ""));
        break;
    case WindowWord::Backpack:
        if (world::CItem* pack = player.layers[kBackpackLayer]) world_.send(buildUseObject(pack->serial));
        break;
    default:
        break;  // the fighting style window is not built yet
    }
}

void MacroWiring::paste() {
    std::string text = app_.window() ? app_.window()->clipboardText() : std::string();
    ui::CGump* focused = app_.gumps().focused();
    if (!focused) return world_.speech().line().paste(text);
    // Into a window: a text entry takes 80 characters, another window 1000
    // (and only the first keeps going past a line end).
    bool entry = focused->IsInputControl();
    size_t limit = entry ? kPasteIntoControl : kPasteIntoWindow;
    text = text.substr(0, std::min(text.size(), limit));
    for (char c : text) {
        if (entry && c == '\r') break;
        app_.gumps().onChar(uint8_t(c));
    }
}

}  // namespace ks
