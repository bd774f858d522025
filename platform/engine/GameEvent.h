// Game events: a static multicast list owned by one class.
//
// Raise rule: listeners are called synchronously in the order they were added.
// The list is fixed when each raise begins, so a listener added during the
// raise is not called by it, and one removed during the raise is still called
// by it (as with a copied invocation list). That holds for nested raises too:
// a listener removed before an inner raise begins is not called by the inner
// one, even while an outer raise still has it on its fixed list. Removal never
// invalidates a raise in progress: entries are only marked with the moment of
// their removal, and the list is compacted once no raise is running. A
// listener tied to an entity is skipped once that entity is gone.
//
// Listeners are normally added with Component::Listen, whose token removes them
// when the component is deactivated.
//
// The static event of a class is a key: its listener list belongs to the current
// runtime (see RuntimeLocal.h). The list lives as long as the runtime, through
// scene loads; a token that outlives its runtime removes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Entity.h"
#include "platform/engine/RuntimeLocal.h"

namespace nf {

class Subscription;

class EventBase {
public:
    virtual ~EventBase() = default;
    virtual void Remove(std::uint64_t id) = 0;
};

// Removes its listener when reset or destroyed.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<EventBase> e, std::uint64_t id) : event_(std::move(e)), id_(id) {}
    Subscription(Subscription&& o) noexcept = default;
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            event_ = std::move(o.event_);
            id_ = o.id_;
            o.event_.reset();
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }
    void Reset() {
        if (auto e = event_.lock()) e->Remove(id_);
        event_.reset();
    }
    bool active() const { return !event_.expired(); }

private:
    std::weak_ptr<EventBase> event_;
    std::uint64_t id_ = 0;
};

// One runtime's listener list of one event.
template <class... Args>
class EventList final : public EventBase {
public:
    using Fn = std::function<void(Args...)>;

    EventList() = default;
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    // Adds a listener and returns its id for Remove.
    std::uint64_t Add(Fn fn, Handle owner) {
        std::uint64_t id = ++nextId_;
        listeners_.push_back({id, std::move(fn), owner, 0});
        return id;
    }

    void Remove(std::uint64_t id) override {
        for (auto& l : listeners_) {
            if (l.id == id && !l.removedAt) {
                l.removedAt = ++clock_;
                dirty_ = true;
                break;
            }
        }
        if (depth_ == 0) Compact();
    }

    void Raise(Args... args) {
        if (listeners_.empty()) return;
        const std::size_t count = listeners_.size();
        const std::uint64_t begun = ++clock_;
        ++depth_;
        for (std::size_t i = 0; i < count; ++i) {
            // Index, not reference: a listener may add others, growing the vector.
            const std::uint64_t removedAt = listeners_[i].removedAt;
            if (removedAt && removedAt < begun) continue; // gone before this raise began
            const Handle owner = listeners_[i].owner;
            if (owner && !EntityTable::Lookup(owner)) continue;
            Fn fn = listeners_[i].fn; // keeps the callable alive if it unsubscribes itself
            fn(args...);
        }
        if (--depth_ == 0) Compact();
    }

    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (auto& l : listeners_) n += l.removedAt ? 0 : 1;
        return n;
    }
    void Clear() {
        for (auto& l : listeners_)
            if (!l.removedAt) l.removedAt = ++clock_;
        dirty_ = true;
        if (depth_ == 0) Compact();
    }

private:
    struct Listener {
        std::uint64_t id;
        Fn fn;
        Handle owner;
        std::uint64_t removedAt; // 0 while subscribed; else the clock at removal
    };
    void Compact() {
        if (!dirty_) return;
        std::erase_if(listeners_, [](const Listener& l) { return l.removedAt != 0; });
        dirty_ = false;
    }

    std::vector<Listener> listeners_;
    std::uint64_t nextId_ = 0;
    std::uint64_t clock_ = 0; // orders removals against the start of raises
    int depth_ = 0;
    bool dirty_ = false;
};

// The event of a class, reached through a static member; its listeners are the
// current runtime's.
template <class... Args>
class GameEvent {
public:
    using Fn = typename EventList<Args...>::Fn;

    GameEvent() = default;
    GameEvent(const GameEvent&) = delete;
    GameEvent& operator=(const GameEvent&) = delete;

    // Adds a listener; `owner` (optional) is the entity whose death silences it.
    [[nodiscard]] Subscription Add(Fn fn, Handle owner = {}) {
        std::shared_ptr<EventList<Args...>> list = RuntimeLocals::Current().Shared<EventList<Args...>>(id_);
        std::uint64_t id = list->Add(std::move(fn), owner);
        return Subscription(std::weak_ptr<EventBase>(list), id);
    }
    void Raise(Args... args) { list().Raise(args...); }
    std::size_t ListenerCount() const { return list().ListenerCount(); }
    void Clear() { list().Clear(); }

private:
    EventList<Args...>& list() const { return RuntimeLocals::Current().Get<EventList<Args...>>(id_); }
    std::size_t id_ = RuntimeLocals::NewId();
};

} // namespace nf
