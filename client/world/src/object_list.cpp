/*
 * Keeps world objects in an intrusive doubly linked list. Each CWorldObject carries its own
 * ListHook, reached through the member pointer hook_, so the list allocates nothing. Insertion and
 * removal only relink neighbours and update head_, tail_ and size_. The hook's linked flag turns
 * repeated inserts and removes into no-ops.
 */
#include "world/object_list.h"

#include "world/objects.h"

namespace ks::world {

CWorldObject* ObjectList::next(const CWorldObject* o) const { return (o->*hook_).next; }
CWorldObject* ObjectList::prev(const CWorldObject* o) const { return (o->*hook_).prev; }
bool ObjectList::linked(const CWorldObject* o) const { return (o->*hook_).linked; }

void ObjectList::pushBack(CWorldObject* o) { insertBefore(nullptr, o); }

void ObjectList::pushFront(CWorldObject* o) { insertBefore(head_, o); }

void ObjectList::insertBefore(CWorldObject* pos, CWorldObject* o) {
    ListHook& h = o->*hook_;
    if (h.linked || o == pos) return;
    // A pos that is not linked is treated as the end, so o is appended rather than joined to stale
    // neighbour pointers.
    if (pos && !(pos->*hook_).linked) pos = nullptr;
    h.linked = true;
    h.next = pos;
    h.prev = pos ? (pos->*hook_).prev : tail_;
    if (h.prev)
        (h.prev->*hook_).next = o;
    else
        head_ = o;
    if (pos)
        (pos->*hook_).prev = o;
    else
        tail_ = o;
    ++size_;
}

void ObjectList::remove(CWorldObject* o) {
    ListHook& h = o->*hook_;
    if (!h.linked) return;
    if (h.prev)
        (h.prev->*hook_).next = h.next;
    else
        head_ = h.next;
    if (h.next)
        (h.next->*hook_).prev = h.prev;
    else
        tail_ = h.prev;
    // Resetting the hook clears linked and both neighbour pointers, so o can be inserted again
    // later.
    h = ListHook{};
    --size_;
}

// Removes from the front until empty; objects are only unlinked, never released.
void ObjectList::clear() {
    while (head_) remove(head_);
}

}  // namespace ks::world
