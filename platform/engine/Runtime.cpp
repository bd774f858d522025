/*
 * Keeps a runtime's game objects and takes them through waking, starting, updating and
 * destruction, frame by frame and scene by scene. An object switched on goes through refreshActive
 * to callEnable, which runs Awake and OnEnable and queues Start for flushStarts. Destroy only
 * marks and queues; processDestroys later runs teardown, and compact frees the memory, so raw
 * pointers to objects hold while a frame's callbacks run. Several runtimes can live on one thread,
 * and MakeCurrent selects the one whose table new objects join.
 */
#include "platform/engine/Runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/Assert.h"
#include "platform/engine/Log.h"

namespace nf {

namespace {
// Game time is a sum of steps and can fall a hair short, so a destroy due at 2.5 is also carried
// out at 2.4999995.
constexpr double kDelayEpsilon = 1e-6;
} // namespace

namespace {
// This thread's live runtimes, oldest first: one of them takes over when the current one goes.
thread_local std::vector<Runtime*> liveRuntimes;
// The first runtime's generations start at 1, the second's at 0x01000001, the 256th's at
// 0xFF000001; the 257th starts at 1 again.
std::uint32_t nextRuntimeNumber = 0;

// Each runtime's handles start at their own generation, far from the others'.
std::uint32_t FirstGeneration() { return 1 + (nextRuntimeNumber++ % 256) * 0x01000000u; }
} // namespace

Runtime::Runtime(std::uint64_t seed) : random(seed), entities_(FirstGeneration()) {
    liveRuntimes.push_back(this);
    MakeCurrent();
    // Routines read the clock through this pointer when they wait, so it is set before any can
    // start.
    routines_.time_ = &time;
}

Runtime::~Runtime() {
    // Null when the runtime being destroyed is the current one; the newest of those left then
    // takes over. With A, B and C alive and C current, destroying C makes B current, while
    // destroying A leaves C current.
    Runtime* before = current_ == this ? nullptr : current_;
    MakeCurrent(); // what is torn down leaves this runtime's table and events
    Shutdown();
    // Systems go after the objects, whose OnDisable and OnDestroy may still call them.
    systems_.clear();
    ownedSystems_.clear();
    locals_.Clear();
    std::erase(liveRuntimes, this);
    if (!before && !liveRuntimes.empty()) before = liveRuntimes.back();
    if (before) {
        before->MakeCurrent();
    } else {
        current_ = nullptr;
        EntityTable::current_ = nullptr;
        RuntimeLocals::current_ = nullptr;
    }
}

Runtime::Scope::~Scope() {
    // Only a runtime still alive is put back.
    if (!previous_) {
        current_ = nullptr;
        EntityTable::current_ = nullptr;
        RuntimeLocals::current_ = nullptr;
    } else if (std::find(liveRuntimes.begin(), liveRuntimes.end(), previous_) != liveRuntimes.end()) {
        // If previous_ is gone, its pointer is only compared, and the current runtime stays as it
        // is.
        previous_->MakeCurrent();
    }
}

Runtime& Runtime::current() {
    if (!current_) {
        std::fprintf(stderr, "fatal: no Runtime exists\n");
        std::abort();
    }
    return *current_;
}

// ---------------------------------------------------------------- objects

GameObject* Runtime::newObject(std::string name, GameObject* parent, bool isTemplate) {
    MakeCurrent(); // the object and its components join this runtime's table
    std::unique_ptr<GameObject> o(new GameObject(this, std::move(name), isTemplate));
    GameObject* raw = o.get();
    (isTemplate ? templates_ : objects_).push_back(std::move(o));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    }
    return raw;
}

GameObject* Runtime::CreateObject(std::string name, GameObject* parent) {
    bool isTemplate = parent && parent->isTemplate_;
    GameObject* o = newObject(std::move(name), parent, isTemplate);
    // A child of a template is a template too and is not activated. While a scene loads,
    // activation is left to doLoadScene.
    if (!isTemplate && !loading_) refreshActive(o, parent ? parent->activeInHierarchy_ : true);
    return o;
}

