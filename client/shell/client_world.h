#pragma once
// The world store as the shell wires it: the store, its message handlers, and
// the shell's side of the world host (title, in-world flag, boxes, system text,
// the end of the login).

#include <functional>
#include <memory>

#include <random>

#include "move/walkability.h"
#include "move/walker.h"
#include "data/anim.h"
#include "data/art.h"
#include "net/dispatcher.h"
#include "platform/events.h"
#include "data/lights.h"
#include "render/death_fade.h"
#include "render/grey_table.h"
#include "render/lighting.h"
#include "render/world_view.h"
#include "shell/effect_wiring.h"
#include "shell/walker_poses.h"
#include "shell/world_texts.h"
#include "windows/message_handlers.h"
#include "windows/target_mode.h"
#include "windows/weather.h"
#include "windows/world_links.h"
#include "world/data_sources.h"
#include "world/handlers.h"
#include "world/host.h"
#include "world/terrain.h"
#include "world/world.h"

namespace ks {

class ClientApp;
class CGameState;
class CLogin;
class GameData;
class SpeechWiring;
class MacroWiring;

// Also the walking side: the walker's host, and the taker of the walking keys.
class ClientWorld final : public world::WorldHost, public world::MessageSink, public move::WalkerHost {
public:
    ClientWorld(ClientApp& app, CGameState& state, GameData& data);
    ~ClientWorld() override;

    // Hands every world message to its handler.
    void registerHandlers(CDispatcher& dispatcher);
    // The login sequence that the world entry completes.
    void setLogin(CLogin* login) { login_ = login; }

    world::CWorld& world() { return *world_; }
    world::CMapView& terrain() { return *terrain_; }
    world::CMapDataSource& mapSource() { return map_; }
    // Told the area the server serves (0x1B, 0x76): the data version exchange.
    std::function<void(const uint16_t bounds[4])> mapBoundsGiven;
    world::CWorldHandlers& handlers() { return *handlers_; }
    move::CWalker& walker() { return *walker_; }
    render::WorldView& view() { return *view_; }
    // Texts over heads and the speech input line.
    WorldTexts& texts() { return *texts_; }
    // The speech line, the filters and the friend lists.
    SpeechWiring& speech() { return *speech_; }
    MacroWiring& macros() { return *macros_; }
    const WalkerPoses& poses() const { return *poses_; }

    // A key went down that nothing before the speech line took; true when it walked.
    bool onWalkKey(const plat::Event& e);

    // Asks the server for the opposite war state (Ctrl, the war macro); a
    // ghost first answers the death menu.
    void requestWarModeToggle();

    // MessageSink
    void send(const CMessage& message) override;

    // WorldHost (the shell's part)
    uint32_t ticks() override;
    void setTitle(const std::string& name) override;
    void setInWorld(bool inWorld) override;
    void messageBox(const std::string& title, const std::string& text) override;
    void disconnect() override;
    std::string closeLoginWindows() override;
    void deleteRelayConnection() override;
    void systemText(const std::string& text, Hue hue, uint16_t font) override;
    // --- texts over heads -------------------------------------------------------
    void speech(world::CItem& speaker, const std::string& text, Hue hue, uint16_t font, int journalKind,
                const std::string& name, bool replace) override;
    void showLabel(world::CWorldObject& obj, const std::string& text, Hue hue, uint16_t font,
                   const std::string& journalPrefix) override;
    bool labelShown(const world::CWorldObject& obj) override;
    void clearLastSpeaker() override;
    bool screenSpeech(Serial speaker, const std::string& name, std::string& text) override;
    bool speakerIgnored(Serial speaker) override;
    void destroyOverheadWindows() override;
    void resetWalker() override { walker_->reset(); }
    void followedMobileUpdated(world::CMobile& mobile) override { walker_->followedMobileUpdated(mobile); }
    void serverFollowingChanged(bool on) override { walker_->setWaitForAck(on); }
    void playSound(const world::SoundRequest& s) override;  // with the sounds, in sound_wiring.cpp
    void playMusic(uint16_t piece) override;                // the same
    void weather(uint8_t type, uint8_t amount) override { weather_->setWeather(type, amount); }
    windows::CWeather& weatherOverlay() { return *weather_; }
    // The terrain around the player: loaded where the map is recentred
    // (entry, teleport), reloaded from scratch when the map cache is cleared.
    void recentreMap(uint16_t x, uint16_t y, int8_t z, uint16_t region) override;
    void clearMapCache() override;
    void setMapBounds(const uint16_t bounds[4]) override {
        if (mapBoundsGiven) mapBoundsGiven(bounds);
    }

    // WalkerHost
    bool connected() override;
    void pointer(int& x, int& y) override;
    int random() override { return static_cast<int>(random_() & 0x7FFFFFFF); }
    void overheadText(world::CMobile& mobile, const std::string& text, Hue hue, uint16_t font) override;
    void playCentredSound(uint16_t sound) override;  // in sound_wiring.cpp
    void refreshView() override;

