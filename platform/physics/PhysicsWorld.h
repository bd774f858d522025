// The 2D physics layer: a world of colliders that report which of them overlap.
//
// Nothing here moves anything. The game moves its objects; the engine copies each
// collider's pose in before Step(), and Step() answers with the contacts that began
// and ended since the last step. Velocities are stored for the game to read back.
// See the design note at the top of PhysicsWorld.cpp for how pairs are found.
#pragma once

#include "platform/math/Math.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace nf {

// Index plus generation; the zero handle is null and a destroyed collider's
// handle stops resolving.
struct ColliderId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const ColliderId&) const = default;
};

enum class ShapeKind : std::uint8_t { Circle, Box, Polygon, Capsule };

// A shape in its body's frame. Offsets and points are in body units before the
// body's scale; angles are degrees.
struct ColliderShape {
    static constexpr int kMaxPoints = 8;

    ShapeKind kind = ShapeKind::Circle;
    Vec2 offset{};        // centre of a circle or box
    float radius = 0.5f;  // circle and capsule
    Vec2 size{1, 1};      // box, full width and height
    float angle = 0;      // box rotation about its centre
    Vec2 points[kMaxPoints] = {};  // polygon points (any order: the convex hull is used),
    int pointCount = 0;            // or the capsule's two end centres

    static ColliderShape Circle(float radius, Vec2 offset = {});
    static ColliderShape Box(Vec2 size, Vec2 offset = {}, float angleDegrees = 0);
    static ColliderShape Polygon(std::initializer_list<Vec2> points);
    static ColliderShape Capsule(Vec2 a, Vec2 b, float radius);
};

struct Pose2D {
    Vec2 position{};
    float angle = 0;    // degrees, counter-clockwise
    Vec2 scale{1, 1};   // scales the shape in its body frame (a circle takes the larger axis)
};

struct Bounds2D {
    Vec2 min{}, max{};
    Vec2 Center() const { return (min + max) * 0.5f; }
    Vec2 Size() const { return max - min; }
};

// Everything a collider starts with. Two colliders meet when each one's layer
// shares a bit with the other's mask, and they do not share a non-zero body.
// Layers are also what keeps a step cheap: colliders with one (layer, mask)
// that does not meet itself (shots: mask without their own layer) are never
// compared with one another.
struct ColliderDesc {
    ColliderShape shape;
    Pose2D pose;
    std::uint64_t userId = 0;   // opaque to physics: handed back in every event
    std::uint64_t body = 0;     // colliders of one body never touch each other
    std::uint32_t layer = 1;
    std::uint32_t mask = ~0u;
    bool trigger = true;
    bool enabled = true;
    Vec2 velocity{};
    float angularVelocity = 0;  // degrees per second
    std::string tag;
};

enum class ContactPhase : std::uint8_t { Begin, End };

// `a` is the older collider of the pair: created, or last switched on, before
// `b`. In an End event a destroyed collider's handle no longer resolves; its
// user id is still the one it had.
struct ContactEvent {
    ContactPhase phase = ContactPhase::Begin;
    ColliderId a, b;
    std::uint64_t userA = 0, userB = 0;
    bool trigger = true;  // either collider is a trigger
};

class PhysicsWorld {
public:
    struct Settings {
        float cellSize = 0.25f;  // broad-phase grid cell, world units: about half an enemy
    };

    PhysicsWorld();
    explicit PhysicsWorld(Settings settings);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    ColliderId Create(const ColliderDesc& desc);
    // Safe at any time, including while the last step's events are being handed
    // out: its contacts end at the next step. Unknown handles are ignored.
    void Destroy(ColliderId id);
    bool IsAlive(ColliderId id) const;
    std::size_t ColliderCount() const { return liveCount_; }

    // Switching a collider off ends its contacts at the next step; switching it
    // on again (even before that step) makes it new: everything it overlaps
    // begins afresh at the next step.
    void SetEnabled(ColliderId id, bool enabled);
    bool IsEnabled(ColliderId id) const;

    void SetPose(ColliderId id, Vec2 position, float angleDegrees);
    void SetScale(ColliderId id, Vec2 scale);
    Pose2D GetPose(ColliderId id) const;
    void SetShape(ColliderId id, const ColliderShape& shape);
    ColliderShape GetShape(ColliderId id) const;

    void SetVelocity(ColliderId id, Vec2 velocity);
    Vec2 GetVelocity(ColliderId id) const;
    void SetAngularVelocity(ColliderId id, float degreesPerSecond);
    float GetAngularVelocity(ColliderId id) const;