GameObject* Runtime::CreateTemplate(std::string name) { return newObject(std::move(name), nullptr, true); }

// Copies the tree without waking it. ctx collects the pairs of original and copied handles that
// Remap needs once the tree is whole. The result is an ordinary object even when src is a
// template, and got receives the copy of want if that component lies in the tree.
GameObject* Runtime::cloneTree(const GameObject* src, GameObject* parent, CloneContext& ctx, const Component* want,
                               Component** got) {
    GameObject* o = newObject(src->name, parent, false);
    o->tag = src->tag;
    o->layer = src->layer;
    o->activeSelf_ = src->activeSelf_;
    o->localPosition_ = src->localPosition_;
    o->localRotation_ = src->localRotation_;
    o->localScale_ = src->localScale_;
    ctx.Map(src->handle(), o->handle());
    for (auto& c : src->components_) {
        if (c->dead_) continue;
        std::unique_ptr<Component> copy = c->CloneComponent();
        copy->gameObject_ = o;
        ctx.Map(c->handle(), copy->handle());
        if (c.get() == want && got) *got = copy.get();
        o->components_.push_back(std::move(copy));
    }
    for (GameObject* ch : src->children_)
        if (!ch->dead_) cloneTree(ch, o, ctx, want, got);
    return o;
}

GameObject* Runtime::instantiate(const GameObject* original, bool place, Vec3 position, Quat rotation,
                                 GameObject* parent, const Component* want, Component** got) {
    if (!original) return nullptr;
    // A destroyed parent is freed at the end of the frame, and would take the clone's parent pointer with it.
    NF_ASSERT(!parent || !parent->dead_, "'" + original->name + "' was cloned under the destroyed object '" + parent->name + "'");
    if (parent && parent->dead_) parent = nullptr;
    GameObject* clone;
    {
        CloneContext ctx;
        // Cloned without a parent first: when an object is cloned under itself, the clone would
        // otherwise join the very children being copied.
        clone = cloneTree(original, nullptr, ctx, want, got);
        ctx.Remap();
    }
    clone->name = original->name + "(Clone)";
    if (parent) {
        clone->parent_ = parent;
        parent->children_.push_back(clone);
    }
    // Placed after the parent is set and before activation, so Awake already sees the final
    // position and rotation.
    if (place) {
        clone->SetPosition(position);
        clone->SetRotation(rotation);
    }
    if (!loading_) refreshActive(clone, parent ? parent->activeInHierarchy_ : true);
    return clone;
}

void Runtime::Destroy(GameObject* obj, float delaySeconds) {
    MakeCurrent();
    if (!obj || obj->dead_) return;
    // Delays run on game time, so time scale 0 holds them. At time 2.0 a delay of 0.5 is filed
    // under 2.5, with a Ref because the object may be gone by then.
    if (delaySeconds > 0) {
        delayedObjects_.emplace(time.time + delaySeconds, Ref<GameObject>(obj));
        return;
    }
    if (obj->destroyPending_) return;
    struct Mark {
        static void Tree(GameObject* o) {
            o->destroyPending_ = true;
            for (GameObject* ch : o->children_) Tree(ch);
        }
    };
    // The marks make Frame and flushStarts pass over the whole tree from now on, though OnDisable
    // and OnDestroy wait for processDestroys.
    Mark::Tree(obj);
    destroyQueue_.push_back(obj);
}

// Works like the overload for objects, but the object and its other components carry on.
void Runtime::Destroy(Component* c, float delaySeconds) {
    MakeCurrent();
    if (!c || c->dead_) return;
    if (delaySeconds > 0) {
        delayedComponents_.emplace(time.time + delaySeconds, Ref<Component>(c));
        return;
    }
    if (c->destroyPending_) return;
    c->destroyPending_ = true;
    componentDestroyQueue_.push_back(c);
}

