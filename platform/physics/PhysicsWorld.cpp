// Design note: trigger contacts without a Box2D world.
//
// What the game asks of physics: every collider is a trigger moved by game code
// (pose set each frame, never by forces); it needs begin contacts, once per pair,
// the moment two colliders overlap; a collider pulsed off and on must give every
// collider inside it a fresh contact on the next step; plus closest-point, bounds
// and overlap-circle queries. The busiest moment is a few hundred enemies and a
// couple of thousand small shots crossing them.
//
// Why not a b2World: Box2D 2.4 reports sensor contacts only when one body of the
// pair is dynamic; it moves bodies by velocity, at most 2 units per step, and a
// body moved that way shows its contact one step late; and its broad phase (a
// dynamic tree of fattened boxes, every box overlap kept as a contact) is tuned
// for solid bodies at rest. With 500 enemies and 2,000 shots passing through
// them a b2World costs 12-37 ms a step and keeps 27,000-35,000 live contacts
// for ~5,500 real overlaps.
//
// What we do instead: a broad phase of our own and Box2D's shapes and collision
// routines for the narrow phase. bench/PhysicsBench.cpp runs that load with
// the game's layers and a ground line: this layer takes about 1.5 times as
// long as plain arrays with a hand-written grid doing the same work (pairs
// sorted, diffed against the last step, events handed out after it: 0.46 ms
// against 0.31 ms a step here), and about a fiftieth of the b2World there.
// Layers matter more than anything below: with every layer meeting every
// layer the same step costs about 16 times as much (shots against shots).
//
// Algorithm, once per Step():
//  1. Proxies. Every enabled collider gets a proxy: world transform, AABB and
//     filter. Proxies are ranked by serial, the number a collider receives when
//     it is created or switched on; a switched-off collider loses its serial, so
//     when it comes back it is a new collider and all its pairs are new pairs.
//  2. Filter classes. Proxies with the same (layer, mask) form a class. Shots
//     never meet shots, so a shot is never compared with one: for two classes
//     that meet, the smaller one (the enemies) gets a uniform grid and each
//     member of the larger one (the shots) looks into it. A class that meets
//     itself looks into its own grid, taking only members of lower rank.
//  3. Grids. A member enters every cell its AABB covers once grown by the
//     largest half size among those looking in; then anything overlapping it
//     has its AABB centre in one of those cells, so a lookup reads the single
//     cell under the centre and finds each pair once. Grids are fitted to their
//     class each step (cells of cellSize or the growth, whichever is larger, at
//     most 256 a side) and filled by counting sort. A proxy covering more than
//     64 cells (a ground line across the field, a large destroyer) joins no
//     grid and is tested against every proxy instead.
//  4. Pairs. Circles against circles and rectangles (any box or four-point
//     polygon with right angles; a circle is a rectangle of no size with a
//     radius) are tested inline and without a branch on the outcome, which in
//     a busy field is a coin toss. Other pairs test AABBs first, then use
//     b2CollidePolygonAndCircle, or b2TestOverlap (GJK) for anything else.
//  5. Order and diff. Pairs are sorted by rank (counting sort on the lower
//     rank; the runs are nearly in order). The live contacts, kept sorted by
//     serials, are turned into this step's ranks, which keeps their order, and
//     one merge with the new pairs gives the ended contacts and the begun
//     ones. Events go into a list returned after the step: ends first, then
//     begins, each in pair order, so the same calls always give the same
//     events in the same order. Destroying or disabling a collider while that
//     list is walked only clears its serial; its contacts end at the next
//     step, and a destroyed collider's slot is reused only after that step, so
//     the End event still finds its user id.
//
// Polygons are used with radius 0 rather than Box2D's 0.01 skin, which would
// make a 0.1-unit shot touch things 10% too early. Degenerate shapes (a box or
// polygon scaled to no area) take part in nothing.
#include "platform/physics/PhysicsWorld.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace nf {

