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
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Entity.h"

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
    Subscription(EventBase* e, std::uint64_t id) : event_(e), id_(id) {}
    Subscription(Subscription&& o) noexcept : event_(o.event_), id_(o.id_) { o.event_ = nullptr; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            event_ = o.event_;
            id_ = o.id_;
            o.event_ = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }
    void Reset() {
        if (event_) event_->Remove(id_);
        event_ = nullptr;
    }
    bool active() const { return event_ != nullptr; }

private:
    EventBase* event_ = nullptr;
    std::uint64_t id_ = 0;
};

template <class... Args>
class GameEvent final : public EventBase {
public:
    using Fn = std::function<void(Args...)>;

    GameEvent() = default;
    GameEvent(const GameEvent&) = delete;
    GameEvent& operator=(const GameEvent&) = delete;

    // Adds a listener; `owner` (optional) is the entity whose death silences it.
    [[nodiscard]] Subscription Add(Fn fn, Handle owner = {}) {
        std::uint64_t id = ++nextId_;
        listeners_.push_back({id, std::move(fn), owner, 0});
        return Subscription(this, id);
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

} // namespace nf
