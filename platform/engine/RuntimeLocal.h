// Per-runtime storage behind static names.
//
// A class's single instance, a class's game events, the component registry and
// the services are written as statics (Money::instance(), LevelController::
// OnVictory.Add(...), Log::Write(...)), yet every runtime keeps its own. The
// static is only a key: an id handed out once, when the static is made. The
// value lives in the current runtime's store, a vector indexed by that id and
// filled on first use, so a fresh runtime is a fresh world and two runtimes in
// one process never see each other's values.
//
// The current runtime is per thread: a runtime becomes current when it is made,
// when it runs a frame or builds objects, and inside a Runtime::Scope.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/Assert.h"
#include "platform/engine/Entity.h"

namespace nf {

class RuntimeLocals {
public:
    RuntimeLocals() = default;
    RuntimeLocals(const RuntimeLocals&) = delete;
    RuntimeLocals& operator=(const RuntimeLocals&) = delete;
    ~RuntimeLocals() { Clear(); }

    // A new key; ids are never reused.
    static std::size_t NewId();
    // The current runtime's store; fatal outside any runtime.
    static RuntimeLocals& Current();
    static RuntimeLocals* CurrentOrNull() { return current_; }

    // The value under `id`, default-made on first use. Every key is used with one type.
    template <class T> T& Get(std::size_t id) {
        if (id < slots_.size() && slots_[id].ptr) return *static_cast<T*>(slots_[id].ptr);
        return *make<T>(id);
    }
    // The same value, shared: for the few that hand out weak links to it (event lists).
    template <class T> std::shared_ptr<T> Shared(std::size_t id) {
        Get<T>(id);
        return std::static_pointer_cast<T>(slots_[id].owner);
    }
    // Destroys every value, the most recently made first.
    void Clear();

private:
    friend class Runtime; // switches the current store with the current runtime
    struct Slot {
        std::shared_ptr<void> owner;
        void* ptr = nullptr;
    };
    template <class T> T* make(std::size_t id) {
        if (id >= slots_.size()) slots_.resize(id + 1);
        auto value = std::make_shared<T>();
        T* raw = value.get();
        slots_[id] = {std::move(value), raw};
        order_.push_back(id);
        return raw;
    }
    static inline constinit thread_local RuntimeLocals* current_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<std::size_t> order_;
};

// A value of type T that every runtime keeps its own of, reached through a static:
//     static inline RuntimeLocal<Settings> settings;   ...   settings.get().volume
template <class T>
class RuntimeLocal {
public:
    RuntimeLocal() = default;
    RuntimeLocal(const RuntimeLocal&) = delete;
    RuntimeLocal& operator=(const RuntimeLocal&) = delete;
    T& get() const { return RuntimeLocals::Current().Get<T>(id_); }
    std::size_t id() const { return id_; }

private:
    std::size_t id_ = RuntimeLocals::NewId();
};

// The single instance of a manager component: a Ref kept by the current runtime.
// Outside any runtime there is no world, so there is no instance either.
template <class T>
class SingleInstance {
public:
    SingleInstance() = default;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    T* get() const {
        RuntimeLocals* locals = RuntimeLocals::CurrentOrNull();
        return locals ? locals->Get<Ref<T>>(id_).get() : nullptr;
    }
    SingleInstance& operator=(T* p) {
        Ref<T>& slot = RuntimeLocals::Current().Get<Ref<T>>(id_);
        NF_ASSERT(!p || !slot || slot.get() == p, "A second instance took the place of the live one");
        slot = p;
        return *this;
    }
    SingleInstance& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::size_t id_ = RuntimeLocals::NewId();
};

} // namespace nf
