#pragma once
// A pool for objects created and released often: blocks of N objects are
// allocated once and never returned; released objects go back to the head of
// a free list threaded through their own storage.

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace ks::world {

template <class T, size_t N>
class ObjectPool {
public:
    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool() {
        for (Block* b : blocks_) ::operator delete(b, std::align_val_t(alignof(Block)));
    }

    // A new object, or null when a block cannot be allocated.
    template <class... Args>
    T* create(Args&&... args) {
        if (!free_ && !grow()) return nullptr;
        Slot* s = free_;
        free_ = s->next;
        ++live_;
        return new (s->storage) T(std::forward<Args>(args)...);
    }

    void release(T* obj) {
        if (!obj) return;
        obj->~T();
        Slot* s = reinterpret_cast<Slot*>(obj);
        s->next = free_;
        free_ = s;
        --live_;
    }

    size_t live() const { return live_; }
    size_t capacity() const { return blocks_.size() * N; }
    size_t blockBytes() const { return sizeof(Block); }

private:
    union Slot {
        Slot* next;
        alignas(T) unsigned char storage[sizeof(T)];
    };
    struct Block {
        size_t count;
        Slot slots[N];
    };

    bool grow() {
        void* mem = ::operator new(sizeof(Block), std::align_val_t(alignof(Block)), std::nothrow);
        if (!mem) return false;
        Block* b = static_cast<Block*>(mem);
        b->count = N;
        for (size_t i = N; i-- > 0;) {
            b->slots[i].next = free_;
            free_ = &b->slots[i];
        }
        blocks_.push_back(b);
        return true;
    }

    std::vector<Block*> blocks_;
    Slot* free_ = nullptr;
    size_t live_ = 0;
};

}  // namespace ks::world