    // --- the world view -------------------------------------------------------
    void addToDrawOrder(world::CWorldObject& obj) override { view_->placeInView(obj); }
    void removeFromDrawOrder(world::CWorldObject& obj) override { view_->removeFromView(obj); }
    void redraw(world::CWorldObject& obj) override { view_->redraw(obj); }
    void startWorldView() override;
    void landReloaded() override;
    void viewScrolled(int dx, int dy) override { followPlayer(); }
    void redrawAll() override { view_->redrawAll(); }
    // --- light and darkness -------------------------------------------------------
    void relight() override;
    void lightListChanged(world::CWorldObject& obj) override;
    render::Lighting& lighting() { return *lighting_; }
    const render::DeathFade& deathFade() const { return fade_; }
    void graphicEffect(const world::GraphicEffect& e) override { effects_->effects().startEffect(e); }
    bool playSequence(std::vector<world::SequenceStep>& steps, uint8_t repeat) override;
    windows::CEffects& effects() { return effects_->effects(); }

    // --- windows ------------------------------------------------------------
    world::WindowId openGump(world::CItem* owner, uint16_t id, bool asContainer) override;
    void closeWindow(world::WindowId w) override;
    void destroyWindow(world::WindowId w) override;
    void redrawWindow(world::WindowId w) override;
    void bringToFront(world::WindowId w) override;
    void objectDestroyed(world::CItem& item) override;
    void containerChildAdded(world::WindowId w, world::CItem& child) override { redrawWindow(w); }
    void containerChildRemoved(world::WindowId w, world::CItem& child) override { redrawWindow(w); }
    void refreshPaperdolls(world::CMobile& mobile) override;
    void openPaperdoll(world::CMobile& mobile, const std::string& title, bool war) override;
    world::WindowId openStackWindow(world::CItem& item) override;
    void warModeChanged(bool war) override;

    // --- the mouse in the world ------------------------------------------------
    windows::TargetMode& targetMode() { return target_; }
    // What the world view's windows reach.
    windows::WorldLinks links() { return {*world_, *walker_, *picker_, target_}; }
    void targetRequest(uint8_t kind, uint32_t cursorId) override;
    void multiPlacement(const world::MultiPlacement& m) override;
    void startScrollTarget(int kind, Serial serial) override;
    world::WindowId createDragWindow(Graphic graphic, Hue hue, uint16_t amount) override;
    void statusChanged(const world::StatusRecord& record) override;
    // Death starts the fade to black; the death menu opens at its end and
    // closes with the server's answer to a resurrection.
    void enterDeadState() override;
    void closeDeathMenu() override;

private:
    // The world view's input window, behind every other window.
    void createMapWindow();
    // Containers, paperdolls and the amount window open through the manager.
    void registerItemWindows();
    // The window and camera follow the player; the camera's change scrolls the picture.
    void followPlayer();
    // The world view's frame step: true when something was drawn.
    bool drawWorld();
    // One frame of the death fade instead of drawing the world.
    void deathFadeFrame();
    // "lightidx.kdt" and "light.kdt", found like the fonts.
    void loadLights(const CGameState& state);
    // The texts over heads and the empty speech input line, at start-up.
    void createTexts();
    static constexpr uint8_t kStatusQuery = 4;
    static constexpr const char* kGuideText = "KS Guide";
    static constexpr Hue kGuideHue = 946;
    static constexpr uint16_t kGuideFont = 3;
    // The game's web site, opened by a double click on the guide seal.
    static constexpr const char* kGameSite = "https://www.elvara.example/";
    static constexpr int kDeathTextX = 320, kDeathTextY = 240;
    static constexpr uint16_t kDeathTextFont = 3;

    ClientApp& app_;
    CGameState& state_;
    world::CTileDataSource tiles_;
    world::CMapDataSource map_;
    move::CAnimInfoSpeeds speeds_;
    std::unique_ptr<world::CWorld> world_;
    std::unique_ptr<world::CMapView> terrain_;
    std::unique_ptr<world::CWorldHandlers> handlers_;
    std::unique_ptr<move::CWalkability> walkability_;
    std::unique_ptr<move::CWalker> walker_;
    std::mt19937 random_;
    ArtReader art_;
    AnimReader anims_;
    GreyTable grey_;
    render::RenderData renderData_;
    std::unique_ptr<WalkerPoses> poses_;
    std::unique_ptr<render::WorldView> view_;
    LightImages lightImages_;
    std::unique_ptr<render::Lighting> lighting_;
    render::DeathFade fade_;
    std::unique_ptr<WorldTexts> texts_;  // closes its windows before the view and the world go
    std::unique_ptr<EffectWiring> effects_;  // ends its effects before the view and the world go
    std::unique_ptr<SpeechWiring> speech_;
    std::unique_ptr<MacroWiring> macros_;
    std::unique_ptr<windows::CWeather> weather_;  // its particles close before the window manager goes
    std::unique_ptr<windows::ViewPicker> picker_;
    windows::TargetMode target_;
    CLogin* login_ = nullptr;
    // What the sign, prompt, hue and question menu handlers reach.
    std::unique_ptr<windows::MessageWindowLinks> messageLinks_;
    // The object whose label text was shown last, and that text.
    const world::CWorldObject* labelObject_ = nullptr;
    ui::GumpId labelText_ = ui::kNoGump;
};

}  // namespace ks
