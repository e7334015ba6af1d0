/*
 * Builds the world store and everything around it, and forwards the store's requests to the shell.
 * The constructor creates the parts in dependency order: store, terrain, handlers, walkability and
 * walker, then render data, view, lighting, effects, texts and weather. It then fills the app's
 * world update steps with lambdas that call into those parts. As world host, walker host and
 * message sink, its methods pass world events on to the window manager, the world view, the text
 * overlays, and the connection the app holds at each call. Each frame, drawWorld follows the
 * player and either runs the death fade or renders the view.
 */
#include "shell/client_world.h"

#include <algorithm>

#include "data/data_files.h"
#include "net/builders.h"
#include "net/login.h"
#include "platform/debug.h"
#include "platform/files.h"
#include "shell/client_app.h"
#include "shell/game_data.h"
#include "shell/game_state.h"
#include "windows/death_menu_gump.h"
#include "shell/macro_wiring.h"
#include "shell/speech_wiring.h"
#include "windows/container_gump.h"
#include "windows/drag_gump.h"
#include "windows/map_gump.h"
#include "windows/paperdoll_gump.h"
#include "windows/stack_gump.h"
#include "windows/status_bar_gump.h"
#include "windows/yes_no_gump.h"
#include "world/animated_statics.h"

namespace ks {

ClientWorld::ClientWorld(ClientApp& app, CGameState& state, GameData& data)
    : app_(app),
      state_(state),
      tiles_(data.tiles),
      map_(*data.map),
      speeds_(data.animInfo),
      art_(data.store),
      anims_(data.store) {
    // The store takes this object as both its host and its message sink; the map is attached only
    // after the store exists.
    world_ = std::make_unique<world::CWorld>(tiles_, *this, *this);
    world_->attachMap(&map_);
    terrain_ = std::make_unique<world::CMapView>(*world_, *data.map, data.tiles);
    handlers_ = std::make_unique<world::CWorldHandlers>(*world_, *this, *this);
    // Walkability needs the map, the tiles and the store, and the walker needs walkability, so
    // these two lines cannot swap.
    walkability_ = std::make_unique<move::CWalkability>(map_, tiles_, *world_, *this);
    walker_ = std::make_unique<move::CWalker>(*world_, *this, *this, *walkability_, speeds_, *this);
    // The walker reads the handlers' shared message state, the same state that later supplies the
    // fighting style for war requests.
    walker_->attachMessageState(&handlers_->state);

    poses_ = std::make_unique<WalkerPoses>(*walker_, *walkability_);
    // Every render data pointer refers to a member of this object, so they stay valid exactly as
    // long as it lives.
    renderData_.art = &art_;
    renderData_.anims = &anims_;
    renderData_.hues = &data.hues;
    renderData_.grey = &grey_;
    renderData_.tiles = &tiles_;
    renderData_.world = world_.get();
    renderData_.poses = poses_.get();
    renderData_.use565 = state.settings.use565;
    view_ = std::make_unique<render::WorldView>(app.screen(), renderData_, *world_);
    // The light images must be loaded before the lighting object, which is built over them.
    loadLights(state);
    lighting_ = std::make_unique<render::Lighting>(*view_, renderData_, lightImages_);
    view_->setLighting(lighting_.get());
    effects_ = std::make_unique<EffectWiring>(app.gumps(), *world_, *view_, *this, data.store, data.animData, tiles_);
    // Filled only after the effect wiring exists, because it points at that wiring's gump art.
    renderData_.gumps = &effects_->gumpArt();
    // Needs the view and the store, and adds the speech and macro input takers to the app.
    createTexts();

    // The music, sound and window-under-cursor steps are left for other subsystems to fill.
    WorldUpdateSteps& steps = app.worldSteps();
    steps.autoWalk = [this] { walker_->autoWalk(); };
    // The walker ticks before the poses advance, so the poses see this tick's steps.
    steps.movement = [this, &animData = data.animData] {
        walker_->tick();
        world::tickAnimatedStatics(*world_, animData);
        poses_->advance();
    };
    steps.ageOverheadTexts = [this] { world_->agePendingTexts(); };
    steps.animations = [this] { world_->animations().tick(); };
    steps.updateWindows = [this] { effects_->effects().tick(); };
    steps.draw = [this](ScreenBuffer&) { return drawWorld(); };
    // The generator is default-constructed, so the weather sees the same sequence on every run;
    // the mask keeps the value non-negative as an int.
    weather_ = std::make_unique<windows::CWeather>(app.gumps(), [this] { return uint32_t(random_() & 0x7FFFFFFF); });
    steps.weather = [this] { weather_->tick(); };
    view_->scrolled = [this](int dx, int dy) { weather_->shift(dx, dy); };
    // Comes last because it needs the view picker and the links, which reach the walker and the
    // target mode.
    createMapWindow();
    registerItemWindows();
}

// The explicit resets run before the implicit member destruction. The overlays and wiring go
// first, then handlers, walker and store. The view, lighting, poses, terrain, walkability, picker
// and message links are destroyed afterwards, in reverse declaration order.
ClientWorld::~ClientWorld() {
    weather_.reset();
    effects_.reset();
    macros_.reset();
    speech_.reset();
    texts_.reset();
    // The store lets go of its objects through the draw order: the view goes last.
    handlers_.reset();
    walker_.reset();
    world_.reset();
}

void ClientWorld::registerHandlers(CDispatcher& dispatcher) {
    // Adapts the dispatcher to the registrar shape, so each register call below installs its
    // handlers by message id.
    world::HandlerRegistrar reg = [&dispatcher](uint8_t id, std::function<void(ByteReader&)> handler) {
        dispatcher.setHandler(id, std::move(handler));
    };
    world::registerWorldHandlers(reg, *handlers_);
    move::registerWalkHandlers(reg, *walker_);
    // Kept as a member because the registered handlers reach the gumps and both lambdas through it
    // after this call returns.
    messageLinks_ = std::make_unique<windows::MessageWindowLinks>(windows::MessageWindowLinks{
        app_.gumps(),
        [this](Serial s) { return world_->isPlayerSerial(s) || world_->find(s) != nullptr; },
        [this](Graphic g) { return g < world::kTileGraphicCount ? tiles_.staticName(g) : std::string(); }});
    windows::registerMessageWindowHandlers(reg, *messageLinks_);
    // Relies on createTexts having made the speech wiring in the constructor.
    speech_->registerHandlers(dispatcher);
}

void ClientWorld::enterDeadState() {
    fade_.start();
    // The view stays frozen until the fade reaches its end step in deathFadeFrame.
    view_->setFrozen(true);
}

void ClientWorld::closeDeathMenu() { windows::closeDeathMenu(app_.gumps()); }

bool ClientWorld::onWalkKey(const plat::Event& e) { return walker_->onWalkKey(e.key, e.repeat); }

bool ClientWorld::connected() {
    // Steps go only to the game server, never down a login connection.
    ShellConnection* c = app_.connection();
    // All three must hold: in the world, a connection set, and its socket open.
    return state_.inWorld && c && c->isOpen();
}

void ClientWorld::pointer(int& x, int& y) {
    // Used as is when there is no main window.
    x = 320, y = 240;
    if (app_.window()) app_.window()->mousePosition(x, y);
}

void ClientWorld::recentreMap(uint16_t x, uint16_t y, int8_t, uint16_t) {
    // Effects were placed for the old view.
    effects_->effects().destroyAllEffects();
    // The z and region arguments are ignored; only x and y pick the terrain.
    terrain_->loadAround(x, y);
}

bool ClientWorld::playSequence(std::vector<world::SequenceStep>& steps, uint8_t repeat) {
    // The caller's vector is moved from; the call always reports success.
    effects_->effects().playSequence(std::move(steps), repeat);
    return true;
}

void ClientWorld::clearMapCache() {
    terrain_->reset();
    map_.forgetAll();
}

void ClientWorld::requestWarModeToggle() {
    // Only the game server hears it: a login connection takes no war mode.
    if (!connected()) return;
    world::CPlayer& player = world_->player();
    // A ghost first answers the death menu with choice 0. The war request then asks for the
    // opposite state: 0 when at war, 1 when at peace.
    if (player.isGhost()) send(buildDeathMenuChoice(0));
    send(buildWarModeRequest(player.warMode ? 0 : 1, handlers_->state.fightingStyle));
}

void ClientWorld::send(const CMessage& message) {
    if (ShellConnection* c = app_.connection()) c->send(message);
}

uint32_t ClientWorld::ticks() { return app_.ticks(); }

void ClientWorld::setTitle(const std::string& name) { app_.setTitle(name); }

void ClientWorld::setInWorld(bool inWorld) {
    // Only the change from out to in resets the keep-alive count and takes the colours; a repeated
    // true just rewrites the flag.
    if (inWorld && !state_.inWorld) {
        state_.keepAliveCount = 0;
        if (speech_) speech_->takeCharacterColours();  // the character chosen since start-up
        plat::debugOutput("entered the world");
    }
    state_.inWorld = inWorld;
}

// The host passes the title first, but the app takes the text first, hence the swap.
void ClientWorld::messageBox(const std::string& title, const std::string& text) { app_.messageBox(text, title); }

void ClientWorld::disconnect() {
    // The socket is closed before the main window is asked to close.
    if (ShellConnection* c = app_.connection()) c->close();
    if (app_.window()) app_.window()->requestClose();
}

// The login's player name when a login is set, otherwise the name from the settings.
std::string ClientWorld::closeLoginWindows() { return login_ ? login_->playerName() : state_.settings.playerName; }

void ClientWorld::deleteRelayConnection() {
    if (login_) login_->enteredWorld();
}

// ---------------------------------------------------------------------------
// The world view

void ClientWorld::startWorldView() {
    // The start-up backdrop gives way to the world.
    app_.screen().fill(0);
    followPlayer();
    view_->landReloaded();
    view_->redrawAll();
}

void ClientWorld::landReloaded() { view_->landReloaded(); }

// The player stepped onto another cell: the terrain around it is loaded, then
// the view's window follows.
void ClientWorld::refreshView() {
    const world::CPlayer& p = world_->player();
    // Terrain is loaded only while the player is in the world, but the view's window moves either
    // way.
    if (p.location == world::Location::World) terrain_->loadAround(p.x, p.y);
    view_->moveWindow(p.x, p.y);
    view_->landReloaded();
}

void ClientWorld::followPlayer() {
    const world::CPlayer& p = world_->player();
    // Nothing follows while the player is not in the world, so the camera keeps its last place.
    if (p.location != world::Location::World) return;
    // A teleport, or the first frame: the land was loaded before the window
    // reached it (0x20 recentres the map before it moves the player).
    if (view_->moveWindow(p.x, p.y)) view_->landReloaded();
    int x = 0, y = 0;
    poses_->camera(p, x, y);
    view_->setCamera(x, y);
}

bool ClientWorld::drawWorld() {
    // Drawing nothing returns false, so the frame is composed only when the windows changed.
    if (!state_.inWorld || !connected()) return false;
    followPlayer();
    view_->refreshMobiles();
    texts_->frame();
    if (fade_.running()) {
        deathFadeFrame();
        // Every fade frame counts as a change, so it is presented each pass.
        return true;
    }
    // Taken before the render, so it reflects what this frame was asked to redraw.
    bool changed = !view_->dirty().empty();
    view_->renderFrame();
    return changed;
}

// ---------------------------------------------------------------------------
// Light and darkness

void ClientWorld::loadLights(const CGameState& state) {
    auto find = [&state](const char* name) {
        std::string path = state.installPath(name);
        // The CD path is tried only when the install file is missing and a CD path is set;
        // otherwise the install path is returned even when it does not exist.
        if (!plat::fileExists(path) && !state.settings.cdRomDataPath.empty())
            path = joinDataPath(state.settings.cdRomDataPath, name);
        return path;
    };
    // Without the files only the darkness of the hour is drawn.
    if (!lightImages_.load(find("lightidx.kdt"), find("light.kdt"))) plat::debugOutput("light images not mapped");
}

void ClientWorld::relight() {
    if (!lighting_) return;  // the store is made before the view
    // Without handlers the global level is 0.
    lighting_->setGlobalLevel(handlers_ ? handlers_->state.globalLight : 0);
    view_->redrawAll();
}

void ClientWorld::lightListChanged(world::CWorldObject& obj) {
    if (lighting_) lighting_->markLightDirty(obj);
}

void ClientWorld::deathFadeFrame() {
    using Step = render::DeathFade::Step;
    Step step = fade_.frame(app_.screen(), renderData_.use565);
    // The text is centred at 320,240 in font 3 on the step that asks for it.
    if (step == Step::ShowText) texts_->showCentred(kDeathTextX, kDeathTextY, "You are dead.", 0, kDeathTextFont);
    // At the end the world is unfrozen and fully redrawn, and only then does the death menu open.
    if (step == Step::End) {
        view_->setFrozen(false);
        view_->redrawAll();
        windows::openDeathMenu(app_.gumps());
    }
}

// ---------------------------------------------------------------------------
// Windows

world::WindowId ClientWorld::openGump(world::CItem* owner, uint16_t id, bool asContainer) {
    // No owner is passed as kNoSerial; a failed open becomes kNoWindow.
    ui::CGump* g = app_.gumps().OpenGump(owner ? owner->serial : kNoSerial, id, nullptr, asContainer);
    return g ? g->id() : world::kNoWindow;
}

void ClientWorld::closeWindow(world::WindowId w) { app_.gumps().destroy(w); }

void ClientWorld::destroyWindow(world::WindowId w) { app_.gumps().destroy(w); }

void ClientWorld::redrawWindow(world::WindowId w) { windows::refreshItemWindow(app_.gumps(), w); }

void ClientWorld::registerItemWindows() {
    ui::CGumpManager& gumps = app_.gumps();
    windows::PaperdollActions actions;
    actions.openStatus = [this](Serial mobile) {
        windows::openStatusBar(app_.gumps(), mobile, world_->isPlayerSerial(mobile));
        // Opening a status bar also asks the server for that mobile's status with query kind 4.
        send(buildQueryRequest(kStatusQuery, mobile));
    };
    actions.toggleWarMode = [this] { requestWarModeToggle(); };
    actions.askQuit = [this] { windows::openQuitQuestion(app_.gumps()); };
    actions.showGuideText = [this](ui::GumpId paperdoll, int x, int y) {
        texts_->showOverWindow(paperdoll, x, y, kGuideText, kGuideHue, kGuideFont);
    };
    actions.openWebSite = [this] { app_.openInBrowser(kGameSite); };
    gumps.setContainerOpener(windows::containerOpener(links()));
    gumps.setOpener(windows::kPaperdollGumpId, windows::paperdollOpener(links(), actions));
    gumps.setOpener(windows::kStackGumpId, windows::stackOpener(links()));
    gumps.setKindMatcher(ui::GumpKind::Paperdoll, [this](const ui::CGump& g) {
        return g.IsPaperdoll() && g.owner == world_->player().serial;
    });
    gumps.setKindMatcher(ui::GumpKind::Backpack, [this](const ui::CGump& g) {
        // With nothing in the backpack layer, no window matches the backpack kind.
        const world::CItem* pack = world_->player().layers[windows::kBackpackLayer];
        return g.IsContainer() && pack && g.owner == pack->serial;
    });
}

void ClientWorld::refreshPaperdolls(world::CMobile& mobile) { windows::refreshPaperdollsOf(app_.gumps(), mobile.serial); }

void ClientWorld::openPaperdoll(world::CMobile& mobile, const std::string& title, bool war) {
    // The cast yields null when the open fails or the window is not a paperdoll; both leave title
    // and war mode untouched.
    auto* doll = dynamic_cast<windows::CPaperdollGump*>(app_.gumps().OpenGump(mobile.serial, windows::kPaperdollGumpId));
    if (!doll) return;
    doll->setTitle(title);
    doll->setWarMode(war);
}

world::WindowId ClientWorld::openStackWindow(world::CItem& item) {
    ui::CGump* g = app_.gumps().OpenGump(item.serial, windows::kStackGumpId);
    return g ? g->id() : world::kNoWindow;
}

void ClientWorld::warModeChanged(bool war) {
    const world::CPlayer& p = world_->player();
    // Only open paperdolls of the player change; closed ones and others' dolls are skipped.
    for (ui::CGump* g : app_.gumps().topLevel())
        if (auto* doll = dynamic_cast<windows::CPaperdollGump*>(g); doll && !g->closed() && g->owner == p.serial)
            doll->setWarMode(war);
}

void ClientWorld::bringToFront(world::WindowId w) { app_.gumps().BringToFront(app_.gumps().find(w)); }

// Windows showing an object close with it.
void ClientWorld::objectDestroyed(world::CItem& item) {
    app_.gumps().ownerDeleted(item.serial);
}

// ---------------------------------------------------------------------------
// Texts over heads

void ClientWorld::createTexts() {
    texts_ = std::make_unique<WorldTexts>(app_.gumps(), *world_, *view_);
    texts_->inputLine()->setFrameCounter(state_.settings.frameCounter);
    speech_ = std::make_unique<SpeechWiring>(app_, state_, *this);
    speech_->lineChanged();
    app_.addInputTaker(speech_.get());
    macros_ = std::make_unique<MacroWiring>(app_, state_, *this);
    app_.addFirstInputTaker(macros_.get());
}

void ClientWorld::systemText(const std::string& text, Hue hue, uint16_t font) {
    app_.showSystemText(text, hue, font);
}

void ClientWorld::speech(world::CItem& speaker, const std::string& text, Hue hue, uint16_t font, int journalKind,
                         const std::string& name, bool replace) {
    ui::CBarkTexts& barks = texts_->barks();
    if (replace) barks.destroyOf(speaker.serial);
    // Kinds outside 1 to 3 are pinned to the nearest end: 0 becomes 1, 7 becomes 3.
    barks.setJournalKind(ui::JournalKind(std::clamp(journalKind, 1, 3)), name);
    barks.show(speaker.serial, text, hue, font);
}

void ClientWorld::showLabel(world::CWorldObject& obj, const std::string& text, Hue hue, uint16_t font,
                            const std::string& journalPrefix) {
    ui::CBarkTexts& barks = texts_->barks();
    // An empty prefix shows a plain text; any prefix shows a label.
    barks.setJournalKind(journalPrefix.empty() ? ui::JournalKind::Plain : ui::JournalKind::Label);
    // Scenery has no serial: its label stands at the press that asked for it.
    Serial speaker = obj.isItem() ? static_cast<world::CItem&>(obj).serial : WorldTexts::kPressPoint;
    ui::CBarkGump* label = barks.show(speaker, text, hue, font);
    // Only compared, never followed: the object may be gone when asked.
    labelObject_ = &obj;
    labelText_ = label ? label->id() : ui::kNoGump;
}

bool ClientWorld::labelShown(const world::CWorldObject& obj) {
    // True only for the same object while its label window still exists; either condition alone is
    // not enough.
    return &obj == labelObject_ && app_.gumps().find(labelText_) != nullptr;
}

void ClientWorld::overheadText(world::CMobile& mobile, const std::string& text, Hue hue, uint16_t font) {
    texts_->barks().show(mobile.serial, text, hue, font);
}

bool ClientWorld::screenSpeech(Serial, const std::string&, std::string& text) {
    // Filters the text in place and never drops it.
    speech_->filter(text);
    return true;
}

bool ClientWorld::speakerIgnored(Serial speaker) { return speech_->ignored(speaker); }

void ClientWorld::clearLastSpeaker() { texts_->barks().setJournalKind(ui::JournalKind::Plain); }

void ClientWorld::destroyOverheadWindows() { texts_->barks().destroyAll(); }

// ---------------------------------------------------------------------------
// The mouse in the world

void ClientWorld::createMapWindow() {
    // Made before the map window, because links() dereferences the picker.
    picker_ = std::make_unique<windows::ViewPicker>(*view_);
    // The first window: every window opened later goes in front of it.
    app_.gumps().create<windows::CMapGump>(nullptr, links());
}

void ClientWorld::targetRequest(uint8_t kind, uint32_t cursorId) { target_.serverRequest(kind, cursorId, *this); }

void ClientWorld::multiPlacement(const world::MultiPlacement& m) { target_.serverRequest(m.type, m.cursorId, *this); }

void ClientWorld::startScrollTarget(int kind, Serial serial) { target_.scrollRequest(kind, serial, *this); }

world::WindowId ClientWorld::createDragWindow(Graphic graphic, Hue hue, uint16_t amount) {
    // The drag window gets the static tile flags of the dragged graphic.
    uint32_t flags = world::staticTileOf(tiles_, graphic).flags;
    windows::CDragGump* w = windows::openDragWindow(app_.gumps(), links(), graphic, hue, amount, flags);
    return w ? w->id() : world::kNoWindow;
}

void ClientWorld::statusChanged(const world::StatusRecord& record) {
    // Only renames a bar that is already open; no bar is opened here.
    if (windows::CStatusBarGump* bar = windows::findStatusBar(app_.gumps(), record.serial)) bar->setName(record.name);
}

}  // namespace ks
