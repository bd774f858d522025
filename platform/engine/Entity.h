// Handles for things that can die.
//
// Every scene object and component is an Entity with a slot in its runtime's
// table. A handle is (slot, generation); destroying an entity bumps its slot's
// generation, so every handle to it reads as absent from then on and no
// dangling pointer can be reached through a Ref. Slot 0 is never used, so a
// zero handle means "none". Handles are looked up in the table of the current
// runtime (the one that last ran a frame or was switched to); each table starts
// its generations apart from the others, so a handle carried over from another
// runtime reads as absent rather than as a stranger.
//
// Cloning a template copies components with their copy constructors. While a
// clone is being made, every Ref that is copy-constructed notes its address,
// and a noted Ref that dies before the clone is finished (a temporary made by a
// copy constructor) takes its note back, so only Refs that live on inside the
// new components remain; once the whole tree is copied, those whose target lies
// inside the template are pointed at the matching object of the clone. That is
// how a component that points at its own child's renderer, or a list of child
// launch points, comes out pointing at the clone's own children without any
// per-class code.
#pragma once

#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace nf {

class Entity;

struct Handle {
    std::uint32_t slot = 0;
    std::uint32_t gen = 0;
    constexpr bool operator==(const Handle&) const = default;
    explicit constexpr operator bool() const { return slot != 0; }
};

// One runtime's slot table. The static operations use the current runtime's.
class EntityTable {
public:
    explicit EntityTable(std::uint32_t firstGeneration = 1);
    ~EntityTable();
    EntityTable(const EntityTable&) = delete;
    EntityTable& operator=(const EntityTable&) = delete;

    // The current runtime's table, or null outside any runtime.
    static EntityTable* current() { return current_; }
    static Entity* Lookup(Handle h) {
        const EntityTable* t = current_;
        return t ? t->Find(h) : nullptr;
    }
    static std::size_t LiveCount() { return current_ ? current_->Live() : 0; }

    Handle Add(Entity* e);
    void Remove(Handle h);
    Entity* Find(Handle h) const {
        if (h.slot == 0 || h.slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.slot];
        return s.gen == h.gen ? s.ptr : nullptr;
    }
    std::size_t Live() const { return slots_.size() - 1 - free_.size(); }
    // Takes a dying entity out of the table it joined: the current one, or
    // (should it die while another runtime is current) whichever holds it.
    static void Release(const Entity* e, Handle h);

private:
    friend class Runtime; // switches the current table with the current runtime
    struct Slot {
        Entity* ptr = nullptr;
        std::uint32_t gen = 1;
    };
    static inline constinit thread_local EntityTable* current_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::uint32_t firstGeneration_;
};

// No pointer to its table: the frame loop walks many entities, and a smaller
// one keeps more of them in the cache.
class Entity {
public:
    Entity() : handle_(tableForNew()->Add(this)) {}
    // A copy is a new entity: it gets its own slot.
    Entity(const Entity&) : handle_(tableForNew()->Add(this)) {}
    Entity& operator=(const Entity&) { return *this; }
    virtual ~Entity() { EntityTable::Release(this, handle_); }
    Handle handle() const { return handle_; }

private:
    static EntityTable* tableForNew();
    Handle handle_;
};

// Records the Refs copied while a clone is made, and the template-to-clone map.
class CloneContext {
public:
    static bool active() { return current_ != nullptr; }
    static void Note(Handle* ref) { current_->refs_.push_back(ref); }
    static void Forget(Handle* ref) { current_->forget(ref); }

    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;
    void Map(Handle from, Handle to) { map_[key(from)] = to; }
    // Points every noted Ref at its clone counterpart where one exists.
    void Remap();

private:
    static std::uint64_t key(Handle h) { return (std::uint64_t(h.slot) << 32) | h.gen; }
    void forget(Handle* ref);
    static thread_local CloneContext* current_;
    CloneContext* previous_;
    std::vector<Handle*> refs_;
    std::unordered_map<std::uint64_t, Handle> map_;
};

// A reference to an entity that reads as absent once the entity is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : h_(p ? static_cast<const Entity*>(p)->handle() : Handle{}) {}
    Ref(const Ref& o) : h_(o.h_) { note(); }
    ~Ref() {
        if (CloneContext::active()) CloneContext::Forget(&h_);
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}
    Ref& operator=(const Ref& o) { h_ = o.h_; return *this; }
    Ref& operator=(T* p) { h_ = p ? static_cast<const Entity*>(p)->handle() : Handle{}; return *this; }
    Ref& operator=(std::nullptr_t) { h_ = {}; return *this; }

    T* get() const {
        Entity* e = EntityTable::Lookup(h_);
        return e ? static_cast<T*>(e) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    Handle handle() const { return h_; }

private:
    void note() {
        if (CloneContext::active()) CloneContext::Note(&h_);
    }
    Handle h_;
};

} // namespace nf