    void SetTrigger(ColliderId id, bool trigger);
    bool IsTrigger(ColliderId id) const;
    void SetLayer(ColliderId id, std::uint32_t layer, std::uint32_t mask);
    std::uint32_t GetLayer(ColliderId id) const;
    std::uint32_t GetMask(ColliderId id) const;
    void SetUserId(ColliderId id, std::uint64_t userId);
    std::uint64_t GetUserId(ColliderId id) const;
    void SetTag(ColliderId id, std::string tag);
    const std::string& GetTag(ColliderId id) const;

    // Finds the overlapping pairs for the poses as they are now and returns what
    // changed: every End of the step first, then every Begin, each group in
    // pair order. The list stays valid, untouched by Destroy or SetEnabled,
    // until the next Step().
    const std::vector<ContactEvent>& Step();
    const std::vector<ContactEvent>& Events() const { return events_; }
    std::size_t ContactCount() const;
    // Whether the pair was overlapping at the last step.
    bool IsTouching(ColliderId a, ColliderId b) const;

    // Queries answer from the current poses (not those of the last step). A
    // disabled collider still answers ClosestPoint and GetBounds from its shape.
    //
    // The point of the collider nearest to `point`; `point` itself when it lies inside.
    Vec2 ClosestPoint(ColliderId id, Vec2 point) const;
    Bounds2D GetBounds(ColliderId id) const;
    // The same answers for a shape in no world (a switched-off collider's).
    static Bounds2D BoundsOf(const ColliderShape& shape, const Pose2D& pose);
    static Vec2 ClosestPointOf(const ColliderShape& shape, const Pose2D& pose, Vec2 point);
    // Enabled colliders overlapping the circle whose layer meets `mask`, oldest first.
    void OverlapCircle(Vec2 center, float radius, std::vector<ColliderId>& out,
                       std::uint32_t mask = ~0u) const;
    std::vector<ColliderId> OverlapCircle(Vec2 center, float radius, std::uint32_t mask = ~0u) const;

private:
    struct Slot;
    struct Handle;
    struct SlotShape;
    struct Proxy;
    struct Contact;
    struct FilterClass;
    struct LooseShape;

    Slot* Find(ColliderId id);
    const Slot* Find(ColliderId id) const;
    void Enlist(std::uint32_t index);
    bool Listed(std::uint32_t index, std::uint64_t serial) const;
    void Refresh(std::uint32_t index) const;
    static void Refresh(const Slot& slot, const SlotShape& shape);
    static void Bake(const Slot& slot, const SlotShape& shape);
    static Vec2 ClosestPoint(const Slot& slot, const SlotShape& shape, Vec2 point);
    void BuildProxies();
    void BuildGrid(FilterClass& cls, Vec2 grow);
    void Query(const FilterClass& grid, std::uint32_t rank, bool self);
    bool ShapesOverlap(const Proxy& a, const Proxy& b) const;
    void FindPairs();
    void SortPairs();
    void DiffContacts();

    Settings settings_;
    // One collider per index in each: what every step reads (slots_), who it
    // is (handles_), and its shapes, read only when a shape changes or needs
    // Box2D's routines (shapes_).
    std::vector<Slot> slots_;
    std::vector<Handle> handles_;
    std::vector<SlotShape> shapes_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> destroyedSlots_;  // reused only after the next step
    std::size_t liveCount_ = 0;
    std::uint64_t nextSerial_ = 1;

    // Enabled colliders in serial order (creation or re-enabling). Entries whose
    // serial no longer matches their slot are stale and skipped.
    struct OrderEntry { std::uint32_t index; std::uint64_t serial; };
    std::vector<OrderEntry> order_;

    // Per step: proxies by rank, grouped by filter; pairs as (rank << pairBits_ | rank).
    std::vector<Proxy> proxies_;
    std::vector<std::uint32_t> rankOfSlot_;
    std::vector<std::uint32_t> bigProxies_;
    std::vector<FilterClass> classes_;
    std::size_t classCount_ = 0;
    int pairBits_ = 1;
    std::vector<std::uint64_t> pairs_;
    std::vector<std::uint64_t> pairScratch_;
    std::vector<std::uint32_t> radixCount_;
    std::vector<Contact> contacts_;  // live pairs, ascending by serials
    std::vector<Contact> nextContacts_;
    std::vector<std::uint32_t> begins_;  // indices into nextContacts_
    std::vector<ContactEvent> events_;
};

} // namespace nf
