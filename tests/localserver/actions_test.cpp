// The game world's answers to a player's mouse actions, without sockets:
// look, use, pick-up, drop, equip, status, target.

#include <gtest/gtest.h>

#include <functional>

#include "common/bytes.h"
#include "game_world.h"
#include "net/builders.h"
#include "net/message_ids.h"
#include "net/message_table.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/world_layout.h"

namespace ks::server {
namespace {

namespace L = wb::layout;
namespace T = wb::tiles;

// One message the world sent, with the session it was addressed to.
struct Sent {
    int session;
    std::vector<uint8_t> bytes;
};

// Serials of the two players: Tam enters on session 1, Lia on session 2.
constexpr Serial kTam = 0x100, kLia = 0x101;
// Drop coordinates meaning no place was named.
constexpr uint16_t kNoPlace = 0xFFFF;
// The drop target serial meaning the ground rather than a container.
constexpr Serial kGround = 0xFFFFFFFF;

class Actions : public ::testing::Test {
public:  // the cases' arrangements reach in
    Actions() { fresh(); }

    // A new world with Tam at the start (and Lia beside it when asked).
    void fresh(bool withLia = false) {
        WorldTerrain flat;
        std::string error;
        EXPECT_TRUE(loadTerrain("", flat, error));
        // The send callback appends to sent, so every message any session receives is visible to
        // the test in send order.
        world = std::make_unique<GameWorld>(std::move(flat),
                                            [this](int s, const std::vector<uint8_t>& b) { sent.push_back({s, b}); });
        world->setWanderInterval(0);
        world->setShowInterval(0);
        world->enter(1, kTam, "Tam", 0);
        if (withLia) world->enter(2, kLia, "Lia", 1);
        // Clearing after entry drops the entry traffic, so tests see only the replies to their own
        // actions.
        sent.clear();
    }

    // Copies the message's bytes into the vector the world's handler takes.
    void send(int session, const CMessage& m) { world->handle(session, {m.bytes().begin(), m.bytes().end()}); }
    void send(const CMessage& m) { send(1, m); }

    // A ground item by graphic and amount.
    ItemView ground(Graphic g, uint16_t amount) const {
        for (const ItemView& i : world->items())
            if (i.parent == 0 && i.graphic == g && i.amount == amount) return i;
        ADD_FAILURE() << "no ground item " << g << " x" << amount;
        return {};
    }
    // Empty when the serial is gone from the world, as after a pick-up or a merge.
    std::optional<ItemView> item(Serial s) const {
        for (const ItemView& i : world->items())
            if (i.serial == s) return i;
        return std::nullopt;
    }
    // An item the player wears on a layer, or carries in its backpack by graphic.
    ItemView worn(Serial mobile, uint8_t layer) const {
        for (const ItemView& i : world->items())
            if (i.parent == mobile && i.layer == layer) return i;
        return {};
    }
    ItemView inside(Serial container, Graphic g) const {
        for (const ItemView& i : world->items())
            if (i.parent == container && i.graphic == g) return i;
        return {};
    }
    Serial mobile(size_t index) const { return world->mobiles().at(index).serial; }

    // The id byte of every message sent to one session, in send order.
    std::vector<uint8_t> idsFor(int session) const {
        std::vector<uint8_t> ids;
        for (const Sent& s : sent)
            if (s.session == session) ids.push_back(s.bytes[0]);
        return ids;
    }
    // The last message with one id sent to a session, or null when there was none.
    const std::vector<uint8_t>* lastOf(int session, uint8_t id) const {
        const std::vector<uint8_t>* found = nullptr;
        for (const Sent& s : sent)
            if (s.session == session && s.bytes[0] == id) found = &s.bytes;
        return found;
    }
    // The world's record of the most recent request; valid only after at least one request was
    // handled.
    const RequestRecord& last() const { return world->requests().back(); }