namespace {

constexpr int kMaxCellsPerAxis = 256;
constexpr int kBigProxyCells = 64;
constexpr std::size_t kMaxClasses = 16;
constexpr float kMinEdge = 1e-6f;
constexpr std::uint32_t kNoRank = ~0u;

enum class Baked : std::uint8_t { Empty, Circle, Rect, Polygon, Capsule };

struct Rect {
    b2Vec2 center{0, 0};
    b2Vec2 axis{1, 0};
    float hx = 0, hy = 0;
};

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }
float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex hull, counter-clockwise, collinear points dropped (monotone chain).
int ConvexHull(b2Vec2* pts, int n, b2Vec2* hull) {
    std::sort(pts, pts + n, [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    return k > 1 ? k - 1 : k;
}

// Fills `poly` with the hull of the points; false when it has no area.
bool MakePolygon(b2Vec2* pts, int n, b2PolygonShape& poly) {
    b2Vec2 hull[2 * ColliderShape::kMaxPoints];
    int count = ConvexHull(pts, n, hull);
    if (count < 3) return false;
    b2Vec2 centroid(0, 0);
    for (int i = 0; i < count; ++i) {
        b2Vec2 edge = hull[(i + 1) % count] - hull[i];
        float len = edge.Length();
        if (len < kMinEdge) return false;
        poly.m_vertices[i] = hull[i];
        poly.m_normals[i] = b2Vec2(edge.y / len, -edge.x / len);
        centroid += hull[i];
    }
    poly.m_count = count;
    poly.m_centroid = (1.0f / static_cast<float>(count)) * centroid;  // not used by the overlap routines
    poly.m_radius = 0.0f;
    return true;
}

// A four-point polygon with right angles, as centre, x axis and half size.
bool AsRect(const b2PolygonShape& poly, Rect& rect) {
    if (poly.m_count != 4) return false;
    const b2Vec2* v = poly.m_vertices;
    const b2Vec2 e0 = v[1] - v[0], e1 = v[2] - v[1], e2 = v[3] - v[2];
    const float l0 = e0.Length(), l1 = e1.Length();
    if (std::fabs(b2Dot(e0, e1)) > 1e-5f * l0 * l1 || (e0 + e2).Length() > 1e-5f * l0) return false;
    rect.center = 0.5f * (v[0] + v[2]);
    rect.axis = (1.0f / l0) * e0;
    rect.hx = 0.5f * l0;
    rect.hy = 0.5f * l1;
    return true;
}

} // namespace

ColliderShape ColliderShape::Circle(float radius, Vec2 offset) {
    ColliderShape s;
    s.kind = ShapeKind::Circle;
    s.radius = radius;
    s.offset = offset;
    return s;
}

ColliderShape ColliderShape::Box(Vec2 size, Vec2 offset, float angleDegrees) {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    s.size = size;
    s.offset = offset;
    s.angle = angleDegrees;
    return s;
}

ColliderShape ColliderShape::Polygon(std::initializer_list<Vec2> points) {
    ColliderShape s;
    s.kind = ShapeKind::Polygon;
    for (Vec2 p : points) {
        if (s.pointCount == kMaxPoints) break;
        s.points[s.pointCount++] = p;
    }
    return s;
}

ColliderShape ColliderShape::Capsule(Vec2 a, Vec2 b, float radius) {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.points[0] = a;
    s.points[1] = b;
    s.pointCount = 2;
    s.radius = radius;
    return s;
}

struct PhysicsWorld::Slot {
    mutable bool shapeDirty = true;
    mutable bool poseDirty = true;
    mutable Baked baked = Baked::Empty;
    bool enabled = true;
    std::uint32_t layer = 1, mask = ~0u;
    std::uint64_t body = 0;
    Pose2D pose;
    // Derived from shape, scale and pose.
    mutable float radius = 0;         // circle or capsule, scaled
    mutable b2Vec2 localCenter{0, 0}; // circle or rectangle centre in the body frame
    mutable Rect localRect;           // rectangle axis and half size in the body frame
    mutable b2Transform xf;
    mutable b2AABB aabb;
    mutable b2Vec2 center{0, 0};      // world centre of a circle or rectangle
    mutable b2Vec2 axis{1, 0};        // world x axis of a rectangle
    Vec2 velocity{};
    float angularVelocity = 0;
};

// Who a slot is, apart from the rest so that handing out events, which looks
// colliders up in no particular order, stays in a small array.
struct PhysicsWorld::Handle {
    std::uint64_t serial = 0;  // 0 while disabled or destroyed
    std::uint64_t userId = 0;
    std::uint32_t generation = 1;
    bool alive = false;
    bool trigger = true;
};

struct PhysicsWorld::SlotShape {
    ColliderShape shape;
    std::string tag;
    mutable b2CircleShape circle;
    mutable b2PolygonShape polygon;
    mutable b2EdgeShape capsule;

    const b2Shape* Get(Baked kind) const {
        switch (kind) {
        case Baked::Circle: return &circle;
        case Baked::Rect:
        case Baked::Polygon: return &polygon;
        case Baked::Capsule: return &capsule;
        case Baked::Empty: break;
        }
        return nullptr;
    }
};

struct PhysicsWorld::Proxy {
    float minX, minY, maxX, maxY;
    float x, y;    // centre of a circle or rectangle
    float r;       // circle radius (0 for a rectangle)
    float hx, hy;  // rectangle half size (0 for a circle)
    float ax, ay;  // rectangle x axis ((1, 0) for a circle)
    std::uint32_t layer, mask;
    std::uint64_t body;
    std::uint64_t serial;
    std::uint32_t slot;
    Baked kind;
    bool big;
};

// A live pair, by serials for ordering and slots for the events. A slot
// destroyed since the last step is not reused before this step is over, so it
// still holds the user id and trigger flag its End event reports.
struct PhysicsWorld::Contact {
    std::uint64_t serialA, serialB;
    std::uint32_t slotA, slotB;
};

struct PhysicsWorld::FilterClass {
    std::uint32_t layer = 0, mask = 0;
    std::vector<std::uint32_t> members;  // ranks, ascending
    Vec2 halfSize{};                     // the largest member half size

    // The grid over the members, built only when someone looks into it.
    struct Cell { std::int32_t cx0, cy0, cx1, cy1; };
    bool gridBuilt = false;
    Vec2 grow{};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    float originX = 0, originY = 0, invW = 1, invH = 1;
    int nx = 1, ny = 1;
    std::vector<Cell> cells;             // the cells each member covers
    std::vector<std::uint32_t> start;    // nx * ny + 1 offsets into entries
    std::vector<std::uint32_t> cursor;
    std::vector<std::uint32_t> entries;  // member ranks, ascending within a cell

    int CellX(float x) const { return std::clamp(static_cast<int>((x - originX) * invW), 0, nx - 1); }
    int CellY(float y) const { return std::clamp(static_cast<int>((y - originY) * invH), 0, ny - 1); }
};

namespace {

// One branch, not four: whether two boxes overlap is a coin toss in a busy field.
bool Overlap(const auto& a, const auto& b) {
    return (b.minX <= a.maxX) & (b.maxX >= a.minX) & (b.minY <= a.maxY) & (b.maxY >= a.minY);
}

bool Accepts(const auto& a, const auto& b) {
    return ((a.layer & b.mask) != 0) & ((b.layer & a.mask) != 0) & ((a.body == 0) | (a.body != b.body));
}

inline bool CircleTouchesRect(float cx, float cy, float r, float bx, float by, float ax, float ay, float hx, float hy) {
    const float dx = cx - bx, dy = cy - by;
    const float lx = dx * ax + dy * ay, ly = dy * ax - dx * ay;  // in the rectangle's frame
    const float ox = lx - std::clamp(lx, -hx, hx), oy = ly - std::clamp(ly, -hy, hy);
    return ox * ox + oy * oy <= r * r;
}

// Circles against circles and rectangles, without leaving the proxies. A
// circle is a rectangle of no size with a radius, so one test serves both:
// the distance from the circle's centre to the other's rectangle against the
// sum of the radii.
inline bool ShapesOverlapInline(const auto& a, const auto& b, bool& decided) {
    const bool roundA = a.kind == Baked::Circle;
    decided = (roundA || b.kind == Baked::Circle) && a.kind <= Baked::Rect && b.kind <= Baked::Rect;
    if (!decided) return false;
    const auto& c = roundA ? a : b;
    const auto& r = roundA ? b : a;
    return CircleTouchesRect(c.x, c.y, c.r + r.r, r.x, r.y, r.ax, r.ay, r.hx, r.hy);
}

} // namespace

PhysicsWorld::PhysicsWorld() : PhysicsWorld(Settings{}) {}
PhysicsWorld::PhysicsWorld(Settings settings) : settings_(settings) {
    if (!(settings_.cellSize > 0.0f)) settings_.cellSize = Settings{}.cellSize;
}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld::Slot* PhysicsWorld::Find(ColliderId id) {
    if (id.index >= handles_.size()) return nullptr;
    const Handle& h = handles_[id.index];
    return h.alive && h.generation == id.generation ? &slots_[id.index] : nullptr;
}

const PhysicsWorld::Slot* PhysicsWorld::Find(ColliderId id) const {
    return const_cast<PhysicsWorld*>(this)->Find(id);
}

void PhysicsWorld::Enlist(std::uint32_t index) {
    handles_[index].serial = nextSerial_++;
    order_.push_back({index, handles_[index].serial});
}

bool PhysicsWorld::Listed(std::uint32_t index, std::uint64_t serial) const {
    return handles_[index].serial == serial;
}

ColliderId PhysicsWorld::Create(const ColliderDesc& desc) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        shapes_.emplace_back();
        handles_.emplace_back();
    }
    Handle& h = handles_[index];
    h.alive = true;
    h.userId = desc.userId;
    h.trigger = desc.trigger;
    Slot& s = slots_[index];
    s = Slot{};
    s.enabled = desc.enabled;
    s.layer = desc.layer;
    s.mask = desc.mask;
    s.body = desc.body;
    s.pose = desc.pose;
    s.velocity = desc.velocity;
    s.angularVelocity = desc.angularVelocity;
    shapes_[index].shape = desc.shape;
    shapes_[index].tag = desc.tag;
    ++liveCount_;
    if (desc.enabled) Enlist(index);
    return {index, h.generation};
}

