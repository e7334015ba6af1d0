// The ignore list file and the friend list messages on any bytes: bounded
// lists, names within their width, and a saved ignore list reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "speech/friend_lists.h"
#include "speech/user_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ks::speech;
    std::vector<IgnoreEntry> entries = CIgnoreList::parse(std::span(data, size));
    if (entries.size() > kMaxListEntries) std::abort();
    CIgnoreList list;
    for (const IgnoreEntry& e : entries) list.add(e.name, e.serial);
    if (CIgnoreList::parse(list.bytes()) != entries) std::abort();

    CFriendLists friends;
    ks::ByteReader r(data, size);
    friends.onLists(r);
    ks::ByteReader again(data, size);
    friends.onFriendOnline(again);
    if (friends.friends().size() > CFriendLists::kMaxEntries || friends.permits().size() > CFriendLists::kMaxEntries)
        std::abort();
    for (const FriendRecord& f : friends.friends())
        if (f.name.size() > CFriendLists::kMaxName) std::abort();
    return 0;
}