    std::vector<Sent> sent;
    std::unique_ptr<GameWorld> world;
};

// The serial a message starts with (after its length when it has one).
Serial serialOf(const std::vector<uint8_t>& b) {
    ByteReader r(b.data(), b.size());
    // bodyOffset gives where the body starts for this id, past the length word when the message
    // has one.
    r.skip(bodyOffset(b[0]));
    return r.u32be();
}

uint32_t cursorOf(const std::vector<uint8_t>& b) {
    // Skips the id and the cursor kind byte, then reads the cursor id.
    ByteReader r(b.data() + 2, b.size() - 2);
    return r.u32be();
}

struct Label {
    Serial serial = 0;
    uint8_t mode = 0;
    Hue hue = 0;
    uint16_t font = 0;
    std::string text;
};
// Label layout: id and 2-byte length, serial, an unchecked 2-byte field, mode, hue, font, a
// 30-byte name field, then text of at most 100 bytes.
Label labelOf(const std::vector<uint8_t>& b) {
    ByteReader r(b.data(), b.size());
    r.skip(3);
    Label l;
    l.serial = r.u32be();
    r.u16be();
    l.mode = r.u8();
    l.hue = r.u16be();
    l.font = r.u16be();
    r.fixedString(30);
    l.text = r.cString(100);
    return l;
}

TEST_F(Actions, TheStartHasThingsWithinReach) {
    // A few coins and an apple to pick up, a pile to drop them on, a mobile to click.
    ItemView coins = ground(T::kGold, 12), apple = ground(T::kApple, 1), pile = ground(T::kGold, 30);
    for (const ItemView& i : {coins, apple, pile}) {
        // Distance is the larger of the x and y differences, so 1 to 2 means an adjacent or
        // next-but-one cell in any direction.
        int d = std::max(std::abs(i.x - L::kStartX), std::abs(i.y - L::kStartY));
        EXPECT_GE(d, 1);
        EXPECT_LE(d, 2);
    }
    int nearest = 99;
    for (const MobileView& m : world->mobiles())
        nearest = std::min(nearest, std::max(std::abs(m.x - L::kStartX), std::abs(m.y - L::kStartY)));
    EXPECT_LE(nearest, 2);
}

// Each look is answered with one label speech message: mode 6, hue 946, font 3. Gold shows its
// amount, single items take an article, and a person shows its name.
TEST_F(Actions, ALookIsAnsweredWithTheNameAsALabel) {
    ItemView box = ground(T::kWoodenBox, 1);
    const struct {
        const char* what;
        Serial serial;
        std::string text;
    } cases[] = {
        {"a few coins", ground(T::kGold, 12).serial, "12 gold coins"},
        {"one apple", ground(T::kApple, 1).serial, "an apple"},
        {"a container", box.serial, "a wooden box"},
        {"something in it", inside(box.serial, T::kScroll).serial, "a scroll"},
        {"what a mobile wears", worn(mobile(0), T::kLayerShirt).serial, "a shirt"},
        {"a mobile", mobile(0), "Aldous"},
        {"an animal", mobile(2), "a dog"},
        {"the player itself", kTam, "Tam"},
    };
    for (const auto& c : cases) {
        sent.clear();
        send(buildLookAtObject(c.serial));
        ASSERT_EQ(idsFor(1), (std::vector<uint8_t>{msg::SpeechMessage})) << c.what;
        Label l = labelOf(sent[0].bytes);
        EXPECT_EQ(l.serial, c.serial) << c.what;
        EXPECT_EQ(l.mode, 6) << c.what;  // a label
        EXPECT_EQ(l.hue, 946) << c.what;
        EXPECT_EQ(l.font, 3) << c.what;
        EXPECT_EQ(l.text, c.text) << c.what;
        EXPECT_EQ(last().request, Request::Look);
        EXPECT_EQ(last().outcome, Outcome::Answered);
    }
    // Unknown, or out of sight: no answer.
    sent.clear();
    send(buildLookAtObject(0x4FFFFFFF));
    // Forty cells east of the start the box is out of sight, so looking at it is ignored.
    world->teleport(L::kStartX + 40, L::kStartY, 0);
    sent.clear();
    send(buildLookAtObject(box.serial));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(last().outcome, Outcome::Ignored);
}

TEST_F(Actions, UsingAPersonOpensItsPaperdoll) {
    const struct {
        Serial serial;
        std::string title;
    } people[] = {{kTam, "Tam"}, {mobile(0), "Aldous"}};
    for (const auto& c : people) {
        sent.clear();
        send(buildUseObject(c.serial));
        ASSERT_EQ(idsFor(1), (std::vector<uint8_t>{msg::Paperdoll})) << c.title;
        // The paperdoll is 66 bytes: id, serial, a 60-byte title and a status byte.
        ASSERT_EQ(sent[0].bytes.size(), 66u);
        ByteReader r(sent[0].bytes.data() + 1, 65);
        EXPECT_EQ(r.u32be(), c.serial);
        EXPECT_EQ(r.fixedString(60), c.title);
        EXPECT_EQ(r.u8(), 0);  // at peace
        EXPECT_EQ(last().outcome, Outcome::Answered);
    }
    // An animal, or an item that is no container: nothing.
    sent.clear();
    // An animal has no paperdoll, and an apple is neither a person nor a container, so neither use
    // is answered.
    send(buildUseObject(mobile(2)));
    send(buildUseObject(ground(T::kApple, 1).serial));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(last().outcome, Outcome::Ignored);
}

// Each case rebuilds the world, arranges it, and names the serial to lift. A held item leaves the
// world's item list and produces no message to the player who lifted it.
TEST_F(Actions, APickUpIsHeldOrRefusedWithItsReason) {
    struct Case {
        const char* what;
        std::function<Serial(Actions&)> arrange;  // returns the serial to pick up
        uint16_t amount;
        std::optional<Refusal> refusal;           // none: held
    };
    const Case cases[] = {
        {"a few coins two cells away", [](Actions& t) { return t.ground(T::kGold, 12).serial; }, 0, {}},
        {"an apple one cell away", [](Actions& t) { return t.ground(T::kApple, 1).serial; }, 1, {}},
        {"a shirt the player wears", [](Actions& t) { return t.worn(kTam, T::kLayerShirt).serial; }, 1, {}},
        {"gold from the backpack",
         [](Actions& t) { return t.inside(t.worn(kTam, T::kLayerBackpack).serial, T::kGold).serial; }, 0, {}},
        {"three cells away",
         [](Actions& t) {
             // Moving one cell west puts the coins three cells away, past the two-cell reach for
             // lifting.
             t.world->teleport(L::kStartX - 1, L::kStartY, 0);
             return t.ground(T::kGold, 12).serial;
         },
         0, Refusal::TooFar},
        {"the big pile by the box", [](Actions& t) { return t.ground(T::kGold, 250).serial; }, 0, Refusal::TooFar},
        {"a mobile", [](Actions& t) { return t.mobile(0); }, 1, Refusal::CannotLift},
        {"the player's own hair", [](Actions& t) { return t.worn(kTam, T::kLayerHair).serial; }, 1,
         Refusal::CannotLift},
        {"the player's backpack", [](Actions& t) { return t.worn(kTam, T::kLayerBackpack).serial; }, 1,
         Refusal::CannotLift},
        {"an unknown serial", [](Actions&) { return Serial(0x4FFFFFFF); }, 1, Refusal::CannotLift},
        {"what a mobile wears",
         [](Actions& t) {
             // Standing beside mobile 8 puts its cloak within reach, so the refusal is about
             // ownership, not distance.
             MobileView warrior = t.world->mobiles().at(8);
             t.world->teleport(uint16_t(warrior.x + 1), warrior.y, 0);
             return t.worn(warrior.serial, T::kLayerCloak).serial;
         },
         1, Refusal::BelongsToAnother},
        {"in someone else's hand",
         [](Actions& t) {
             // Re-entering with Lia lets session 2 lift the apple first, so Tam's attempt meets an
             // item already in a hand.
             t.fresh(true);
             Serial apple = t.ground(T::kApple, 1).serial;
             t.send(2, buildPickUpItem(apple, 1));
             t.sent.clear();
             return apple;
         },
         1, Refusal::AlreadyHeld},
        {"while holding something",
         [](Actions& t) {
             t.send(buildPickUpItem(t.ground(T::kApple, 1).serial, 1));
             t.sent.clear();
             return t.ground(T::kGold, 12).serial;
         },
         0, Refusal::HandsFull},
    };
    for (const Case& c : cases) {
        // fresh() undoes the previous case's teleports and held items before the next arrangement.
        fresh();
        Serial serial = c.arrange(*this);
        std::optional<ItemView> before = item(serial);
        sent.clear();
        send(buildPickUpItem(serial, c.amount));
        EXPECT_EQ(last().request, Request::PickUp) << c.what;
        EXPECT_EQ(last().serial, serial) << c.what;
        if (c.refusal) {
            EXPECT_EQ(last().outcome, Outcome::Refused) << c.what;
            EXPECT_EQ(last().reason, *c.refusal) << c.what;
            ASSERT_EQ(idsFor(1), (std::vector<uint8_t>{msg::PickUpRefused})) << c.what;
            // A refusal is two bytes: the id and the reason's numeric value.
            EXPECT_EQ(sent.back().bytes, (std::vector<uint8_t>{msg::PickUpRefused, uint8_t(*c.refusal)})) << c.what;
            if (before) {
                EXPECT_EQ(item(serial)->amount, before->amount) << c.what;  // still where it was
            }
            EXPECT_NE(world->player(1)->held, serial) << c.what;
        } else {
            EXPECT_EQ(last().outcome, Outcome::Held) << c.what;
            EXPECT_TRUE(idsFor(1).empty()) << c.what;  // the client keeps it
            EXPECT_FALSE(item(serial)) << c.what;
            EXPECT_EQ(world->player(1)->held, serial) << c.what;
        }
    }
}

TEST_F(Actions, APickedUpItemLeavesTheGroundForOthersAndPartOfAPileStays) {
    fresh(true);
    ItemView coins = ground(T::kGold, 12);
    // Lifting 5 of 12 splits the pile: the 5 keep the original serial, and the 7 left behind get a
    // new serial at the same cell.
    send(buildPickUpItem(coins.serial, 5));
    ASSERT_EQ(last().outcome, Outcome::Held);
    // Lia sees the coins go and the seven left lying there; Tam sees only the seven.
    ASSERT_EQ(idsFor(2), (std::vector<uint8_t>{msg::DeleteObject, msg::ObjectUpdate}));
    EXPECT_EQ(idsFor(1), (std::vector<uint8_t>{msg::ObjectUpdate}));
    EXPECT_EQ(serialOf(*lastOf(2, msg::DeleteObject)), coins.serial);
    ItemView rest = ground(T::kGold, 7);
    EXPECT_EQ(rest.x, coins.x);
    EXPECT_EQ(rest.y, coins.y);
    EXPECT_NE(rest.serial, coins.serial);
    EXPECT_EQ(serialOf(*lastOf(1, msg::ObjectUpdate)), rest.serial);

    // Refused, the five go back beside the seven, for Lia too; Tam's client puts them back itself.
    sent.clear();
    // Nine cells east is beyond reach, so the drop is refused; the returned 5 stay a separate item
    // rather than rejoining the 7.
    send(buildDropItem(coins.serial, uint16_t(L::kStartX + 9), L::kStartY, 0, kGround));
    EXPECT_EQ(last().outcome, Outcome::Refused);
    EXPECT_EQ(idsFor(1), (std::vector<uint8_t>{msg::PickUpRefused}));
    EXPECT_EQ(idsFor(2), (std::vector<uint8_t>{msg::ObjectUpdate}));
    EXPECT_EQ(item(coins.serial)->amount, 5);
    EXPECT_EQ(world->player(1)->held, 0u);

    // Leaving with an item in hand puts it back where it was.
    send(buildPickUpItem(coins.serial, 0));
    sent.clear();
    world->leave(1);
    EXPECT_EQ(idsFor(2), (std::vector<uint8_t>{msg::DeleteObject, msg::ObjectUpdate}));
    ASSERT_TRUE(item(coins.serial));
    EXPECT_EQ(item(coins.serial)->x, coins.x);
}

// Every case first lifts all 12 coins, then drops them one way. told is the placement message the
// dropper gets before DropAccepted; a refusal sends PickUpRefused instead and returns the coins to
// their cell.
TEST_F(Actions, ADropIsPlacedOrRefusedAndRefusedItemsGoBack) {
    const uint16_t sx = L::kStartX, sy = L::kStartY;
    struct Case {
        const char* what;
        std::function<CMessage(Actions&, Serial coins)> drop;
        std::optional<Refusal> refusal;
        Outcome outcome;
        uint8_t told;  // the message the dropper is told the item's new place with
    };
    const Case cases[] = {
        {"on the ground within reach", [&](Actions&, Serial s) { return buildDropItem(s, sx + 3, sy, 0, kGround); },
         {}, Outcome::OnGround, msg::ObjectUpdate},
        {"on the ground, no place named",
         [&](Actions&, Serial s) { return buildDropItem(s, kNoPlace, kNoPlace, 0, kGround); }, {}, Outcome::OnGround,
         msg::ObjectUpdate},
        {"onto the player", [&](Actions&, Serial s) { return buildDropItem(s, kNoPlace, kNoPlace, 0, kTam); }, {},
         Outcome::IntoContainer, msg::AddToContainer},
        {"into the backpack at a place",
         [&](Actions& t, Serial s) { return buildDropItem(s, 30, 40, 0, t.worn(kTam, T::kLayerBackpack).serial); },
         {}, Outcome::IntoContainer, msg::AddToContainer},
        {"into a box within reach",
         [&](Actions& t, Serial s) {
             // The box lies far from the start; standing one cell from the item spot brings it
             // within reach, which the far-away case lacks.
             t.world->teleport(L::kItemSpotX, L::kItemSpotY + 1, 0);
             return buildDropItem(s, 50, 60, 0, t.ground(T::kWoodenBox, 1).serial);
         },
         {}, Outcome::IntoContainer, msg::AddToContainer},
        {"onto a pile of coins", [&](Actions& t, Serial s) { return buildDropItem(s, 0, 0, 0, t.ground(T::kGold, 30).serial); },
         {}, Outcome::Merged, msg::ObjectUpdate},
        {"onto the coins in the backpack",
         [&](Actions& t, Serial s) {
             return buildDropItem(s, 0, 0, 0, t.inside(t.worn(kTam, T::kLayerBackpack).serial, T::kGold).serial);
         },
         {}, Outcome::Merged, msg::AddToContainer},
        {"on the ground four cells away", [&](Actions&, Serial s) { return buildDropItem(s, sx + 4, sy, 0, kGround); },
         Refusal::TooFar, Outcome::Refused, 0},
        {"into a box far away",
         [&](Actions& t, Serial s) { return buildDropItem(s, 50, 60, 0, t.ground(T::kWoodenBox, 1).serial); },
         Refusal::TooFar, Outcome::Refused, 0},
        {"onto an apple", [&](Actions& t, Serial s) { return buildDropItem(s, 0, 0, 0, t.ground(T::kApple, 1).serial); },
         Refusal::CannotPlace, Outcome::Refused, 0},
        {"onto a mobile", [&](Actions& t, Serial s) { return buildDropItem(s, 0, 0, 0, t.mobile(8)); },
         Refusal::CannotPlace, Outcome::Refused, 0},
        {"a serial not in hand", [&](Actions&, Serial s) { return buildDropItem(s + 1, sx, sy, 0, kGround); },
         Refusal::CannotPlace, Outcome::Refused, 0},
    };
    for (const Case& c : cases) {
        fresh();
        ItemView coins = ground(T::kGold, 12);
        send(buildPickUpItem(coins.serial, 0));
        ASSERT_EQ(last().outcome, Outcome::Held) << c.what;
        CMessage drop = c.drop(*this, coins.serial);
        sent.clear();
        send(drop);
        EXPECT_EQ(last().request, Request::Drop) << c.what;
        EXPECT_EQ(last().outcome, c.outcome) << c.what;
        // Whatever the outcome, the hand is empty after a drop.
        EXPECT_EQ(world->player(1)->held, 0u) << c.what;
        if (c.refusal) {
            EXPECT_EQ(last().reason, *c.refusal) << c.what;
            EXPECT_EQ(idsFor(1), (std::vector<uint8_t>{msg::PickUpRefused})) << c.what;
            EXPECT_EQ(sent.back().bytes[1], uint8_t(*c.refusal)) << c.what;
            ASSERT_TRUE(item(coins.serial)) << c.what;  // back where it lay
            EXPECT_EQ(item(coins.serial)->x, coins.x) << c.what;
            EXPECT_EQ(item(coins.serial)->parent, 0u) << c.what;
        } else {
            EXPECT_EQ(idsFor(1), (std::vector<uint8_t>{c.told, msg::DropAccepted})) << c.what;
        }
    }
}

TEST_F(Actions, DroppedItemsLieWhereTheDropSays) {
    const uint16_t sx = L::kStartX, sy = L::kStartY;
    Serial pack = worn(kTam, T::kLayerBackpack).serial;
    ItemView coins = ground(T::kGold, 12);
    send(buildPickUpItem(coins.serial, 0));
    // Dropping reaches three cells though lifting reaches only two, so coins dropped at (−3, +2)
    // cannot be lifted from the start.
    send(buildDropItem(coins.serial, sx - 3, sy + 2, 0, kGround));
    EXPECT_EQ(item(coins.serial)->x, sx - 3);
    EXPECT_EQ(item(coins.serial)->y, sy + 2);
    EXPECT_EQ(item(coins.serial)->parent, 0u);

    send(buildPickUpItem(coins.serial, 0));  // three cells away now
    EXPECT_EQ(last().reason, Refusal::TooFar);
    // From x − 2 the coins are one cell away in x and two in y, back within reach.
    world->teleport(uint16_t(sx - 2), sy, 0);
    send(buildPickUpItem(coins.serial, 0));
    ASSERT_EQ(last().outcome, Outcome::Held);
    // Inside a container, the drop's x and y become the item's place there.
    send(buildDropItem(coins.serial, 30, 40, 0, pack));
    EXPECT_EQ(item(coins.serial)->parent, pack);
    EXPECT_EQ(item(coins.serial)->x, 30);
    EXPECT_EQ(item(coins.serial)->y, 40);

    // Merged: the pile grows, the dropped coins are gone.
    send(buildPickUpItem(coins.serial, 0));
    ItemView pile = ground(T::kGold, 30);
    send(buildDropItem(coins.serial, 0, 0, 0, pile.serial));
    EXPECT_FALSE(item(coins.serial));
    // The 0-amount pick-up took all 12 coins, so the pile of 30 becomes 42.
    EXPECT_EQ(item(pile.serial)->amount, 42);
}

// Each case lifts one item and asks to wear it; only the shirt on its own layer, on Tam, succeeds.
TEST_F(Actions, AnEquipIsWornOrRefused) {
    struct Case {
        const char* what;
        uint8_t layer;
        Serial mobile;
        bool shirt;  // the shirt in hand, else the coins
        bool worn;
    };
    const Case cases[] = {
        {"the shirt on its layer", T::kLayerShirt, kTam, true, true},
        {"the shirt on another layer", T::kLayerHat, kTam, true, false},
        {"the shirt on someone else", T::kLayerShirt, 0x1000, true, false},
        {"coins", T::kLayerShirt, kTam, false, false},
    };
    for (const Case& c : cases) {
        fresh(true);
        // The shirt is lifted off Tam's own body, so equipping it returns it to the layer it came
        // from.
        Serial serial = c.shirt ? worn(kTam, T::kLayerShirt).serial : ground(T::kGold, 12).serial;
        send(buildPickUpItem(serial, 1));
        ASSERT_EQ(last().outcome, Outcome::Held) << c.what;
        sent.clear();
        send(buildEquipRequest(serial, c.layer, c.mobile));
        EXPECT_EQ(last().request, Request::Equip) << c.what;
        if (c.worn) {
            EXPECT_EQ(last().outcome, Outcome::Worn) << c.what;
            // Tam gets the equip update and the drop acceptance; Lia, nearby, sees only the equip
            // update.
            EXPECT_EQ(idsFor(1), (std::vector<uint8_t>{msg::EquipItem, msg::DropAccepted})) << c.what;
            EXPECT_EQ(idsFor(2), (std::vector<uint8_t>{msg::EquipItem})) << c.what;
            const std::vector<uint8_t>& m = *lastOf(1, msg::EquipItem);
            // 15 bytes: id, serial, graphic, one unchecked byte, layer and the wearer's serial.
            ASSERT_EQ(m.size(), 15u);
            ByteReader r(m.data() + 1, 14);
            EXPECT_EQ(r.u32be(), serial);
            EXPECT_EQ(r.u16be(), T::kShirt);
            r.u8();
            EXPECT_EQ(r.u8(), T::kLayerShirt);
            EXPECT_EQ(r.u32be(), kTam);
            EXPECT_EQ(worn(kTam, T::kLayerShirt).serial, serial);
        } else {
            EXPECT_EQ(last().outcome, Outcome::Refused) << c.what;
            EXPECT_EQ(last().reason, Refusal::CannotPlace) << c.what;
            EXPECT_EQ(idsFor(1), (std::vector<uint8_t>{msg::PickUpRefused})) << c.what;
            ASSERT_TRUE(item(serial)) << c.what;  // back where it was
        }
    }
    // A layer already taken: the lantern in the hand, then the torch.
    fresh();
    // Near the item spot both the lantern and the torch are within reach.
    world->teleport(uint16_t(L::kItemSpotX + 3), uint16_t(L::kItemSpotY + 1), 0);
    Serial lantern = ground(T::kLantern, 1).serial, torch = ground(T::kTorch, 1).serial;
    send(buildPickUpItem(lantern, 1));
    send(buildEquipRequest(lantern, T::kLayerTwoHanded, kTam));
    EXPECT_EQ(last().outcome, Outcome::Worn);
    send(buildPickUpItem(torch, 1));
    send(buildEquipRequest(torch, T::kLayerTwoHanded, kTam));
    // The two-handed layer already holds the lantern, so the torch is refused and stays on the
    // ground.
    EXPECT_EQ(last().outcome, Outcome::Refused);
    EXPECT_EQ(item(torch)->parent, 0u);
}

TEST_F(Actions, AStatusPullIsAnsweredWithTheMobilesStatus) {
    // Query kind 4 asks for status; for the player itself the world sends its vitals before the
    // status.
    send(buildQueryRequest(4, kTam));
    EXPECT_EQ(idsFor(1), (std::vector<uint8_t>{msg::MobileVitals, msg::MobileStatus}));
    EXPECT_EQ(last().outcome, Outcome::Answered);
    sent.clear();
    send(buildQueryRequest(4, mobile(0)));
    ASSERT_EQ(idsFor(1), (std::vector<uint8_t>{msg::MobileStatus}));
    // Past the id and length: serial, 30-byte name, current and maximum hits, two bytes, and
    // nothing after.
    ByteReader r(sent[0].bytes.data() + 3, sent[0].bytes.size() - 3);
    EXPECT_EQ(r.u32be(), mobile(0));
    EXPECT_EQ(r.fixedString(30), "Aldous");
    EXPECT_EQ(r.u16be(), 50);  // hits, current
    EXPECT_EQ(r.u16be(), 50);  // and maximum
    EXPECT_EQ(r.u8(), 0);
    EXPECT_EQ(r.u8(), 0);  // no details
    EXPECT_EQ(r.remaining(), 0u);
    // Another kind of query, an unknown serial, a mobile out of sight: nothing.
    sent.clear();
    // Kind 5 is not a status pull, and the serial names no mobile; like the out-of-sight mobile
    // below, neither is answered.
    send(buildQueryRequest(5, kTam));
    send(buildQueryRequest(4, 0x0FFF));
    world->teleport(L::kStartX + 40, L::kStartY, 0);
    sent.clear();
    send(buildQueryRequest(4, mobile(0)));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(last().outcome, Outcome::Ignored);
}

TEST_F(Actions, TheServerAsksForATargetAndRecordsTheAnswer) {
    // The cursor is 18 bytes; its second byte is 1 here, the same kind the answer carries back,
    // and the next four bytes hold the cursor id.
    uint32_t id = world->requestTarget(1);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].bytes.size(), 18u);
    EXPECT_EQ(sent[0].bytes[0], msg::TargetCursor);
    EXPECT_EQ(sent[0].bytes[1], 1);
    EXPECT_EQ(cursorOf(sent[0].bytes), id);