void PhysicsWorld::Destroy(ColliderId id) {
    Slot* s = Find(id);
    if (!s) return;
    Handle& h = handles_[id.index];
    h.alive = false;
    if (++h.generation == 0) h.generation = 1;
    h.serial = 0;
    shapes_[id.index].tag.clear();
    destroyedSlots_.push_back(id.index);  // free once the next step has ended its contacts
    --liveCount_;
}

bool PhysicsWorld::IsAlive(ColliderId id) const { return Find(id) != nullptr; }

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    Slot* s = Find(id);
    if (!s || s->enabled == enabled) return;
    s->enabled = enabled;
    if (enabled) Enlist(id.index);
    else handles_[id.index].serial = 0;
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
    const Slot* s = Find(id);
    return s && s->enabled;
}

void PhysicsWorld::SetPose(ColliderId id, Vec2 position, float angleDegrees) {
    Slot* s = Find(id);
    if (!s) return;
    if (s->pose.position == position && s->pose.angle == angleDegrees) return;
    s->pose.position = position;
    s->pose.angle = angleDegrees;
    s->poseDirty = true;
}

void PhysicsWorld::SetScale(ColliderId id, Vec2 scale) {
    Slot* s = Find(id);
    if (!s || s->pose.scale == scale) return;
    s->pose.scale = scale;
    s->shapeDirty = true;
}

Pose2D PhysicsWorld::GetPose(ColliderId id) const {
    const Slot* s = Find(id);
    return s ? s->pose : Pose2D{};
}

void PhysicsWorld::SetShape(ColliderId id, const ColliderShape& shape) {
    if (Slot* s = Find(id)) {
        shapes_[id.index].shape = shape;
        s->shapeDirty = true;
    }
}