void Runtime::DontDestroyOnLoad(GameObject* obj) {
    // The flag sits on the root because doLoadScene looks for it only there; the whole tree stays
    // with it.
    if (obj) obj->root()->keepAcrossLoads_ = true;
}

// ---------------------------------------------------------------- lifecycle

void Runtime::callEnable(Component* c) {
    GameObject* o = c->gameObject_;
    if (c->dead_ || !o->activeInHierarchy_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    if (!c->enabled_ || c->enableCalled_ || c->dead_ || !o->activeInHierarchy_) return;
    c->enableCalled_ = true;
    c->OnEnable();
    queueStart(c);
}

// OnDisable runs only where OnEnable did, and the flag is cleared first so that a nested call does
// nothing. Subscriptions end here too.
void Runtime::callDisable(Component* c) {
    if (!c->enableCalled_) return;
    c->enableCalled_ = false;
    c->OnDisable();
    c->subscriptions_.clear();
}

void Runtime::queueStart(Component* c) {
    // A component switched off and on again before it started is queued twice; flushStarts skips
    // the second entry through started_.
    if (!c->started_) startQueue_.push_back(c);
}

void Runtime::refreshActive(GameObject* o, bool parentActive) {
    const bool now = parentActive && o->activeSelf_ && !o->dead_;
    if (now == o->activeInHierarchy_) return;
    o->activeInHierarchy_ = now;
    if (now) {
        // Goes by index, as a callback may add components and so move the vector's storage.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            if (!o->activeInHierarchy_) return; // a callback deactivated us again
            callEnable(o->components_[i].get());
        }
        // Walked from a copy because callbacks may change children_; a child moved elsewhere
        // meanwhile no longer has o as its parent_ and is skipped.
        auto kids = o->children_;
        for (GameObject* ch : kids)
            if (ch->parent_ == o) refreshActive(ch, o->activeInHierarchy_);
    } else {
        auto kids = o->children_;
        for (GameObject* ch : kids)
            if (ch->parent_ == o) refreshActive(ch, false);
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            callDisable(c);
            // Called outside callDisable, so routines also end on a component whose OnEnable did
            // not run.
            c->StopAllCoroutines();
        }
    }
}

// Repeats until the queue stays empty, because a Start can create objects whose own Start is then
// due. The queue is moved out first so that such additions do not disturb the inner loop.
void Runtime::flushStarts() {
    while (!startQueue_.empty()) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& ref : queue) {
            Component* c = ref.get();
            if (!c || c->started_ || c->dead_ || c->destroyPending_ || c->gameObject_->destroyPending_) continue;
            if (!c->isActiveAndEnabled()) continue; // starts when it is next enabled
            c->started_ = true;
            c->Start();
        }
    }
}

// ---------------------------------------------------------------- destruction

void Runtime::teardown(GameObject* o) {
    // Deactivation first, children before parents, then destruction the same way.
    struct Walk {
        // For a parent P with a child C the calls are C.OnDisable, P.OnDisable, C.OnDestroy,
        // P.OnDestroy: the whole tree is disabled before any part of it gets OnDestroy.
        static void Disable(Runtime& r, GameObject* g) {
            for (GameObject* ch : std::vector<GameObject*>(g->children_)) Disable(r, ch);
            for (std::size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                r.callDisable(c);
                c->StopAllCoroutines();
            }
            g->activeInHierarchy_ = false;
        }
        static void Kill(Runtime& r, GameObject* g) {
            for (GameObject* ch : std::vector<GameObject*>(g->children_)) Kill(r, ch);
            for (std::size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                if (c->dead_) continue;
                c->StopAllCoroutines();
                // A component that did not wake, such as one on an object that was never active,
                // gets no OnDestroy.
                if (c->awoken_) c->OnDestroy();
                c->subscriptions_.clear();
                c->dead_ = true;
            }
            g->dead_ = true;
            g->destroyPending_ = true;
        }
    };
    Walk::Disable(*this, o);
    Walk::Kill(*this, o);
    // Otherwise a living parent would keep a pointer to memory that compact frees.
    o->detachFromParent();
    needsCompact_ = true;
}