    // The answer names kind 1, the issued cursor, no object and the ground point (1500, 1600, −5);
    // the matching cursor id marks it as asked.
    send(buildTargetResponse(1, id, 0, 1500, 1600, -5, 0));
    ASSERT_EQ(world->targetAnswers().size(), 1u);
    TargetAnswer a = world->targetAnswers()[0];
    EXPECT_EQ(a.session, 1);
    EXPECT_EQ(a.kind, 1);
    EXPECT_EQ(a.cursorId, id);
    EXPECT_EQ(a.x, 1500);
    EXPECT_EQ(a.y, 1600);
    EXPECT_EQ(a.z, -5);
    EXPECT_TRUE(a.asked);
    EXPECT_FALSE(a.cancelled);

    // Saying "target" asks the speaker for an object; the answer names one.
    sent.clear();
    send(buildSpeak(0, 0, 3, "target"));
    ASSERT_EQ(idsFor(1), (std::vector<uint8_t>{msg::SpeechMessage, msg::TargetCursor}));
    EXPECT_EQ(sent[1].bytes[1], 0);
    uint32_t spoken = cursorOf(sent[1].bytes);
    // The spoken request uses cursor byte 0 and a fresh id, distinct from the first cursor's.
    EXPECT_NE(spoken, id);
    send(buildTargetResponse(0, spoken, mobile(0), 10, 20, 0, T::kBodyMale));
    EXPECT_EQ(world->targetAnswers().back().serial, mobile(0));
    EXPECT_EQ(world->targetAnswers().back().graphic, T::kBodyMale);
    EXPECT_TRUE(world->targetAnswers().back().asked);
    sent.clear();
    send(buildSpeak(0, 0, 3, "target ground"));
    EXPECT_EQ(sent.back().bytes[0], msg::TargetCursor);
    // "target ground" asks with byte 1, like the first cursor.
    EXPECT_EQ(sent.back().bytes[1], 1);

