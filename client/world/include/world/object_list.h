#pragma once
// Intrusive doubly linked lists of world objects. Each object carries one
// hook per list it can be on, so linking and unlinking never allocate.

#include <cstddef>

namespace ks::world {

class CWorldObject;

struct ListHook {
    CWorldObject* prev = nullptr;
    CWorldObject* next = nullptr;
    bool linked = false;
};

class ObjectList {
public:
    using Hook = ListHook CWorldObject::*;
    explicit ObjectList(Hook hook) : hook_(hook) {}
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;

    CWorldObject* head() const { return head_; }
    CWorldObject* tail() const { return tail_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    CWorldObject* next(const CWorldObject* o) const;
    CWorldObject* prev(const CWorldObject* o) const;

    // Every operation checks the hook's linked flag, so a double insert or a
    // remove of an object that is not linked changes nothing.
    void pushBack(CWorldObject* o);
    void pushFront(CWorldObject* o);
    void insertBefore(CWorldObject* pos, CWorldObject* o);  // pos null: at the tail
    void remove(CWorldObject* o);
    bool linked(const CWorldObject* o) const;
    void clear();  // unlinks everything

    template <class F>
    void forEach(F&& fn) const {
        for (CWorldObject* o = head_; o;) {
            CWorldObject* n = next(o);  // fn may unlink o
            fn(o);
            o = n;
        }
    }

private:
    Hook hook_;
    CWorldObject* head_ = nullptr;
    CWorldObject* tail_ = nullptr;
    size_t size_ = 0;
};

}  // namespace ks::world
