/*
 * Keeps the client's copies of the friend and permit lists in step with the server's messages, and
 * builds the messages that ask for them or send them back. onLists dispatches on a kind byte. A
 * request only marks the lists pending; permits and friends replace their list from {name, serial}
 * records; the accepted kind sets friends' flags by position. onFriendOnline sets one friend's
 * online flag by index and also reports it as system text.
 */
#include "speech/friend_lists.h"

#include "net/builders.h"

namespace ks::speech {

namespace {

// One {name text, serial} record; false when the message ends inside it.
bool readNamed(ByteReader& m, std::string& name, Serial& serial) {
    // The name is read as text within what is left of the message, then a big-endian serial
    // follows; a failed read ends the caller's record loop.
    name = m.cString(m.remaining());
    serial = m.u32be();
    if (!m.ok()) return false;
    if (name.size() > CFriendLists::kMaxName) name.resize(CFriendLists::kMaxName);
    return true;
}

template <typename Record>
std::vector<FriendEntry> entriesOf(const std::vector<Record>& list) {
    std::vector<FriendEntry> out;
    for (const Record& r : list) out.push_back({r.name, r.serial});
    return out;
}

}  // namespace

void CFriendLists::onLists(ByteReader& m) {
    m.seek(0);
    m.skip(3);
    uint8_t kind = m.u8();
    size_t count = m.u8();
    if (!m.ok()) return;
    switch (kind) {
    case Request:
        pending_ = true;
        return;
    case Permits: {
        pending_ = false;
        permits_.clear();
        PermitRecord r;
        for (size_t i = 0; i < count && readNamed(m, r.name, r.serial); ++i)
            if (permits_.size() < kMaxEntries) permits_.push_back(r);
        break;
    }
    case Friends: {
        friends_.clear();
        FriendRecord r;
        for (size_t i = 0; i < count && readNamed(m, r.name, r.serial); ++i)
            if (friends_.size() < kMaxEntries) friends_.push_back(r);
        break;
    }
    case Accepted:
        for (size_t i = 0; i < count; ++i) {
            uint8_t accepted = m.u8();
            if (!m.ok()) break;
            // Flags go to friends by position; flags beyond the end of the list are read and
            // dropped.
            if (i < friends_.size()) friends_[i].accepted = accepted != 0;
        }
        break;
    default:
        return;
    }
    if (changed) changed();
}

void CFriendLists::onFriendOnline(ByteReader& m) {
    m.seek(0);
    m.skip(1);
    size_t index = m.u8();
    uint8_t online = m.u8();
    // An index outside the friend list is ignored, and no callback runs.
    if (!m.ok() || index >= friends_.size()) return;
    FriendRecord& f = friends_[index];
    f.online = online != 0;
    if (changed) changed();
    if (systemText) systemText(f.name + (f.online ? " is now online." : " is now offline."));
}

CMessage CFriendLists::requestMessage() { return buildFriendListsUpdate(Request, {}); }

CMessage CFriendLists::permitsMessage() const {
    // Only name and serial are sent; the online and accepted flags stay local.
    std::vector<FriendEntry> e = entriesOf(permits_);
    return buildFriendListsUpdate(Permits, e);
}

CMessage CFriendLists::friendsMessage() const {
    std::vector<FriendEntry> e = entriesOf(friends_);
    return buildFriendListsUpdate(Friends, e);
}

}  // namespace ks::speech
