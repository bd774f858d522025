// Components: the behaviour attached to scene objects.
//
// Lifecycle, as the game relies on it (tested in tests/engine/LifecycleTest):
//   Awake      once, when the object is first active in the hierarchy (inside
//              the clone call, or after every object of a loaded scene exists)
//   OnEnable   each time the component becomes active and enabled
//   Start      once, before the first Update, never inside the clone call: code
//              that clones an object may still set its fields first
//   Update     every frame while active and enabled
//   OnDisable  each time it stops being active and enabled, and before OnDestroy;
//              listeners added with Listen are removed right after it
//   OnDestroy  at the end of the frame in which Destroy was called (or later, with
//              a delay)
// Deactivating the object (not just disabling the component) also stops its routines.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Entity.h"
#include "platform/engine/GameEvent.h"
#include "platform/engine/Routine.h"

namespace nf {

class GameObject;
class Collider2D;
class Runtime;

class Component : public Entity {
public:
    Component() = default;
    // A copy carries the settings, not the lifecycle state.
    Component(const Component& o) : Entity(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    // Scene objects carry their own transform; this reads like the engine idiom.
    GameObject* transform() const { return gameObject_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool CompareTag(std::string_view tag) const;
    bool destroyPending() const { return destroyPending_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}

    // Deep copy with settings; Behaviour<T> implements it.
    virtual std::unique_ptr<Component> CloneComponent() const = 0;

    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle routine);
    void StopAllCoroutines();

    // Subscribes to a game event until this component is deactivated.
    template <class... A, class F>
    void Listen(GameEvent<A...>& event, F&& fn) {
        subscriptions_.push_back(event.Add(std::function<void(A...)>(std::forward<F>(fn)), handle()));
    }
    void StopListening() { subscriptions_.clear(); }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

private:
    friend class GameObject;
    friend class Runtime;
    friend class RoutineScheduler;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false; // OnEnable ran and OnDisable has not yet
    bool destroyPending_ = false;
    bool dead_ = false;
    std::vector<Subscription> subscriptions_;
    std::vector<RoutineHandle> routines_;
};

// Implements cloning for a concrete component: class Enemy : public Behaviour<Enemy> {...};
// With an intermediate base: class Spawner_Enemy_Basic : public Behaviour<Spawner_Enemy_Basic, BB_Spawner>.
template <class Derived, class Base = Component>
class Behaviour : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace nf