ColliderShape PhysicsWorld::GetShape(ColliderId id) const {
    return Find(id) ? shapes_[id.index].shape : ColliderShape{};
}

void PhysicsWorld::SetVelocity(ColliderId id, Vec2 velocity) {
    if (Slot* s = Find(id)) s->velocity = velocity;
}
Vec2 PhysicsWorld::GetVelocity(ColliderId id) const {
    const Slot* s = Find(id);
    return s ? s->velocity : Vec2{};
}
void PhysicsWorld::SetAngularVelocity(ColliderId id, float degreesPerSecond) {
    if (Slot* s = Find(id)) s->angularVelocity = degreesPerSecond;
}
float PhysicsWorld::GetAngularVelocity(ColliderId id) const {
    const Slot* s = Find(id);
    return s ? s->angularVelocity : 0.0f;
}
void PhysicsWorld::SetTrigger(ColliderId id, bool trigger) {
    if (Find(id)) handles_[id.index].trigger = trigger;
}
bool PhysicsWorld::IsTrigger(ColliderId id) const {
    const Slot* s = Find(id);
    return s && handles_[id.index].trigger;
}
void PhysicsWorld::SetLayer(ColliderId id, std::uint32_t layer, std::uint32_t mask) {
    if (Slot* s = Find(id)) {
        s->layer = layer;
        s->mask = mask;
    }
}
std::uint32_t PhysicsWorld::GetLayer(ColliderId id) const {
    const Slot* s = Find(id);
    return s ? s->layer : 0;
}
std::uint32_t PhysicsWorld::GetMask(ColliderId id) const {
    const Slot* s = Find(id);
    return s ? s->mask : 0;
}
void PhysicsWorld::SetUserId(ColliderId id, std::uint64_t userId) {
    if (Find(id)) handles_[id.index].userId = userId;
}
std::uint64_t PhysicsWorld::GetUserId(ColliderId id) const {
    const Slot* s = Find(id);
    return s ? handles_[id.index].userId : 0;
}
void PhysicsWorld::SetTag(ColliderId id, std::string tag) {
    if (Find(id)) shapes_[id.index].tag = std::move(tag);
}
const std::string& PhysicsWorld::GetTag(ColliderId id) const {
    static const std::string none;
    return Find(id) ? shapes_[id.index].tag : none;
}

// Rebuilds the shape in the body frame, scaled.
void PhysicsWorld::Bake(const Slot& s, const SlotShape& sh) {
    const ColliderShape& shape = sh.shape;
    const Vec2 scale = s.pose.scale;
    const float radiusScale = std::max(std::fabs(scale.x), std::fabs(scale.y));
    auto scaled = [&](Vec2 p) { return b2Vec2(p.x * scale.x, p.y * scale.y); };

    s.baked = Baked::Empty;
    s.radius = 0;
    s.localCenter = scaled(shape.offset);
    switch (shape.kind) {
    case ShapeKind::Circle:
        sh.circle.m_p = s.localCenter;
        sh.circle.m_radius = s.radius = std::max(0.0f, shape.radius * radiusScale);
        s.baked = Baked::Circle;
        break;
    case ShapeKind::Box: {
        const float hx = shape.size.x * 0.5f, hy = shape.size.y * 0.5f;
        const b2Rot rot(shape.angle * kDeg2Rad);
        const b2Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
        b2Vec2 pts[4];
        for (int i = 0; i < 4; ++i) {
            const b2Vec2 c = b2Mul(rot, corners[i]);
            pts[i] = scaled(Vec2{c.x + shape.offset.x, c.y + shape.offset.y});
        }
        if (MakePolygon(pts, 4, sh.polygon)) s.baked = Baked::Polygon;
        break;
    }
    case ShapeKind::Polygon: {
        b2Vec2 pts[ColliderShape::kMaxPoints];
        const int n = std::clamp(shape.pointCount, 0, ColliderShape::kMaxPoints);
        for (int i = 0; i < n; ++i) pts[i] = scaled(shape.points[i]);
        if (MakePolygon(pts, n, sh.polygon)) s.baked = Baked::Polygon;
        break;
    }
    case ShapeKind::Capsule: {
        if (shape.pointCount < 2) break;
        const b2Vec2 a = scaled(shape.points[0]), b = scaled(shape.points[1]);
        s.radius = std::max(0.0f, shape.radius * radiusScale);
        if ((b - a).Length() < kMinEdge) {
            sh.circle.m_p = s.localCenter = a;
            sh.circle.m_radius = s.radius;
            s.baked = Baked::Circle;
        } else {
            sh.capsule.SetTwoSided(a, b);
            sh.capsule.m_radius = s.radius;
            s.baked = Baked::Capsule;
        }
        break;
    }
    }
    if (s.baked == Baked::Polygon && AsRect(sh.polygon, s.localRect)) {
        s.baked = Baked::Rect;
        s.localCenter = s.localRect.center;
    }
}

// Brings the world transform and AABB up to date with shape, scale and pose.
void PhysicsWorld::Refresh(std::uint32_t index) const { Refresh(slots_[index], shapes_[index]); }