void Runtime::processDestroys() {
    // OnDisable and OnDestroy can request further destroys, so the rounds go on until both queues
    // are empty, and memory is freed only after the last one.
    for (;;) {
        while (!delayedObjects_.empty() && delayedObjects_.begin()->first <= time.time + kDelayEpsilon) {
            Ref<GameObject> r = delayedObjects_.begin()->second;
            delayedObjects_.erase(delayedObjects_.begin());
            if (GameObject* o = r.get()) Destroy(o);
        }
        while (!delayedComponents_.empty() && delayedComponents_.begin()->first <= time.time + kDelayEpsilon) {
            Ref<Component> r = delayedComponents_.begin()->second;
            delayedComponents_.erase(delayedComponents_.begin());
            if (Component* c = r.get()) Destroy(c);
        }
        if (destroyQueue_.empty() && componentDestroyQueue_.empty()) break;
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : objects)
            if (GameObject* o = r.get(); o && !o->dead_) teardown(o);
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& r : comps) {
            Component* c = r.get();
            // A component whose object went in the loop above is dead already and is not told
            // twice.
            if (!c || c->dead_) continue;
            callDisable(c);
            c->StopAllCoroutines();
            if (c->awoken_) c->OnDestroy();
            c->subscriptions_.clear();
            c->dead_ = true;
            needsCompact_ = true;
        }
    }
    compact();
}

// Erasing shifts the entries of objects_, so this must not run inside Frame's index loops.
void Runtime::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    for (auto* list : {&objects_, &templates_}) {
        for (auto& o : *list)
            if (!o->dead_) std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->dead_; });
        // Children before parents are freed in any order: all pointers among the dead are dropped together.
        std::erase_if(*list, [](const std::unique_ptr<GameObject>& o) { return o->dead_; });
    }
}

// ---------------------------------------------------------------- scenes

void Runtime::RegisterScene(int buildIndex, SceneBuilder builder) { scenes_[buildIndex] = std::move(builder); }

// Inside a frame the request is only noted and carried out at the end of Frame; of several, the
// last wins. Outside a frame the scene loads at once.
void Runtime::LoadScene(int buildIndex) {
    MakeCurrent();
    if (inFrame_) {
        pendingScene_ = buildIndex;
        return;
    }
    doLoadScene(buildIndex);
}

void Runtime::doLoadScene(int index) {
    auto it = scenes_.find(index);
    if (it == scenes_.end()) {
        Log::Notice("Scene " + std::to_string(index) + " is not registered");
        return;
    }
    for (FrameSystem* s : systems_) s->SceneUnloaded(*this);
    // Gathered first, as teardown callbacks may create objects and so grow objects_.
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->parent_ && !o->keepAcrossLoads_ && !o->dead_) roots.push_back(o.get());
    for (GameObject* o : roots)
        if (!o->dead_) teardown(o);
    processDestroys();
    destroyQueue_.clear();
    delayedObjects_.clear();
    delayedComponents_.clear();

    activeScene_ = index;
    // Taken after the dead were freed: with 3 kept objects it is 3, and the builder's objects
    // follow from index 3 on.
    const std::size_t firstNew = objects_.size();
    // While this is set, CreateObject and instantiate skip activation, so no Awake runs in a
    // half-built scene.
    loading_ = true;
    it->second(*this);
    loading_ = false;
    std::vector<GameObject*> created;
    for (std::size_t i = firstNew; i < objects_.size(); ++i)
        if (!objects_[i]->parent_) created.push_back(objects_[i].get());
    // Every object of the scene exists, and is active, before any of them
    // wakes: a component looking for another in Awake finds it.
    struct Walk {
        static void Mark(GameObject* g, bool parentActive) {
            g->activeInHierarchy_ = parentActive && g->activeSelf_;
            for (GameObject* ch : g->children_) Mark(ch, g->activeInHierarchy_);
        }
        // Parents wake before their children. Objects that an earlier callback switched off are
        // passed over, and callEnable does nothing for a component already enabled.
        static void Wake(Runtime& r, GameObject* g) {
            for (std::size_t i = 0; i < g->components_.size() && g->activeInHierarchy_; ++i)
                r.callEnable(g->components_[i].get());
            auto kids = g->children_;
            for (GameObject* ch : kids)
                if (ch->parent_ == g && ch->activeInHierarchy_) Wake(r, ch);
        }
    };
    for (GameObject* o : created) Walk::Mark(o, true);
    for (GameObject* o : created)
        if (o->activeInHierarchy_ && !o->dead_) Walk::Wake(*this, o);
}