    // A cancelled answer, and one nobody asked for, are recorded as such.
    send(buildTargetResponse(0, 0, 0, kNoPlace, kNoPlace, 0, 0));
    EXPECT_TRUE(world->targetAnswers().back().cancelled);
    EXPECT_FALSE(world->targetAnswers().back().asked);
}

// A trigger word is echoed as speech and then opens its window; openWindow sends the same window
// without the echo. Every window but the sign text starts with the speaker's serial.
TEST_F(Actions, TriggerWordsOpenWindowsAndTheirAnswersAreRecorded) {
    struct Case {
        const char* word;
        uint8_t id;
    };
    const Case cases[] = {{"sign", msg::SignText}, {"prompt", msg::TextEntryPrompt}, {"hue", msg::HuePicker},
                          {"menu", msg::QuestionMenu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        sent.clear();
        send(buildSpeak(0, 0, 3, c.word));
        ASSERT_EQ(idsFor(1), (std::vector<uint8_t>{msg::SpeechMessage, c.id}));
        if (c.id != msg::SignText) EXPECT_EQ(serialOf(sent[1].bytes), kTam);
        sent.clear();
        world->openWindow(c.word);
        EXPECT_EQ(idsFor(1), (std::vector<uint8_t>{c.id}));
    }
    sent.clear();
    send(buildSpeak(0, 0, 3, "menus"));
    // Only the exact word triggers: "menus" is just echoed.
    EXPECT_EQ(idsFor(1), (std::vector<uint8_t>{msg::SpeechMessage}));

    send(buildRenameMobile(kTam, "Fido"));
    send(buildHuePickerResponse(kTam, 0x42, 1001));
    // The menu answer's four values; the second and third are checked below.
    const uint16_t menu[4] = {7, 2, T::kHalberd, 0};
    send(buildQuestionMenuResponse(kTam, menu));
    const std::vector<WindowAnswer>& a = world->windowAnswers();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].id, msg::RenameMobile);
    EXPECT_EQ(a[0].text, "Fido");
    EXPECT_EQ(a[1].id, msg::HuePickerResponse);
    EXPECT_EQ(a[1].values[0], 0x42);
    EXPECT_EQ(a[1].values[1], 1001);
    EXPECT_EQ(a[2].id, msg::QuestionMenuResponse);
    EXPECT_EQ(a[2].serial, kTam);
    EXPECT_EQ(a[2].values[1], 2);
    EXPECT_EQ(a[2].values[2], T::kHalberd);
    // A cut answer is not recorded.
    world->handle(1, {msg::HuePickerResponse, 0, 0});
    EXPECT_EQ(world->windowAnswers().size(), 3u);
}