void PhysicsWorld::Refresh(const Slot& s, const SlotShape& sh) {
    if (!s.shapeDirty && !s.poseDirty) return;
    if (s.shapeDirty) Bake(s, sh);
    s.xf.p = ToB2(s.pose.position);
    if (s.pose.angle == 0.0f) s.xf.q.SetIdentity();
    else s.xf.q.Set(s.pose.angle * kDeg2Rad);
    s.center = b2Mul(s.xf, s.localCenter);
    switch (s.baked) {
    case Baked::Circle:
        s.aabb.lowerBound = s.center - b2Vec2(s.radius, s.radius);
        s.aabb.upperBound = s.center + b2Vec2(s.radius, s.radius);
        break;
    case Baked::Rect: {
        s.axis = b2Mul(s.xf.q, s.localRect.axis);
        const float ex = std::fabs(s.axis.x) * s.localRect.hx + std::fabs(s.axis.y) * s.localRect.hy;
        const float ey = std::fabs(s.axis.y) * s.localRect.hx + std::fabs(s.axis.x) * s.localRect.hy;
        s.aabb.lowerBound = s.center - b2Vec2(ex, ey);
        s.aabb.upperBound = s.center + b2Vec2(ex, ey);
        break;
    }
    case Baked::Polygon: sh.polygon.ComputeAABB(&s.aabb, s.xf, 0); break;
    case Baked::Capsule: sh.capsule.ComputeAABB(&s.aabb, s.xf, 0); break;
    case Baked::Empty: s.aabb.lowerBound = s.aabb.upperBound = s.center; break;
    }
    s.shapeDirty = s.poseDirty = false;
}

const std::vector<ContactEvent>& PhysicsWorld::Step() {
    BuildProxies();
    FindPairs();
    SortPairs();
    DiffContacts();
    return events_;
}

void PhysicsWorld::BuildProxies() {
    std::erase_if(order_, [&](const OrderEntry& e) { return !Listed(e.index, e.serial); });
    proxies_.clear();
    bigProxies_.clear();
    for (std::size_t c = 0; c < classCount_; ++c) {
        classes_[c].members.clear();
        classes_[c].halfSize = {};
        classes_[c].gridBuilt = false;
    }
    classCount_ = 0;
    rankOfSlot_.assign(slots_.size(), kNoRank);
    const float invCell = 1.0f / settings_.cellSize;

    for (const OrderEntry& e : order_) {
        Refresh(e.index);
        const Slot& s = slots_[e.index];
        if (s.baked == Baked::Empty) continue;
        Proxy p;
        p.minX = s.aabb.lowerBound.x;
        p.minY = s.aabb.lowerBound.y;
        p.maxX = s.aabb.upperBound.x;
        p.maxY = s.aabb.upperBound.y;
        p.x = s.center.x;
        p.y = s.center.y;
        const bool rect = s.baked == Baked::Rect;
        p.r = s.radius;
        p.hx = rect ? s.localRect.hx : 0.0f;
        p.hy = rect ? s.localRect.hy : 0.0f;
        p.ax = rect ? s.axis.x : 1.0f;
        p.ay = rect ? s.axis.y : 0.0f;
        p.layer = s.layer;
        p.mask = s.mask;
        p.body = s.body;
        p.serial = e.serial;
        p.slot = e.index;
        p.kind = s.baked;
        const float cellsX = (p.maxX - p.minX) * invCell + 1.0f;  // about; no need to floor
        const float cellsY = (p.maxY - p.minY) * invCell + 1.0f;
        p.big = cellsX * cellsY > static_cast<float>(kBigProxyCells);
        const auto rank = static_cast<std::uint32_t>(proxies_.size());
        rankOfSlot_[e.index] = rank;
        proxies_.push_back(p);
        if (p.big) {
            bigProxies_.push_back(rank);
            continue;
        }
        // Few distinct filters exist; past kMaxClasses the last class takes
        // everyone else, and the per-pair filter test keeps the result right.
        std::size_t c = 0;
        while (c < classCount_ && !(classes_[c].layer == p.layer && classes_[c].mask == p.mask)) ++c;
        if (c == classCount_) {
            if (classCount_ < kMaxClasses) {
                if (classes_.size() == classCount_) classes_.emplace_back();
                classes_[c].layer = p.layer;
                classes_[c].mask = p.mask;
                ++classCount_;
            } else {
                c = kMaxClasses - 1;
                classes_[c].layer |= p.layer;
                classes_[c].mask |= p.mask;
            }
        }
        FilterClass& cls = classes_[c];
        cls.members.push_back(rank);
        cls.halfSize.x = std::max(cls.halfSize.x, 0.5f * (p.maxX - p.minX));
        cls.halfSize.y = std::max(cls.halfSize.y, 0.5f * (p.maxY - p.minY));
    }
    pairBits_ = std::max(1, static_cast<int>(std::bit_width(proxies_.size())));
}

