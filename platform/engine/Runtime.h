// The runtime: the live scene, the template store, time, randomness, routines,
// the entity table, the per-runtime store of single instances, game events and
// services (RuntimeLocal.h), and the frame loop that calls components. Several
// runtimes may live in one process, each a world of its own; the game reaches
// the current one through rt(). A runtime becomes current when it is made and
// whenever it is told to do something (run a frame, load a scene, make, clone or
// destroy objects); Runtime::Scope switches for a stretch of code. When the
// current runtime is destroyed, the most recently made of the others left
// becomes current.
//
// One frame, in order (the same in the window and headless):
//   1. time advances by one fixed step × time scale
//   2. pending Starts run (objects cloned since the last flush)
//   3. the frame's systems run (physics step, then its trigger contacts)
//   4. pending Starts; Update on every active, enabled, started component
//   5. pending Starts; routines whose wait is over resume
//   6. pending Starts; LateUpdate; late systems (tweens, particles)
//   7. end of frame: delayed and requested destruction, then a requested scene load
// Objects are never freed in the middle of a frame, so a pointer taken during
// the frame stays valid until step 7; handles (Ref) are the way to keep one longer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RuntimeLocal.h"

namespace nf {

struct Time {
    static constexpr float kFixedStep = 1.0f / 60.0f;
    float deltaTime = 0;          // scaled frame time
    float unscaledDeltaTime = 0;
    double time = 0;              // game time: sum of scaled frame times
    double unscaledTime = 0;
    float timeScale = 1;
    int targetFrameRate = 60;
    std::uint64_t frameCount = 0;
};

// Something the frame loop calls at a fixed point (physics, tweens, drawing sync).
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void EarlyFrame(Runtime&) {} // step 3
    virtual void LateFrame(Runtime&) {}  // step 6
    virtual void SceneUnloaded(Runtime&) {}
};

class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Routine routine, Handle owner);
    void Stop(RoutineHandle h);
    bool IsRunning(RoutineHandle h) const { return byId_.count(h.id) != 0; }
    void ResumeDue(const Time& time);
    std::size_t Count() const { return byId_.size(); }
    void Clear();

private:
    struct Entry {
        std::uint64_t id;
        Routine::Coro coro;
        Handle owner;
        bool running = false;
        bool stopRequested = false;
        bool finished = false;
    };
    void run(Entry& e);
    void finish(Entry& e);
    std::uint64_t nextId_ = 0;
    std::vector<std::unique_ptr<Entry>> order_;
    std::unordered_map<std::uint64_t, Entry*> byId_;
    friend struct Routine::promise_type;
    friend class Runtime;
    const Time* time_ = nullptr;
};

class Runtime {
public:
    using SceneBuilder = std::function<void(Runtime&)>;

    explicit Runtime(std::uint64_t seed = 1);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static bool exists() { return current_ != nullptr; }
    // Makes this the current runtime of the calling thread.
    void MakeCurrent() {
        current_ = this;
        EntityTable::current_ = &entities_;
        RuntimeLocals::current_ = &locals_;
    }
    bool isCurrent() const { return current_ == this; }
    // Makes a runtime current until the end of the scope, then puts back the one before.
    class Scope {
    public:
        explicit Scope(Runtime& r) : previous_(current_) { r.MakeCurrent(); }
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Runtime* previous_;
    };

    RuntimeLocals& locals() { return locals_; }
    EntityTable& entities() { return entities_; }

    Time time;
    Random random;