// Each effect word is echoed and followed by one graphic effect. "sequence" sends a bracketed run
// of sound, animation, effect and sound; playEffect sends the same run without the echo.
TEST_F(Actions, TriggerWordsSendEffectsAndASequence) {
    const uint8_t fx = msg::GraphicEffect;
    struct Case {
        const char* word;
        std::vector<uint8_t> ids;
    };
    const Case cases[] = {
        {"fireball", {msg::SpeechMessage, fx}},   {"bolt", {msg::SpeechMessage, fx}},
        {"lob", {msg::SpeechMessage, fx}},        {"catch", {msg::SpeechMessage, fx}},
        {"explosion", {msg::SpeechMessage, fx}},  {"lightning", {msg::SpeechMessage, fx}},
        {"glitter", {msg::SpeechMessage, fx}},
        {"sequence", {msg::SpeechMessage, msg::SequenceBracket, msg::PlaySound, msg::MobileAnimation, fx,
                      msg::PlaySound, msg::SequenceBracket}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        sent.clear();
        send(buildSpeak(0, 0, 3, c.word));
        EXPECT_EQ(idsFor(1), c.ids);
        sent.clear();
        world->playEffect(c.word);
        EXPECT_EQ(idsFor(1), std::vector<uint8_t>(c.ids.begin() + 1, c.ids.end()));
    }
    sent.clear();
    send(buildSpeak(0, 0, 3, "sequence"));
    ASSERT_EQ(sent.size(), 7u);
    // The opening bracket carries 0 and the closing one 2.
    EXPECT_EQ(sent[1].bytes, (std::vector<uint8_t>{msg::SequenceBracket, 0}));
    EXPECT_EQ(sent[6].bytes, (std::vector<uint8_t>{msg::SequenceBracket, 2}));  // played twice
}

}  // namespace
// A weather message is id, kind and two counts; "weather 4 9" gives its single count for both.
TEST_F(Actions, WeatherWordsSendTheWeather) {
    const struct {
        const char* word;
        std::vector<uint8_t> bytes;
    } cases[] = {{"rain", {msg::Weather, 1, 60, 60}},
                 {"snow", {msg::Weather, 2, 40, 40}},
                 {"clear", {msg::Weather, 0, 0, 0}},
                 {"weather 4 9", {msg::Weather, 4, 9, 9}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        sent.clear();
        send(buildSpeak(0, 0, 3, c.word));
        ASSERT_EQ(idsFor(1), (std::vector<uint8_t>{msg::SpeechMessage, msg::Weather}));
        EXPECT_EQ(*lastOf(1, msg::Weather), c.bytes);
    }
    // 300 does not fit the weather message's kind byte, "weather 2" lacks its count, and "rainy"
    // is not an exact word, so each is only echoed.
    for (const char* word : {"weather 300 1", "weather 2", "rainy"}) {
        sent.clear();
        send(buildSpeak(0, 0, 3, word));
        EXPECT_EQ(idsFor(1), (std::vector<uint8_t>{msg::SpeechMessage})) << word;
    }
}

}  // namespace ks::server
