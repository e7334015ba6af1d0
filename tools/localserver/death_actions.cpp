// A player's death and resurrection: saying "die" drops the player as a
// ghost beside a corpse holding its clothes; saying "resurrect", or the
// death menu's choice 1 (0x2C), brings it back dressed.

#include "common/bytes.h"
#include "game_world.h"
#include "net/message_ids.h"
#include "net/message_writer.h"
#include "world_messages.h"
#include "worldbuilder/sound_ids.h"

namespace ks::server {

namespace {

namespace T = wb::tiles;
namespace S = wb::sounds;

constexpr uint8_t kDead = 0, kResurrected = 1;
constexpr uint8_t kResurrectChoice = 1;
constexpr uint16_t kFallAction = 21, kFallFrames = 6;

// What stays on a ghost: the hair, the beard, the backpack and a mount.
bool staysOnGhost(uint8_t layer) {
    return layer == T::kLayerHair || layer == T::kLayerBeard || layer == T::kLayerBackpack ||
           layer == T::kLayerMount;
}

}  // namespace

void GameWorld::killPlayer(Player& p) {
    if (p.corpse != 0) return;
    if (p.held) {  // the client lets go of the drag; the item goes back
        putBack(*p.held);
        p.held.reset();
    }
    Mobile falling;
    falling.serial = p.serial;
    falling.x = p.x, falling.y = p.y;
    animate(falling, kFallAction, kFallFrames);
    CMessage fall(msg::PlaySound);
    fall.putByte(1);  // at a place
    fall.putWord(S::kDeath);
    fall.putWord(0);
    fall.putWord(p.x);
    fall.putWord(p.y);
    fall.putWord(uint16_t(int16_t(p.z)));
    sendNear(p.x, p.y, bytesOf(fall));

    Item& corpse = addItem(T::kCorpse, p.body, p.x, p.y, p.z, 0, p.hue);
    corpse.facing = p.facing;
    corpse.owner = p.session;
    p.corpse = corpse.serial;
    int at = 0;
    for (auto& [s, it] : items_)
        if (it.parent == p.serial && it.layer != 0 && !staysOnGhost(it.layer)) {
            it.parent = p.corpse;
            it.x = uint16_t(40 + 12 * at);
            it.y = uint16_t(60 + 6 * at);
            ++at;
        }
    for (const auto& [s, q] : players_)
        if (nearPlayer(q, p.x, p.y)) sendGround(s, items_.at(p.corpse));

    p.body = p.sex ? T::kBodyGhostFemale : T::kBodyGhostMale;
    p.war = false;
    sendPlayerUpdate(p);
    send_(p.session, {msg::DeathState, kDead});
    for (const auto& [s, q] : players_)
        if (s != p.session && nearPlayer(q, p.x, p.y)) sendPlayer(s, p);
}

void GameWorld::resurrectPlayer(Player& p) {
    if (p.corpse == 0) return;
    removeCorpse(p);
    p.body = p.sex ? T::kBodyFemale : T::kBodyMale;
    sendPlayerUpdate(p);
    send_(p.session, {msg::DeathState, kResurrected});
    for (const auto& [s, q] : players_)
        if (nearPlayer(q, p.x, p.y)) sendPlayer(s, p);
}

void GameWorld::removeCorpse(Player& p) {
    auto found = items_.find(p.corpse);
    p.corpse = 0;
    if (found == items_.end()) return;
    Item corpse = found->second;
    if (corpse.mirror) mirror_->destroy(corpse.mirror);
    items_.erase(found);
    sendNear(corpse.x, corpse.y, deleteBytes(corpse.serial));
    // The clothes go back on: whoever sees the player next is sent it dressed.
    for (auto& [s, it] : items_)
        if (it.parent == corpse.serial) it.parent = p.serial;
}

void GameWorld::handleDeathChoice(Player& p, uint8_t choice) {
    if (choice == kResurrectChoice) resurrectPlayer(p);
}

}  // namespace ks::server