    // --- objects ---
    // A new live object (active), optionally under a parent.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // A new template root, held outside the live scene. Children made with
    // CreateObject(name, templateParent) are template objects too.
    GameObject* CreateTemplate(std::string name);
    // Deep clone at a world position and rotation, optionally under a parent.
    GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation, GameObject* parent = nullptr) {
        return instantiate(original, true, position, rotation, parent, nullptr, nullptr);
    }
    // Deep clone keeping the original's local transform, under `parent`.
    GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr) {
        return instantiate(original, false, {}, {}, parent, nullptr, nullptr);
    }
    // Clones the component's object and returns the clone's matching component.
    template <class T> T* Instantiate(const T* original, Vec3 position, Quat rotation, GameObject* parent = nullptr) {
        Component* got = nullptr;
        if (!original) return nullptr;
        instantiate(original->gameObject(), true, position, rotation, parent, original, &got);
        return static_cast<T*>(got);
    }
    template <class T> T* Instantiate(const T* original, GameObject* parent = nullptr) {
        Component* got = nullptr;
        if (!original) return nullptr;
        instantiate(original->gameObject(), false, {}, {}, parent, original, &got);
        return static_cast<T*>(got);
    }
    void Destroy(GameObject* obj, float delaySeconds = 0);
    void Destroy(Component* c, float delaySeconds = 0);
    void DontDestroyOnLoad(GameObject* obj);

    // The first active, enabled component of type T in the live scene.
    template <class T> T* FindObjectOfType() const {
        for (auto& o : objects_) {
            if (o->dead_ || !o->activeInHierarchy_) continue;
            for (auto& c : o->components_)
                if (!c->dead_ && c->enabled_)
                    if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->dead_ || !o->activeInHierarchy_) continue;
            for (auto& c : o->components_)
                if (!c->dead_ && c->enabled_)
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    std::size_t ObjectCount() const { return objects_.size(); }

    // --- scenes ---
    void RegisterScene(int buildIndex, SceneBuilder builder);
    // Loads at the end of the current frame (or now, between frames).
    void LoadScene(int buildIndex);
    int activeSceneIndex() const { return activeScene_; }
    bool sceneLoadPending() const { return pendingScene_ >= 0; }

    // --- frames ---
    void Frame();
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until `done` says so or `maxFrames` ran; returns frames run.
    int RunUntil(const std::function<bool()>& done, int maxFrames);
    bool inFrame() const { return inFrame_; }

    RoutineScheduler& routines() { return routines_; }
    void AddSystem(FrameSystem* s) { systems_.push_back(s); }
    // The runtime's own instance of a system, made on first use.
    template <class S> S& System() {
        for (auto& s : ownedSystems_)
            if (auto* t = dynamic_cast<S*>(s.get())) return *t;
        auto made = std::make_unique<S>();
        S& ref = *made;
        ownedSystems_.push_back(std::move(made));
        AddSystem(&ref);
        return ref;
    }
    template <class S> S* FindSystem() const {
        for (auto& s : ownedSystems_)
            if (auto* t = dynamic_cast<S*>(s.get())) return t;
        return nullptr;
    }
    void RemoveSystem(FrameSystem* s);

    // Between frames: destroys everything (templates too) and clears routines.
    void Shutdown();

private:
    friend class GameObject;
    friend class Component;

    GameObject* instantiate(const GameObject* original, bool place, Vec3 position, Quat rotation,
                            GameObject* parent, const Component* want, Component** got);
    GameObject* newObject(std::string name, GameObject* parent, bool isTemplate);
    GameObject* cloneTree(const GameObject* src, GameObject* parent, CloneContext& ctx,
                          const Component* want, Component** got);
    void activateTree(GameObject* o);
    void deactivateTree(GameObject* o);
    void refreshActive(GameObject* o, bool parentActive);
    void callEnable(Component* c);
    void callDisable(Component* c);
    void queueStart(Component* c);
    void flushStarts();
    void processDestroys();
    void teardown(GameObject* o);
    void doLoadScene(int index);
    void compact();

    static inline constinit thread_local Runtime* current_ = nullptr;

    // Declared first, destroyed last: objects torn down at the end still unsubscribe
    // from events and leave the table.
    RuntimeLocals locals_;
    EntityTable entities_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> templates_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::multimap<double, Ref<GameObject>> delayedObjects_;
    std::multimap<double, Ref<Component>> delayedComponents_;
    std::map<int, SceneBuilder> scenes_;
    std::vector<FrameSystem*> systems_;
    std::vector<std::unique_ptr<FrameSystem>> ownedSystems_;
    RoutineScheduler routines_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    bool loading_ = false;
    bool inFrame_ = false;
    bool needsCompact_ = false;
};

inline Runtime& rt() { return Runtime::current(); }

} // namespace nf
