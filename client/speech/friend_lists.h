#pragma once
// The friend and permit lists the server keeps: friends are the players
// whose coming and going the player is told of, permits those allowed to be
// told of the player. Filled by message 0x69, changed by 0x6A.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/types.h"
#include "net/message_writer.h"

namespace ks::speech {

struct FriendRecord {
    std::string name;
    Serial serial = 0;
    bool online = false;
    bool accepted = false;
    bool operator==(const FriendRecord&) const = default;
};

struct PermitRecord {
    std::string name;
    Serial serial = 0;
    bool operator==(const PermitRecord&) const = default;
};

class CFriendLists {
public:
    static constexpr size_t kMaxEntries = 20;
    static constexpr size_t kMaxName = 29;
    enum Kind : uint8_t { Request = 0, Permits = 1, Friends = 2, Accepted = 3 };

    // Lines for the player ("%s is now online." and the like).
    std::function<void(const std::string&)> systemText;
    // The lists changed (an open configuration window refills its boxes).
    std::function<void()> changed;

    // 0x69 and 0x6A, read from their first byte.
    void onLists(ByteReader& m);
    void onFriendOnline(ByteReader& m);

    // 0x69 asking for the lists, and 0x69 sending one of them back.
    static CMessage requestMessage();
    CMessage permitsMessage() const;
    CMessage friendsMessage() const;

    const std::vector<FriendRecord>& friends() const { return friends_; }
    const std::vector<PermitRecord>& permits() const { return permits_; }
    std::vector<FriendRecord>& friends() { return friends_; }
    std::vector<PermitRecord>& permits() { return permits_; }
    bool pending() const { return pending_; }

    // The hue of a friend's line: not accepted, accepted and online, offline.
    static Hue lineHue(const FriendRecord& f) { return !f.accepted ? 0x21 : f.online ? 0x170 : 0x386; }

private:
    std::vector<FriendRecord> friends_;
    std::vector<PermitRecord> permits_;
    bool pending_ = false;
};

}  // namespace ks::speech
