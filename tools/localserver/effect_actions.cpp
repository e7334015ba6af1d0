// Graphic effects and an effect sequence, sent on trigger words said in the
// game and from the test API (see the README's Effects).

#include <array>

#include "game_world.h"
#include "world_messages.h"
#include "worldbuilder/effect_ids.h"
#include "worldbuilder/sound_ids.h"

namespace ks::server {

namespace {

namespace fx = wb::effects;
namespace S = wb::sounds;

struct End {
    Serial serial = 0;  // 0: a place
    uint16_t x = 0, y = 0;
    int z = 0;
};

// Message 0x70: type, source and target serials, graphic, both places, p1 to p6.
std::vector<uint8_t> effectBytes(uint8_t type, const End& from, const End& to, uint16_t graphic,
                                 std::array<uint8_t, 6> params) {
    CMessage m(msg::GraphicEffect);
    m.putByte(type);
    m.putLong(from.serial);
    m.putLong(to.serial);
    m.putWord(graphic);
    m.putWord(from.x);
    m.putWord(from.y);
    m.putByte(uint8_t(from.z));
    m.putWord(to.x);
    m.putWord(to.y);
    m.putByte(uint8_t(to.z));
    for (uint8_t p : params) m.putByte(p);
    return bytesOf(m);
}

std::vector<uint8_t> bracketBytes(uint8_t mode) { return {msg::SequenceBracket, mode}; }

std::vector<uint8_t> soundAt(uint16_t sound, const End& at) {
    CMessage m(msg::PlaySound);
    m.putByte(1);
    m.putWord(sound);
    m.putWord(0);
    m.putWord(at.x);
    m.putWord(at.y);
    m.putWord(uint16_t(at.z));
    return bytesOf(m);
}

std::vector<uint8_t> bowBytes(Serial s) {
    CMessage a(msg::MobileAnimation);
    a.putLong(s);
    a.putWord(32);  // the bow
    a.putWord(7);
    a.putWord(1);
    a.putByte(0);
    a.putByte(0);
    a.putByte(1);
    return bytesOf(a);
}

}  // namespace

bool GameWorld::sendEffect(Player& p, const std::string& word) {
    End me{p.serial, p.x, p.y, p.z};
    End man;
    if (const Mobile* m = findMobile(man_)) man = {m->serial, m->x, m->y, m->z};
    // Places at a thrower's height, so missiles fly above the ground.
    auto at = [&](int dx, int dy, int dz) { return End{0, uint16_t(p.x + dx), uint16_t(p.y + dy), p.z + dz}; };
    std::vector<std::vector<uint8_t>> out;
    if (word == "fireball" && man.serial) {
        out.push_back(effectBytes(0, me, man, fx::kFireball, {2, 0, 0, 0, 0, 1}));
    } else if (word == "bolt") {
        out.push_back(effectBytes(0, me, at(6, 0, 10), fx::kBolt, {3, 0, 0, 0, 0, 1}));
    } else if (word == "lob") {
        out.push_back(effectBytes(0, at(-4, 2, 12), at(4, -2, 12), fx::kFireball, {1, 0, 0, 0, 0, 1}));
    } else if (word == "catch" && man.serial) {
        out.push_back(effectBytes(0, at(-5, -5, 12), man, fx::kBolt, {2, 0, 0, 0, 0, 1}));
    } else if (word == "explosion") {
        out.push_back(effectBytes(2, at(0, 2, 0), {}, fx::kExplosion, {10, 13, 0, 0, 0, 0}));
    } else if (word == "lightning" && man.serial) {
        out.push_back(effectBytes(1, man, {}, 0, {0, 0, 0, 0, 0, 0}));
    } else if (word == "glitter") {
        out.push_back(effectBytes(3, me, {}, fx::kGlitter, {9, 80, 0, 0, 0, 0}));
    } else if (word == "sequence" && man.serial) {
        // The man bows with a chime, throws a fireball at the speaker, and
        // a chime closes it; played twice.
        out.push_back(bracketBytes(0));
        out.push_back(soundAt(S::kChime, man));
        out.push_back(bowBytes(man.serial));
        out.push_back(effectBytes(0, man, me, fx::kFireball, {2, 0, 0, 0, 0, 1}));
        out.push_back(soundAt(S::kChime, me));
        out.push_back(bracketBytes(2));
    } else {
        return false;
    }
    for (const auto& bytes : out) sendNear(p.x, p.y, bytes);
    return true;
}

void GameWorld::playEffect(const std::string& word) {
    for (auto& [s, p] : players_)
        if (sendEffect(p, word)) break;
}

}  // namespace ks::server