// ---------------------------------------------------------------- frames

void Runtime::Frame() {
    MakeCurrent();
    inFrame_ = true;
    // The step is fixed, however long the real frame took. At time scale 0.5 game time gains half
    // a step; at 0 it stands still while unscaledTime and frameCount go on.
    time.unscaledDeltaTime = Time::kFixedStep;
    time.deltaTime = Time::kFixedStep * time.timeScale;
    time.time += time.deltaTime;
    time.unscaledTime += time.unscaledDeltaTime;
    ++time.frameCount;

    flushStarts();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->EarlyFrame(*this);
    flushStarts();

    // Objects created during the Updates get their first Update in the next frame. They are
    // started right after this loop, though, and n2 is counted anew, so LateUpdate reaches them in
    // this one.
    const std::size_t n = objects_.size();
    for (std::size_t i = 0; i < n; ++i) {
        GameObject* o = objects_[i].get();
        if (o->dead_ || o->destroyPending_ || !o->activeInHierarchy_) continue;
        for (std::size_t j = 0; j < o->components_.size() && o->activeInHierarchy_; ++j) {
            Component* c = o->components_[j].get();
            if (c->started_ && c->enabled_ && !c->dead_ && !c->destroyPending_) c->Update();
        }
    }
    flushStarts();
    routines_.ResumeDue(time);
    flushStarts();
    const std::size_t n2 = objects_.size();
    for (std::size_t i = 0; i < n2; ++i) {
        GameObject* o = objects_[i].get();
        if (o->dead_ || o->destroyPending_ || !o->activeInHierarchy_) continue;
        for (std::size_t j = 0; j < o->components_.size() && o->activeInHierarchy_; ++j) {
            Component* c = o->components_[j].get();
            if (c->started_ && c->enabled_ && !c->dead_ && !c->destroyPending_) c->LateUpdate();
        }
    }
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateFrame(*this);

    processDestroys();
    if (pendingScene_ >= 0) {
        // pendingScene_ is reset before loading and inFrame_ is still set, so a LoadScene from the
        // new scene's Awake is kept for the end of the next frame.
        int index = pendingScene_;
        pendingScene_ = -1;
        doLoadScene(index);
    }
    inFrame_ = false;
}

// done is asked before each frame, so the result can be 0. It is not asked after the last allowed
// frame: a result of maxFrames does not tell whether the condition was met.
int Runtime::RunUntil(const std::function<bool()>& done, int maxFrames) {
    int i = 0;
    while (i < maxFrames && !done()) {
        Frame();
        ++i;
    }
    return i;
}

void Runtime::RemoveSystem(FrameSystem* s) { std::erase(systems_, s); }

// Also ends the objects kept across loads. Templates are not torn down, only freed, so they get no
// callbacks.
void Runtime::Shutdown() {
    MakeCurrent();
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->parent_ && !o->dead_) roots.push_back(o.get());
    for (GameObject* o : roots)
        if (!o->dead_) teardown(o);
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    delayedObjects_.clear();
    delayedComponents_.clear();
    needsCompact_ = true;
    compact();
    // Ends what is left, such as routines started without an owner.
    routines_.Clear();
    objects_.clear();
    templates_.clear();
    startQueue_.clear();
}

} // namespace nf
