// Colliders, bodies and trigger contacts in the scene, over the physics layer.
//
// At the start of each frame (before Update) bodies move by their velocity,
// every collider's pose is copied from its object, the physics layer finds the
// pairs that began or ended overlapping, and only then are OnTriggerEnter2D /
// OnTriggerExit2D called on the components of both objects. Each handle is
// checked again before every call, since a callback may destroy or switch off
// the other side. Switching a collider component off and on gives everything it
// overlaps a fresh contact on the next frame.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/CollisionLayers.h"
#include "platform/physics/PhysicsWorld.h"

namespace nf {

class Rigidbody2D;

class Collider2D : public Component {
public:
    bool isTrigger = true;
    Vec2 offset{};

    Collider2D() = default;
    Collider2D(const Collider2D& o) : Component(o), isTrigger(o.isTrigger), offset(o.offset) {}

    void OnEnable() override;
    void OnDisable() override;

    // World-space bounds and the closest point of the collider to `point`, from
    // the shape and the object's pose as they are now (switched off or not).
    Bounds2D bounds() const;
    Vec2 ClosestPoint(Vec2 point) const;
    // Call after changing the shape's fields while enabled.
    void RefreshShape();
    ColliderId id() const { return id_; }
    Rigidbody2D* attachedRigidbody() const;

    virtual ColliderShape shape() const = 0;

private:
    friend class PhysicsSystem;
    friend class Physics2D;
    // The shape as last given to the physics layer; fields edited since are
    // picked up at the next step.
    bool shapeChanged();
    ColliderShape given_;
    ColliderId id_;
    int layer_ = 0;  // the object's layer as last given to the physics layer
    bool listed_ = false;
};

class CircleCollider2D : public Behaviour<CircleCollider2D, Collider2D> {
public:
    float radius = 0.5f;
    ColliderShape shape() const override { return ColliderShape::Circle(radius, offset); }
};

class BoxCollider2D : public Behaviour<BoxCollider2D, Collider2D> {
public:
    Vec2 size{1, 1};
    ColliderShape shape() const override { return ColliderShape::Box(size, offset); }
};

// A body moved by its velocity (world units per second) and angular velocity
// (degrees per second), on game time.
class Rigidbody2D : public Behaviour<Rigidbody2D> {
public:
    Vec2 velocity{};
    float angularVelocity = 0;
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& o) : Behaviour(o), velocity(o.velocity), angularVelocity(o.angularVelocity) {}
    float rotation() const;
    void MovePosition(Vec2 p);
    void OnEnable() override;

private:
    friend class PhysicsSystem;
    bool listed_ = false;
};

class Physics2D {
public:
    // Enabled colliders overlapping the circle, oldest first.
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius);
};

class PhysicsSystem final : public FrameSystem {
public:
    PhysicsWorld world;
    // Which layers meet, for every collider from now on (those already in the
    // world too).
    void SetLayers(CollisionLayers layers);
    const CollisionLayers& layers() const { return layers_; }
    void EarlyFrame(Runtime& rt) override;
    void SceneUnloaded(Runtime&) override {}
    static PhysicsSystem& Get() { return rt().System<PhysicsSystem>(); }

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    friend class Physics2D;
    std::vector<Ref<Collider2D>> colliders_;
    std::vector<Ref<Rigidbody2D>> bodies_;
    CollisionLayers layers_;
};

} // namespace nf