// Enters every member in the cells its AABB covers once grown by `grow`, the
// largest half size among the colliders that will look into the grid: then a
// collider overlapping a member has its centre in one of the member's cells.
void PhysicsWorld::BuildGrid(FilterClass& g, Vec2 grow) {
    if (g.gridBuilt && g.grow == grow) return;
    g.gridBuilt = true;
    g.grow = grow;
    const Proxy& first = proxies_[g.members[0]];
    g.minX = first.minX;
    g.minY = first.minY;
    g.maxX = first.maxX;
    g.maxY = first.maxY;
    for (std::uint32_t rank : g.members) {
        const Proxy& p = proxies_[rank];
        g.minX = std::min(g.minX, p.minX);
        g.minY = std::min(g.minY, p.minY);
        g.maxX = std::max(g.maxX, p.maxX);
        g.maxY = std::max(g.maxY, p.maxY);
    }
    // Cells no smaller than the growth, so a member covers a few cells only;
    // past 256 cells a side the cells grow instead.
    const float cell = std::max({settings_.cellSize, grow.x, grow.y});
    auto fit = [&](float extent, int& n, float& inv) {
        const float wanted = std::ceil(extent / cell);
        n = static_cast<int>(std::clamp(wanted, 1.0f, static_cast<float>(kMaxCellsPerAxis)));
        inv = 1.0f / std::max(cell, extent / static_cast<float>(n));
    };
    g.originX = g.minX - grow.x;
    g.originY = g.minY - grow.y;
    fit(g.maxX - g.minX + 2 * grow.x, g.nx, g.invW);
    fit(g.maxY - g.minY + 2 * grow.y, g.ny, g.invH);

    const std::size_t cells = static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny);
    g.start.assign(cells + 1, 0);
    g.cells.resize(g.members.size());
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < g.members.size(); ++i) {
        const Proxy& p = proxies_[g.members[i]];
        FilterClass::Cell& m = g.cells[i];
        m = {g.CellX(p.minX - grow.x), g.CellY(p.minY - grow.y), g.CellX(p.maxX + grow.x), g.CellY(p.maxY + grow.y)};
        for (int y = m.cy0; y <= m.cy1; ++y)
            for (int x = m.cx0; x <= m.cx1; ++x) ++g.start[static_cast<std::size_t>(y) * g.nx + x + 1];
        total += static_cast<std::uint32_t>((m.cx1 - m.cx0 + 1) * (m.cy1 - m.cy0 + 1));
    }
    for (std::size_t c = 0; c < cells; ++c) g.start[c + 1] += g.start[c];
    g.cursor.assign(g.start.begin(), g.start.end() - 1);
    g.entries.resize(total);
    for (std::uint32_t i = 0; i < g.members.size(); ++i) {
        const FilterClass::Cell& m = g.cells[i];
        for (int y = m.cy0; y <= m.cy1; ++y)
            for (int x = m.cx0; x <= m.cx1; ++x) g.entries[g.cursor[static_cast<std::size_t>(y) * g.nx + x]++] = g.members[i];
    }
}

// Pairs proxy `rank` with the members of `grid` it overlaps. A member of the
// grid's own class (self) takes only earlier members, so a pair is found once.
// The common case, a circle against circles and rectangles, runs without a
// branch on the outcome: in a busy field hit or miss is a coin toss.
void PhysicsWorld::Query(const FilterClass& g, std::uint32_t rank, bool self) {
    const Proxy& q = proxies_[rank];
    const float x = 0.5f * (q.minX + q.maxX), y = 0.5f * (q.minY + q.maxY);
    if (x < g.originX || y < g.originY) return;
    const int cx = static_cast<int>((x - g.originX) * g.invW), cy = static_cast<int>((y - g.originY) * g.invH);
    if (cx >= g.nx || cy >= g.ny) return;
    const std::size_t c = static_cast<std::size_t>(cy) * g.nx + cx;
    const std::uint32_t* it = g.entries.data() + g.start[c];
    const std::uint32_t* last = g.entries.data() + g.start[c + 1];
    if (self) last = std::lower_bound(it, last, rank);
    std::size_t count = pairs_.size();
    pairs_.resize(count + static_cast<std::size_t>(last - it));
    std::uint64_t* out = pairs_.data();
    for (; it != last; ++it) {
        const Proxy& p = proxies_[*it];
        bool decided;
        bool hit = ShapesOverlapInline(p, q, decided);
        if (!decided) hit = Overlap(p, q) && ShapesOverlap(p, q);
        hit &= Accepts(p, q);
        const std::uint64_t lo = std::min(*it, rank), hi = std::max(*it, rank);
        out[count] = lo << pairBits_ | hi;
        count += hit;
    }
    pairs_.resize(count);
}

bool PhysicsWorld::ShapesOverlap(const Proxy& a, const Proxy& b) const {
    bool decided;
    const bool hit = ShapesOverlapInline(a, b, decided);
    if (decided) return hit;
    const SlotShape& sa = shapes_[a.slot];
    const SlotShape& sb = shapes_[b.slot];
    const b2Transform& xa = slots_[a.slot].xf;
    const b2Transform& xb = slots_[b.slot].xf;
    b2Manifold m;
    const bool polyA = a.kind == Baked::Polygon || a.kind == Baked::Rect;
    const bool polyB = b.kind == Baked::Polygon || b.kind == Baked::Rect;
    if (polyA && b.kind == Baked::Circle) {
        b2CollidePolygonAndCircle(&m, &sa.polygon, xa, &sb.circle, xb);
        return m.pointCount > 0;
    }
    if (a.kind == Baked::Circle && polyB) {
        b2CollidePolygonAndCircle(&m, &sb.polygon, xb, &sa.circle, xa);
        return m.pointCount > 0;
    }
    return b2TestOverlap(sa.Get(a.kind), 0, sb.Get(b.kind), 0, xa, xb);
}

