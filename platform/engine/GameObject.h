// Scene objects: name, tag, active state, a transform in a hierarchy, components.
//
// An object lives either in the live scene or in the template store (templates
// never receive lifecycle calls; they are only cloned). The Runtime owns every
// object; children and components are reached through the object.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Entity.h"
#include "platform/math/Math.h"

namespace nf {

class Runtime;

enum class TransformSpace { Self, World };

class GameObject final : public Entity {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    // Activity
    bool activeSelf() const { return activeSelf_; }
    // Returns the stored flag rather than walking up the parents. A new object starts with
    // activeSelf_ true but this false, so the two can differ even without a parent.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool isTemplate() const { return isTemplate_; }
    bool destroyPending() const { return destroyPending_; }
    Runtime& runtime() const { return *runtime_; }

    // Hierarchy
    GameObject* parent() const { return parent_; }
    // Reparents; by default the world position, rotation and scale stay as they were.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    const std::vector<GameObject*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    // An index past the end gives nullptr, so with two children GetChild(2) is null.
    GameObject* GetChild(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // Direct child by name, or a path "a/b".
    GameObject* Find(std::string_view path) const;
    GameObject* root();

    // Transform
    Vec3 localPosition() const { return localPosition_; }
    // The local setters write the field and notify nobody; PhysicsSystem, for one, learns of a
    // move by reading the pose again each frame.
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) { localRotation_ = q; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 lossyScale() const;
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    // Turns the object about z so that its up axis points along `dir` (x, y).
    void SetUp(Vec3 dir);
    void Translate(Vec3 delta, TransformSpace space = TransformSpace::Self);
    void Rotate(Vec3 eulerDegrees, TransformSpace space = TransformSpace::Self);
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // Applies rotation alone: neither the position nor the scale of the object enters.
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }

    // Components
    template <class T> T* GetComponent() const {
        // The dynamic_cast lets T be a base class, as Collider2D is for circles and boxes; the
        // first match in components_ order wins. Components marked dead_ can still sit in the list
        // and must be passed over.
        for (auto& c : components_)
            if (!c->dead_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->dead_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search for its whole subtree, not just for itself. Templates
        // are exempt, so a search on one works although it is not active in the live scene.
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (GameObject* ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // Starts at this object, not at its parent, and ignores active state, so a body on an inactive
    // ancestor is still found. Collider2D uses it to find the Rigidbody2D it belongs to.
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T, class... A> T* AddComponent(A&&... args) {
        enterRuntime(); // the component joins this object's runtime
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        // The pointer is taken before the move, which leaves c empty. The object keeps ownership,
        // so callers must not delete the result.
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Runtime;
    friend class Component;
    explicit GameObject(Runtime* rt, std::string n, bool isTemplate);

    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        // Tested at each level of the recursion, since a child can be inactive under an active
        // parent. Results go into the one shared vector, parents before their children.
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
        for (auto& c : components_)
            if (!c->dead_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (GameObject* ch : children_) ch->collectInChildren<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> c);
    void enterRuntime();
    void detachFromParent();

    Runtime* runtime_;
    bool isTemplate_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool dead_ = false;
    bool keepAcrossLoads_ = false;
    GameObject* parent_ = nullptr;
    // Non-owning links, as is parent_; the two sides must be changed together, or a walk up and a
    // walk down would disagree.
    std::vector<GameObject*> children_;
    // Each component has its own allocation, so pointers handed out by GetComponent survive growth
    // of this vector.
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
};

// These bodies stand here because they need the complete GameObject. gameObject_ is dereferenced
// unchecked, so it must be set before a component calls them.
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const {
    return gameObject_->GetComponentInChildren<T>(inc);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

} // namespace nf
