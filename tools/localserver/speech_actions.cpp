// The game world's answers to speech: the man in the square answers a
// greeting, a crier answers "news", text commands and calls for help, and
// the friend and permit lists of each account with the news of friends
// coming and going.

#include <algorithm>
#include <cctype>
#include <string>

#include "common/bytes.h"
#include "game_world.h"
#include "net/message_ids.h"
#include "net/message_writer.h"
#include "world_messages.h"

namespace ks::server {

namespace {

// The speaker serial for system lines, sent with body 0 and an empty name.
constexpr Serial kNobody = 0xFFFFFFFF;
constexpr Hue kAnswerHue = 0x0035;
constexpr uint16_t kAnswerFont = 3;
constexpr uint8_t kSay = 0, kSystem = 1, kEmote = 2;
constexpr uint8_t kActionCommand = 0xC7;
// Stored lists keep at most 20 entries, each name at most 29 characters.
constexpr size_t kMaxListEntries = 20;
constexpr size_t kMaxListName = 29;

std::string lowered(std::string s) {
    // The cast to uint8_t keeps std::tolower from receiving a negative char.
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

}  // namespace

// One SpeechMessage: speaker serial, body, mode, the fixed answer hue and font, the name in a
// 30-character field, then the zero-terminated text.
void GameWorld::sendSpeech(int session, Serial serial, Graphic body, uint8_t mode, const std::string& name,
                           const std::string& text) {
    CMessage m(msg::SpeechMessage);
    m.putLong(serial);
    m.putWord(body);
    m.putByte(mode);
    m.putWord(kAnswerHue);
    m.putWord(kAnswerFont);
    m.putText(name, 30);
    m.putTextZ(text);
    send_(session, bytesOf(m));
}

void GameWorld::answerSpeech(Player& p, const std::string& text) {
    // Matching ignores case; "hello" may appear anywhere in the text, but "news" must be the whole
    // text.
    std::string said = lowered(text);
    if (said.find("hello") != std::string::npos) {
        Mobile* man = findMobile(man_);
        // The man answers only a greeter near him, and every player near the man hears the answer.
        if (man && nearPlayer(p, man->x, man->y))
            for (const auto& [s, q] : players_)
                if (nearPlayer(q, man->x, man->y))
                    sendSpeech(s, man->serial, man->body, kSay, man->name, "Well met, " + p.name + ".");
    }
    if (said == "news") sendSpeech(p.session, kNobody, 0, kSystem, "", "The crier has no news today.");
}

void GameWorld::handleTextCommand(Player& p, uint8_t type, const std::string& text) {
    // Every text command is recorded whatever its type; only action commands are also shown. For
    // example, "bows" is shown as "*bows*".
    speechRequests_.push_back({p.session, msg::TextCommand, type, 0, 0, text});
    // An action is shown to everyone near as an emote of the player.
    if (type != kActionCommand) return;
    for (const auto& [s, q] : players_)
        if (nearPlayer(q, p.x, p.y)) sendSpeech(s, p.serial, p.body, kEmote, p.name, "*" + text + "*");
}

void GameWorld::handleHelp(Player& p) {
    // The call is recorded, and only the caller gets the acknowledgement.
    speechRequests_.push_back({p.session, msg::HelpRequest, 0, 0, 0, {}});
    sendSpeech(p.session, kNobody, 0, kSystem, "", "A helper has been told of your call.");
}

void GameWorld::handleLists(Player& p, ByteReader& r) {
    uint8_t kind = r.u8();
    if (!r.ok()) return;
    // Kind 0 asks for the lists and is answered by sendLists; kinds 1 and 2 replace the permit and
    // friend lists; any other kind is ignored.
    if (kind == 0) {
        speechRequests_.push_back({p.session, msg::FriendListsUpdate, kind, 0, 0, {}});
        sendLists(p);
        return;
    }
    if (kind != 1 && kind != 2) return;
    size_t count = r.u8();
    std::vector<std::pair<std::string, Serial>> list;
    std::string names;
    for (size_t i = 0; i < count; ++i) {
        // Each entry is a zero-terminated name followed by a big-endian 32-bit serial. A truncated
        // entry ends the loop, and the entries read before it are kept.
        std::string name = r.cString(r.remaining());
        Serial serial = r.u32be();
        if (!r.ok()) break;
        // Entries past the cap are still read from the stream but dropped. Kept names are joined
        // with commas for the record, for example "Ann,Bob".
        if (list.size() == kMaxListEntries) continue;
        name.resize(std::min(name.size(), kMaxListName));
        names += (names.empty() ? "" : ",") + name;
        list.emplace_back(name, serial);
    }
    speechRequests_.push_back({p.session, msg::FriendListsUpdate, kind, 0, 0, names});
    // lists_ is keyed by account, and operator[] creates empty lists for a new account. The chosen
    // list is replaced whole, not merged.
    NotifyLists& lists = lists_[p.account];
    (kind == 1 ? lists.permits : lists.friends) = std::move(list);
}

void GameWorld::sendLists(const Player& p) {
    const NotifyLists& lists = lists_[p.account];
    // A fixed five-byte FriendLists message goes out before the two lists.
    send_(p.session, {msg::FriendLists, 0, 5, 0, 0});
    // Kind 1 carries the permits and kind 2 the friends; each entry is its name zero-terminated,
    // then its serial.
    for (uint8_t kind : {uint8_t(1), uint8_t(2)}) {
        const auto& list = kind == 1 ? lists.permits : lists.friends;
        CMessage m(msg::FriendLists);
        m.putByte(kind);
        m.putByte(uint8_t(list.size()));
        for (const auto& [name, serial] : list) {
            m.putTextZ(name);
            m.putLong(serial);
        }
        send_(p.session, bytesOf(m));
    }
    // A friend has accepted when its own permit list names this player.
    CMessage accepted(msg::FriendLists);
    // Kind 3 sends one flag per friend, in friend-list order.
    accepted.putByte(3);
    accepted.putByte(uint8_t(lists.friends.size()));
    for (const auto& [name, serial] : lists.friends) {
        bool yes = false;
        // Friends are matched by name among online players only, so a friend who is offline gets
        // 0.
        for (const auto& [s, q] : players_)
            if (q.name == name)
                for (const auto& permit : lists_[q.account].permits) yes = yes || permit.first == p.name;
        accepted.putByte(yes ? 1 : 0);
    }
    send_(p.session, bytesOf(accepted));
}

void GameWorld::tellFriends(const Player& p, bool online) {
    // Every other online player whose friend list names p is sent p's index in that list and 1 or
    // 0 for online or offline. The index fits a byte because stored lists hold at most 20 entries.
    for (const auto& [s, q] : players_) {
        if (s == p.session) continue;
        const auto& friends = lists_[q.account].friends;
        for (size_t i = 0; i < friends.size(); ++i)
            if (friends[i].first == p.name) send_(s, {msg::FriendOnline, uint8_t(i), uint8_t(online ? 1 : 0)});
    }
}

}  // namespace ks::server