void PhysicsWorld::FindPairs() {
    pairs_.clear();
    for (std::size_t a = 0; a < classCount_; ++a) {
        for (std::size_t b = a; b < classCount_; ++b) {
            FilterClass& ca = classes_[a];
            FilterClass& cb = classes_[b];
            if (!(ca.layer & cb.mask) || !(cb.layer & ca.mask)) continue;
            if (a == b) {
                if (ca.members.size() < 2) continue;
                BuildGrid(ca, ca.halfSize);
                for (std::uint32_t rank : ca.members) Query(ca, rank, true);
                continue;
            }
            // The smaller class gets the grid, the larger one looks into it.
            FilterClass& grid = ca.members.size() <= cb.members.size() ? ca : cb;
            FilterClass& other = &grid == &ca ? cb : ca;
            BuildGrid(grid, other.halfSize);
            for (std::uint32_t rank : other.members) Query(grid, rank, false);
        }
    }
    for (std::uint32_t p : bigProxies_) {
        const Proxy& big = proxies_[p];
        for (std::uint32_t q = 0; q < proxies_.size(); ++q) {
            const Proxy& other = proxies_[q];
            if (q == p || (other.big && q < p)) continue;
            if (!Overlap(big, other) || !Accepts(big, other) || !ShapesOverlap(big, other)) continue;
            pairs_.push_back(static_cast<std::uint64_t>(std::min(p, q)) << pairBits_ | std::max(p, q));
        }
    }
}

// Counting sort by the lower rank, then each run by the higher rank. Runs are
// short and mostly in order already (queries go in rank order), so the
// insertion sort has little to do.
void PhysicsWorld::SortPairs() {
    if (pairs_.size() < 64) {
        std::sort(pairs_.begin(), pairs_.end());
        return;
    }
    const std::size_t buckets = proxies_.size() + 1;
    radixCount_.assign(buckets + 1, 0);
    for (std::uint64_t k : pairs_) ++radixCount_[(k >> pairBits_) + 1];
    for (std::size_t i = 1; i <= buckets; ++i) radixCount_[i] += radixCount_[i - 1];
    pairScratch_.resize(pairs_.size());
    for (std::uint64_t k : pairs_) pairScratch_[radixCount_[k >> pairBits_]++] = k;
    pairs_.swap(pairScratch_);
    // radixCount_[lo] now ends run lo; run lo starts where run lo - 1 ends.
    std::size_t begin = 0;
    for (std::size_t lo = 0; lo < buckets; ++lo) {
        const std::size_t end = radixCount_[lo];
        for (std::size_t i = begin + 1; i < end; ++i) {
            const std::uint64_t k = pairs_[i];
            std::size_t j = i;
            for (; j > begin && pairs_[j - 1] > k; --j) pairs_[j] = pairs_[j - 1];
            pairs_[j] = k;
        }
        begin = end;
    }
}

void PhysicsWorld::DiffContacts() {
    events_.clear();
    begins_.clear();
    nextContacts_.clear();
    auto idOf = [&](std::uint32_t slot) {
        const Handle& h = handles_[slot];
        // Destroyed since the last step: its generation moved on by one.
        const std::uint32_t generation = h.alive ? h.generation : (h.generation == 1 ? ~0u : h.generation - 1);
        return ColliderId{slot, generation};
    };
    auto event = [&](ContactPhase phase, const Contact& c) {
        const Handle& a = handles_[c.slotA];
        const Handle& b = handles_[c.slotB];
        events_.push_back({phase, idOf(c.slotA), idOf(c.slotB), a.userId, b.userId, a.trigger || b.trigger});
    };
    // A live contact as this step's rank pair, or kGone when either collider
    // has left (destroyed, switched off, no shape) or come back as a new one.
    // Ranks follow serials, so the keys come out in order.
    constexpr std::uint64_t kGone = ~std::uint64_t{0};
    auto keyOf = [&](const Contact& c) {
        const std::uint32_t ra = rankOfSlot_[c.slotA], rb = rankOfSlot_[c.slotB];
        if (ra == kNoRank || rb == kNoRank || handles_[c.slotA].serial != c.serialA || handles_[c.slotB].serial != c.serialB)
            return kGone;
        return static_cast<std::uint64_t>(ra) << pairBits_ | rb;
    };
    std::size_t i = 0;
    std::uint64_t old = contacts_.empty() ? kGone : keyOf(contacts_[0]);
    for (std::uint64_t pair : pairs_) {
        while (i < contacts_.size() && (old == kGone || old < pair)) {
            event(ContactPhase::End, contacts_[i]);
            if (++i < contacts_.size()) old = keyOf(contacts_[i]);
        }
        if (i < contacts_.size() && old == pair) {
            nextContacts_.push_back(contacts_[i]);
            if (++i < contacts_.size()) old = keyOf(contacts_[i]);
            continue;
        }
        const Proxy& pa = proxies_[pair >> pairBits_];
        const Proxy& pb = proxies_[pair & ((std::uint64_t{1} << pairBits_) - 1)];
        begins_.push_back(static_cast<std::uint32_t>(nextContacts_.size()));
        nextContacts_.push_back({pa.serial, pb.serial, pa.slot, pb.slot});
    }
    for (; i < contacts_.size(); ++i) event(ContactPhase::End, contacts_[i]);
    for (std::uint32_t k : begins_) event(ContactPhase::Begin, nextContacts_[k]);
    contacts_.swap(nextContacts_);

    freeSlots_.insert(freeSlots_.end(), destroyedSlots_.begin(), destroyedSlots_.end());
    destroyedSlots_.clear();
}

