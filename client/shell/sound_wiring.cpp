/*
 * Connects the sound mixer, the music sequencer and the backend's audio device to the shell. The
 * constructor feeds the mixer and the sequencer into a single output and applies the volume and
 * on/off settings. It also installs the app's switch callbacks and world-update steps, and wraps
 * the existing movement step so that footsteps() runs right after it. The audio device pulls
 * samples from that output through its own callback. The destructor removes each hook it installed
 * and hands the original movement step back.
 */
#include "shell/sound_wiring.h"

#include "audio/sound_rules.h"
#include "data/sound.h"
#include "platform/debug.h"
#include "render/mobile_draw.h"
#include "shell/client_app.h"
#include "shell/client_world.h"
#include "shell/game_data.h"
#include "shell/game_state.h"

namespace ks {

// Or-ing the tick count with 1 keeps the seed odd, so it is never zero even if the clock reads
// zero.
SoundWiring::SoundWiring(plat::Backend& backend, ClientApp& app, CGameState& state, GameData& data)
    : backend_(backend), app_(app), state_(state), data_(data), sounds_(*this, mixer_), music_(*this, sequencer_),
      random_(backend.clock().ticks() | 1) {
    output_.addSource(mixer_);
    output_.addSource(sequencer_);
    music_.setVolume(state.settings.musicVol);
    music_.setEnabled(state.settings.music);
    app.musicSwitched = [this](bool on) { music_.setEnabled(on); };
    sounds_.setMasterVolume(state.settings.soundVol);
    sounds_.setEnabled(state.settings.sound);
    app.soundSwitched = [this](bool on) { sounds_.setEnabled(on); };
    WorldUpdateSteps& steps = app.worldSteps();
    steps.music = [this] { music_.tick(); };
    steps.sound = [this] { sounds_.tick(); };
    // Footsteps follow the frames the movement step just advanced.
    movement_ = std::move(steps.movement);
    // When no movement step was installed before, only the footsteps run.
    steps.movement = [this] {
        if (movement_) movement_();
        footsteps();
    };
    openOutput();
}

void SoundWiring::openOutput() {
    // A second call while a device is open does nothing, so this can be paired with closeOutput
    // around the intro.
    if (device_) return;
    device_ = backend_.openAudio([this](int16_t* out, size_t frames) { output_.pull(out, frames); });
    // A failed open is not treated as an error: every hook stays in place and nothing is heard.
    if (!device_) plat::debugOutput("no audio output: sound effects are silent");
}

SoundWiring::~SoundWiring() {
    // The device is closed first so its callback stops pulling from output_ before the hooks and
    // sources are torn down.
    device_.reset();
    app_.soundSwitched = nullptr;
    app_.musicSwitched = nullptr;
    app_.worldSteps().music = nullptr;
    app_.worldSteps().sound = nullptr;
    app_.worldSteps().movement = std::move(movement_);
}

void SoundWiring::playWindowSound(int sound) {
    // Numbers outside the sound range, negatives included, are dropped before the narrowing cast
    // to uint16_t.
    if (sound >= 0 && sound < int(kSoundCount)) sounds_.playCentred(uint16_t(sound));
}

uint32_t SoundWiring::ticks() { return backend_.clock().ticks(); }

bool SoundWiring::fetchSound(uint16_t id, std::vector<int16_t>& out) { return ks::fetchSound(data_.store, id, out); }

void SoundWiring::listener(int& x, int& y) {
    const world::CPlayer& p = app_.world().world().player();
    x = p.x, y = p.y;
}

void SoundWiring::playerText(const std::string& text) {
    app_.world().overheadText(app_.world().world().player(), text, 0, 3);
}

bool SoundWiring::playerExists() { return app_.worldIfAny() && state_.inWorld; }

bool SoundWiring::warMode() { return playerExists() && app_.world().world().player().warMode; }

std::string SoundWiring::musicPath(const char* file) { return state_.installPath(std::string("music/") + file); }

// A fresh frame map is built for the visible in-world mobiles on every call and swapped in, so
// serials that disappear drop out of the map. A step sounds only when a walking figure's frame
// differs from the frame it showed on the last update. For example, frame 3 followed by frame 3
// stays silent, while frame 3 followed by frame 4 asks footstepSound about frame 4.
void SoundWiring::footsteps() {
    ClientWorld* cw = app_.worldIfAny();
    if (!cw || !state_.inWorld) return;
    world::CWorld& w = cw->world();
    std::unordered_map<uint32_t, int> frames;
    w.mobileList().forEach([&](world::CWorldObject* o) {
        auto* m = static_cast<world::CMobile*>(o);
        // Figures skipped here keep no entry in the map, so their last frame is forgotten by the
        // next update.
        if (m->graphic < 400 || m->graphic > 999 || m->hidden() || m->location != world::Location::World) return;
        uint32_t body = render::animationBody(m->graphic);
        render::MobilePose pose = cw->poses().pose(*m);
        render::ActionChoice c = render::chooseAction(*m, body, pose, w.tiles());
        // The frame is recorded before the walking test, so a figure that stops and then walks on
        // from the same frame makes no sound for that frame.
        frames[m->serial] = c.frame;
        // Only a figure on its way steps: standing with a torch, fidgeting or
        // bowing shows the walking actions' numbers without walking.
        if (m->animation.active || pose.idle || !(pose.midStep || m->moving)) return;
        // A frame held still (a figure standing) plays nothing again.
        auto last = lastFrames_.find(m->serial);
        if (last != lastFrames_.end() && last->second == c.frame) return;
        int sound = audio::footstepSound(m->graphic, int(c.action), c.frame);
        // A negative result plays nothing. The footsteps setting is checked only here, so frames
        // are still tracked while footsteps are switched off.
        if (sound >= 0 && state_.footsteps) sounds_.playAt(uint16_t(sound), m->x, m->y, 1.0);
    });
    lastFrames_.swap(frames);
}

// The world's sounds (declared in client_world.h).

void ClientWorld::playSound(const world::SoundRequest& s) {
    // World sounds and music are dropped while the app has no sound wiring.
    if (SoundWiring* sound = app_.sound()) sound->sounds().serverSound(s.mode, s.sound, s.x, s.y);
}

void ClientWorld::playMusic(uint16_t piece) {
    if (SoundWiring* sound = app_.sound()) sound->music().play(piece, true);
}

void ClientWorld::playCentredSound(uint16_t id) {
    if (SoundWiring* sound = app_.sound()) sound->sounds().playCentred(id);
}

}  // namespace ks
