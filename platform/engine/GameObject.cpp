/*
 * Keeps the tree of objects with their transforms, active state and components. World values are
 * worked out from the local ones by walking up the parents at each call, so moving a parent
 * carries its children along with no update to them. Changes of parent or active state go on to
 * the runtime, except for templates and dead objects.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Assert.h"
#include "platform/engine/Runtime.h"

namespace nf {

GameObject::GameObject(Runtime* rt, std::string n, bool isTemplate)
    : name(std::move(n)), runtime_(rt), isTemplate_(isTemplate) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (isTemplate_ || dead_) return;
    // A root has no parent to switch it off, so it is treated as if under an active one.
    runtime_->refreshActive(this, parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// Takes one name per step: "a/b" looks for a child "a", then for "b" among its children. The first
// living match is kept with no going back, so a second "a" is not tried if the first lacks "b". An
// empty path gives this object.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* ch : cur->children_)
            if (!ch->dead_ && ch->name == part) {
                next = ch;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

void GameObject::detachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    NF_ASSERT(!newParent || !newParent->dead_, "'" + name + "' was put under the destroyed object '" + newParent->name + "'");
    if (newParent && newParent->dead_) return; // it is freed at the end of the frame
    // A loop in the tree would make every walk up the parents endless. Starting at the new parent
    // itself also refuses an object as its own parent.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return; // never under our own descendant
    // Read before the parent changes, as all three depend on the old chain.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    detachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3::one();
        // World scale 6 under a parent of scale 2 gives local 3. An axis where the parent's scale
        // is 0 cannot be divided, so it takes the world value.
        localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    if (!isTemplate_ && !dead_) runtime_->refreshActive(this, parent_ ? parent_->activeInHierarchy_ : true);
}

Vec3 GameObject::TransformPoint(Vec3 local) const {
    Vec3 p = localPosition_ + localRotation_ * Vec3::Scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint from the root down: move, then rotation, then scale. Unrotated at x 1 with
// scale 2, local 3 maps to world 7, and back as (7 - 1) / 2. An axis of scale 0 gives 0.
Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 d = localRotation_.Inverse() * (inParent - localPosition_);
    return {localScale_.x != 0 ? d.x / localScale_.x : 0, localScale_.y != 0 ? d.y / localScale_.y : 0,
            localScale_.z != 0 ? d.z / localScale_.z : 0};
}

Vec3 GameObject::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void GameObject::SetPosition(Vec3 p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quat GameObject::rotation() const { return parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_; }

void GameObject::SetRotation(Quat q) {
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q;
}

// Multiplies scales axis by axis and ignores rotation, so it is inexact for a turned child of an
// unevenly scaled parent.
Vec3 GameObject::lossyScale() const {
    if (!parent_) return localScale_;
    return Vec3::Scale(parent_->lossyScale(), localScale_);
}

void GameObject::SetUp(Vec3 dir) {
    if (dir.x == 0 && dir.y == 0) return;
    SetRotation(Quat::LookRotation(Vec3::forward(), Vec3{dir.x, dir.y, 0}));
}

void GameObject::Translate(Vec3 delta, TransformSpace space) {
    if (space == TransformSpace::World) {
        SetPosition(position() + delta);
    } else {
        // The step is turned with the object but not scaled by it.
        SetPosition(position() + rotation() * delta);
    }
}

void GameObject::Rotate(Vec3 e, TransformSpace space) {
    Quat q = Quat::Euler(e.x, e.y, e.z);
    if (space == TransformSpace::Self) {
        // The new turn on the right acts about the object's own axes; on the left, as below, about
        // the world's.
        localRotation_ = (localRotation_ * q).Normalized();
    } else {
        SetRotation((q * rotation()).Normalized());
    }
}

void GameObject::enterRuntime() { runtime_->MakeCurrent(); }

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    NF_ASSERT(!dead_, "A component was added to the destroyed object '" + name + "'");
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (!isTemplate_ && activeInHierarchy_ && !runtime_->loading_) runtime_->callEnable(raw);
}

} // namespace nf