std::size_t PhysicsWorld::ContactCount() const { return contacts_.size(); }

bool PhysicsWorld::IsTouching(ColliderId a, ColliderId b) const {
    const Slot* sa = Find(a);
    const Slot* sb = Find(b);
    if (!sa || !sb) return false;
    const std::uint64_t serialA = handles_[a.index].serial, serialB = handles_[b.index].serial;
    if (!serialA || !serialB) return false;
    const std::uint64_t lo = std::min(serialA, serialB), hi = std::max(serialA, serialB);
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), std::pair{lo, hi}, [](const Contact& c, const auto& key) {
        return c.serialA < key.first || (c.serialA == key.first && c.serialB < key.second);
    });
    return it != contacts_.end() && it->serialA == lo && it->serialB == hi;
}

Vec2 PhysicsWorld::ClosestPoint(ColliderId id, Vec2 point) const {
    const Slot* s = Find(id);
    if (!s) return point;
    Refresh(id.index);
    return ClosestPoint(*s, shapes_[id.index], point);
}

Vec2 PhysicsWorld::ClosestPoint(const Slot& s, const SlotShape& sh, Vec2 point) {
    switch (s.baked) {
    case Baked::Empty: return FromB2(s.center);
    case Baked::Circle: {
        const Vec2 c = FromB2(s.center);
        const Vec2 d = point - c;
        const float len = d.Length();
        return len <= s.radius ? point : c + d * (s.radius / len);
    }
    case Baked::Rect:
    case Baked::Polygon:
    case Baked::Capsule: break;
    }
    // Distance from the shape's core (radius left out) to the point, by GJK.
    const b2Vec2 target = ToB2(point);
    b2DistanceInput in;
    in.proxyA.Set(sh.Get(s.baked), 0);
    in.proxyB.Set(&target, 1, 0.0f);
    in.transformA = s.xf;
    in.transformB.SetIdentity();
    in.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    const float radius = s.baked == Baked::Capsule ? s.radius : 0.0f;
    if (out.distance <= radius) return point;
    return FromB2(out.pointA + (radius / out.distance) * (target - out.pointA));
}

// A shape at a pose, baked on the stack: the same routines as a collider in
// the world, so the answers agree to the bit.
struct PhysicsWorld::LooseShape {
    Slot slot;
    SlotShape shape;
    LooseShape(const ColliderShape& s, const Pose2D& pose) {
        shape.shape = s;
        slot.pose = pose;
        Refresh(slot, shape);
    }
};

Bounds2D PhysicsWorld::BoundsOf(const ColliderShape& shape, const Pose2D& pose) {
    const LooseShape loose(shape, pose);
    return {FromB2(loose.slot.aabb.lowerBound), FromB2(loose.slot.aabb.upperBound)};
}

Vec2 PhysicsWorld::ClosestPointOf(const ColliderShape& shape, const Pose2D& pose, Vec2 point) {
    const LooseShape loose(shape, pose);
    return ClosestPoint(loose.slot, loose.shape, point);
}

Bounds2D PhysicsWorld::GetBounds(ColliderId id) const {
    const Slot* s = Find(id);
    if (!s) return {};
    Refresh(id.index);
    return {FromB2(s->aabb.lowerBound), FromB2(s->aabb.upperBound)};
}

void PhysicsWorld::OverlapCircle(Vec2 center, float radius, std::vector<ColliderId>& out, std::uint32_t mask) const {
    out.clear();
    b2CircleShape query;
    query.m_p.SetZero();
    query.m_radius = std::max(0.0f, radius);
    b2Transform xf;
    xf.Set(ToB2(center), 0.0f);
    const b2AABB box{{center.x - query.m_radius, center.y - query.m_radius},
                     {center.x + query.m_radius, center.y + query.m_radius}};
    for (const OrderEntry& e : order_) {
        if (!Listed(e.index, e.serial)) continue;
        const Slot& s = slots_[e.index];
        if (!(s.layer & mask)) continue;
        Refresh(e.index);
        if (s.baked == Baked::Empty || !b2TestOverlap(box, s.aabb)) continue;
        bool hit = false;
        switch (s.baked) {
        case Baked::Circle: {
            const b2Vec2 d = s.center - xf.p;
            const float r = s.radius + query.m_radius;
            hit = b2Dot(d, d) <= r * r;
            break;
        }
        case Baked::Rect:
            hit = CircleTouchesRect(center.x, center.y, query.m_radius, s.center.x, s.center.y, s.axis.x, s.axis.y,
                                    s.localRect.hx, s.localRect.hy);
            break;
        case Baked::Polygon: {
            b2Manifold m;
            b2CollidePolygonAndCircle(&m, &shapes_[e.index].polygon, s.xf, &query, xf);
            hit = m.pointCount > 0;
            break;
        }
        case Baked::Capsule: hit = b2TestOverlap(&shapes_[e.index].capsule, 0, &query, 0, s.xf, xf); break;
        case Baked::Empty: break;
        }
        if (hit) out.push_back({e.index, handles_[e.index].generation});
    }
}

std::vector<ColliderId> PhysicsWorld::OverlapCircle(Vec2 center, float radius, std::uint32_t mask) const {
    std::vector<ColliderId> out;
    OverlapCircle(center, radius, out, mask);
    return out;
}

} // namespace nf
