/*
 * Keeps the physics world in step with scene objects and turns its contact events into component
 * callbacks. A collider creates its world entry on enabling and drops it on disabling; its packed
 * handle travels as the entry's user id, which is how query hits and events find their way back to
 * a Collider2D. The system's lists are pruned lazily in EarlyFrame, with listed_ on each component
 * keeping it from being entered twice.
 */
#include "platform/engine/Physics2D.h"

#include <algorithm>
#include <utility>

#include "platform/engine/GameObject.h"

namespace nf {

namespace {
// The slot goes in the high half and gen in the low half: slot 3, gen 7 becomes
// 0x0000000300000007. Unpack reverses this, and its callers must test for null.
std::uint64_t Pack(Handle h) { return (std::uint64_t(h.slot) << 32) | h.gen; }
Collider2D* Unpack(std::uint64_t v) {
    Entity* e = EntityTable::Lookup({static_cast<std::uint32_t>(v >> 32), static_cast<std::uint32_t>(v)});
    // The cast is unchecked, so only ids packed from a collider may come here; a body's packed
    // handle goes into d.body, not userId.
    return static_cast<Collider2D*>(e);
}
Pose2D PoseOf(const GameObject* o) {
    Pose2D p;
    Vec3 pos = o->position();
    p.position = {pos.x, pos.y};
    p.angle = o->rotation().EulerZ();
    Vec3 s = o->lossyScale();
    p.scale = {s.x, s.y};
    return p;
}
} // namespace

// ------------------------------------------------------------ Collider2D

void Collider2D::OnEnable() {
    PhysicsSystem& ps = PhysicsSystem::Get();
    // Enabling again with an entry still in the world would leave the old one behind, as id_ is
    // overwritten below.
    if (id_) ps.world.Destroy(id_);
    ColliderDesc d;
    d.shape = given_ = shape();
    d.pose = PoseOf(gameObject());
    d.userId = Pack(handle());
    d.tag = gameObject()->tag;
    d.trigger = isTrigger;
    layer_ = gameObject()->layer;
    d.layer = ps.layers_.Bit(layer_);
    d.mask = ps.layers_.Mask(layer_);
    if (Rigidbody2D* rb = attachedRigidbody()) d.body = Pack(rb->handle());
    id_ = ps.world.Create(d);
    // OnDisable leaves the collider in colliders_, so one switched off and on before the next
    // EarlyFrame is still listed; the flag prevents a second entry.
    if (!listed_) {
        listed_ = true;
        ps.colliders_.push_back(this);
    }
}

void Collider2D::OnDisable() {
    if (!id_) return;
    if (Runtime::exists()) {
        if (auto* ps = rt().FindSystem<PhysicsSystem>()) ps->world.Destroy(id_);
    }
    // The cleared id marks the list entry for removal in EarlyFrame.
    id_ = {};
}

void Collider2D::RefreshShape() {
    if (id_) PhysicsSystem::Get().world.SetShape(id_, given_ = shape());
}

bool Collider2D::shapeChanged() {
    ColliderShape now = shape();
    bool same = now.kind == given_.kind && now.offset == given_.offset && now.radius == given_.radius &&
                now.size == given_.size && now.angle == given_.angle;
    return !same;
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return gameObject()->GetComponentInParent<Rigidbody2D>(); }

Bounds2D Collider2D::bounds() const { return PhysicsWorld::BoundsOf(shape(), PoseOf(gameObject())); }

Vec2 Collider2D::ClosestPoint(Vec2 point) const {
    return PhysicsWorld::ClosestPointOf(shape(), PoseOf(gameObject()), point);
}

// ------------------------------------------------------------ Rigidbody2D

float Rigidbody2D::rotation() const { return gameObject()->rotation().EulerZ(); }

void Rigidbody2D::OnEnable() {
    if (listed_) return;
    listed_ = true;
    PhysicsSystem::Get().bodies_.push_back(this);
}

void Rigidbody2D::MovePosition(Vec2 p) {
    Vec3 cur = gameObject()->position();
    gameObject()->SetPosition({p.x, p.y, cur.z});
}

// ------------------------------------------------------------ queries

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius) {
    PhysicsSystem& ps = PhysicsSystem::Get();
    std::vector<Collider2D*> out;
    // Poses as they are now, not as of the last step.
    for (auto& ref : ps.colliders_)
        if (Collider2D* c = ref.get(); c && c->id()) {
            Pose2D pose = PoseOf(c->gameObject());
            if (c->shapeChanged()) c->RefreshShape();
            ps.world.SetPose(c->id(), pose.position, pose.angle);
            ps.world.SetScale(c->id(), pose.scale);
        }
    for (ColliderId id : ps.world.OverlapCircle(center, radius))
        if (Collider2D* c = Unpack(ps.world.GetUserId(id)); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

// ------------------------------------------------------------ the frame step

void PhysicsSystem::SetLayers(CollisionLayers layers) {
    layers_ = std::move(layers);
    // Uses the layer last sent, not the object's present one; a layer changed since is picked up
    // by EarlyFrame.
    for (auto& ref : colliders_)
        if (Collider2D* c = ref.get(); c && c->id())
            world.SetLayer(c->id(), layers_.Bit(c->layer_), layers_.Mask(c->layer_));
}

void PhysicsSystem::EarlyFrame(Runtime& r) {
    const float dt = r.time.deltaTime;
    std::erase_if(bodies_, [](const Ref<Rigidbody2D>& b) {
        if (b && b->isActiveAndEnabled()) return false;
        // Clearing the flag lets OnEnable list the body again later.
        if (b) b->listed_ = false;
        return true;
    });
    for (auto& ref : bodies_) {
        Rigidbody2D* b = ref.get();
        if (!b || !b->isActiveAndEnabled()) continue;
        if (b->velocity.x != 0 || b->velocity.y != 0) {
            Vec3 p = b->gameObject()->position();
            // Velocity is per second: 4 units per second over a 0.02 s frame moves the object by
            // 0.08.
            b->gameObject()->SetPosition({p.x + b->velocity.x * dt, p.y + b->velocity.y * dt, p.z});
        }
        if (b->angularVelocity != 0) b->gameObject()->Rotate({0, 0, b->angularVelocity * dt}, TransformSpace::World);
    }

    std::erase_if(colliders_, [](const Ref<Collider2D>& c) {
        if (c && c->id()) return false;
        if (c) c->listed_ = false;
        return true;
    });
    // Runs after the bodies have moved, so the step sees this frame's positions. The pruning above
    // leaves live refs with an id, hence no null test.
    for (auto& ref : colliders_) {
        Collider2D* c = ref.get();
        Pose2D pose = PoseOf(c->gameObject());
        world.SetPose(c->id(), pose.position, pose.angle);
        world.SetScale(c->id(), pose.scale);
        if (c->gameObject()->tag != world.GetTag(c->id())) world.SetTag(c->id(), c->gameObject()->tag);
        world.SetTrigger(c->id(), c->isTrigger);
        if (c->shapeChanged()) c->RefreshShape();
        if (c->gameObject()->layer != c->layer_) {
            c->layer_ = c->gameObject()->layer;
            world.SetLayer(c->id(), layers_.Bit(c->layer_), layers_.Mask(c->layer_));
        }
    }

    // Contacts are handed out only after the step, and every handle is checked
    // again before each call: a callback may destroy the other side.
    std::vector<ContactEvent> events = world.Step();
    auto deliver = [](Collider2D* self, Collider2D* other, ContactPhase phase) {
        GameObject* o = self->gameObject();
        // Indexed with size() read afresh, because a callback may add components and reallocate
        // the vector.
        for (std::size_t i = 0; i < o->components().size(); ++i) {
            Component* comp = o->components()[i].get();
            Ref<Collider2D> otherRef = other;
            if (!otherRef || !o->activeInHierarchy()) return;
            if (!comp->enabled() || comp->destroyPending()) continue;
            if (phase == ContactPhase::Begin) comp->OnTriggerEnter2D(*other);
            else comp->OnTriggerExit2D(*other);
        }
    };
    for (const ContactEvent& e : events) {
        Collider2D* a = Unpack(e.userA);
        Collider2D* b = Unpack(e.userB);
        if (!a || !b) continue;
        // An earlier callback in this batch may have switched a side off. That cancels a Begin,
        // but an End still goes on to deliver.
        if (e.phase == ContactPhase::Begin && (!a->isActiveAndEnabled() || !b->isActiveAndEnabled())) continue;
        Ref<Collider2D> ra = a, rb = b;
        deliver(a, b, e.phase);
        // The second side is told only if both colliders outlived the first side's callbacks.
        if (ra && rb) deliver(b, a, e.phase);
    }
}

} // namespace nf
