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
// dynamic tree with fattened boxes) is tuned for solid bodies at rest. With 500
// enemies and 2,000 shots passing through them a b2World costs 20-37 ms a step
// and keeps ~27,000 live contacts for ~5,200 real overlaps.
//
// What we do instead: our own broad phase and Box2D's shapes and collision
// routines for the narrow phase. Measured with bench/PhysicsBench.cpp at that
// load, this costs a fraction of a millisecond a step.
//
// Algorithm, once per Step():
//  1. Proxies. Every enabled collider gets a proxy: world transform, AABB and
//     filter. Proxies are ranked by serial, the number a collider receives when
//     it is created or switched on; a switched-off collider loses its serial, so
//     when it comes back it is a new collider and all its pairs are new pairs.
//  2. Grid. A uniform grid (cellSize, re-fitted each step to the proxies'
//     extent, at most 256 cells a side) is filled by counting sort, so each
//     cell lists its proxies by ascending rank. A proxy covering more than 64
//     cells (a ground line across the field, a large destroyer) stays out of
//     the grid and is tested against every other proxy instead.
//  3. Pairs. For each proxy p in rank order we visit the cells it covers and
//     test only the entries of rank q > p. A pair sharing several cells is
//     tested in just one: the cell holding the lower-left corner of the overlap
//     of the two cell ranges. Tests run cheapest first: layer/mask and body,
//     AABB, then the exact shape test (circles inline; polygon-circle by
//     b2CollidePolygonAndCircle; anything else by b2TestOverlap, i.e. GJK).
//     p's partners are sorted, so the step's pairs come out sorted by rank.
//  4. Diff. The live contacts are kept sorted by (serial, serial); one merge
//     with the new pairs gives the ended contacts and the begun ones. Events go
//     into a list returned after the step: ends first, then begins, each in
//     pair order, so the same calls always give the same events in the same
//     order. Destroying or disabling a collider while that list is walked only
//     clears its serial; its contacts end at the next step.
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
#include <cmath>

namespace nf {

namespace {

constexpr int kMaxCellsPerAxis = 256;
constexpr int kBigProxyCells = 64;
constexpr float kMinEdge = 1e-6f;

enum class Baked : std::uint8_t { Empty, Circle, Polygon, Capsule };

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
    ColliderDesc desc;
    std::uint32_t generation = 1;
    bool alive = false;
    std::uint64_t serial = 0;  // 0 while disabled or destroyed

    // Derived from shape, scale and pose, rebuilt when those change.
    mutable bool shapeDirty = true;
    mutable bool poseDirty = true;
    mutable Baked baked = Baked::Empty;
    mutable b2CircleShape circle;
    mutable b2PolygonShape polygon;
    mutable b2EdgeShape capsule;
    mutable b2Transform xf;
    mutable b2AABB aabb;
    mutable b2Vec2 center;  // world centre of a circle

    const b2Shape* Shape() const {
        switch (baked) {
        case Baked::Circle: return &circle;
        case Baked::Polygon: return &polygon;
        case Baked::Capsule: return &capsule;
        case Baked::Empty: break;
        }
        return nullptr;
    }
    ColliderId Id(std::uint32_t index) const { return {index, generation}; }
};

struct PhysicsWorld::Proxy {
    float minX, minY, maxX, maxY;
    std::uint32_t layer, mask;
    std::uint64_t body;
    std::int32_t cx0, cy0, cx1, cy1;  // covered cells; cx0 < 0 for a big proxy
    std::uint32_t slot;
    Baked kind;
    float x, y, r;  // circle centre and radius, for the inline test
    std::uint64_t serial;
};

struct PhysicsWorld::Contact {
    std::uint64_t serialA, serialB;
    ColliderId a, b;
    std::uint64_t userA, userB;
    bool trigger;
};

struct PhysicsWorld::Grid {
    float originX = 0, originY = 0, invW = 1, invH = 1;
    int nx = 1, ny = 1;
    std::vector<std::uint32_t> start;  // nx * ny + 1 offsets into entries
    std::vector<std::uint32_t> cursor;
    std::vector<std::uint32_t> entries;

    int CellX(float x) const { return std::clamp(static_cast<int>((x - originX) * invW), 0, nx - 1); }
    int CellY(float y) const { return std::clamp(static_cast<int>((y - originY) * invH), 0, ny - 1); }
};

namespace {

bool Overlap(const auto& a, const auto& b) {
    return !(b.minX > a.maxX || b.maxX < a.minX || b.minY > a.maxY || b.maxY < a.minY);
}

} // namespace

PhysicsWorld::PhysicsWorld() : PhysicsWorld(Settings{}) {}
PhysicsWorld::PhysicsWorld(Settings settings) : settings_(settings), grid_(std::make_unique<Grid>()) {
    if (!(settings_.cellSize > 0.0f)) settings_.cellSize = 0.5f;
}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld::Slot* PhysicsWorld::Find(ColliderId id) {
    if (id.index >= slots_.size()) return nullptr;
    Slot& s = slots_[id.index];
    return s.alive && s.generation == id.generation ? &s : nullptr;
}

const PhysicsWorld::Slot* PhysicsWorld::Find(ColliderId id) const {
    return const_cast<PhysicsWorld*>(this)->Find(id);
}

void PhysicsWorld::Enlist(std::uint32_t index) {
    slots_[index].serial = nextSerial_++;
    order_.push_back({index, slots_[index].serial});
}

bool PhysicsWorld::Listed(std::uint32_t index, std::uint64_t serial) const {
    return slots_[index].serial == serial;
}

ColliderId PhysicsWorld::Create(const ColliderDesc& desc) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.desc = desc;
    s.alive = true;
    s.shapeDirty = s.poseDirty = true;
    ++liveCount_;
    if (desc.enabled) Enlist(index);
    return s.Id(index);
}

void PhysicsWorld::Destroy(ColliderId id) {
    Slot* s = Find(id);
    if (!s) return;
    s->alive = false;
    s->serial = 0;
    s->desc.tag.clear();
    if (++s->generation == 0) s->generation = 1;
    freeSlots_.push_back(id.index);
    --liveCount_;
}

bool PhysicsWorld::IsAlive(ColliderId id) const { return Find(id) != nullptr; }

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    Slot* s = Find(id);
    if (!s || s->desc.enabled == enabled) return;
    s->desc.enabled = enabled;
    if (enabled) Enlist(id.index);
    else s->serial = 0;
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
    const Slot* s = Find(id);
    return s && s->desc.enabled;
}

void PhysicsWorld::SetPose(ColliderId id, Vec2 position, float angleDegrees) {
    Slot* s = Find(id);
    if (!s) return;
    if (s->desc.pose.position == position && s->desc.pose.angle == angleDegrees) return;
    s->desc.pose.position = position;
    s->desc.pose.angle = angleDegrees;
    s->poseDirty = true;
}

void PhysicsWorld::SetScale(ColliderId id, Vec2 scale) {
    Slot* s = Find(id);
    if (!s || s->desc.pose.scale == scale) return;
    s->desc.pose.scale = scale;
    s->shapeDirty = true;
}

Pose2D PhysicsWorld::GetPose(ColliderId id) const {
    const Slot* s = Find(id);
    return s ? s->desc.pose : Pose2D{};
}

void PhysicsWorld::SetShape(ColliderId id, const ColliderShape& shape) {
    if (Slot* s = Find(id)) {
        s->desc.shape = shape;
        s->shapeDirty = true;
    }
}

ColliderShape PhysicsWorld::GetShape(ColliderId id) const {
    const Slot* s = Find(id);
    return s ? s->desc.shape : ColliderShape{};
}

void PhysicsWorld::SetVelocity(ColliderId id, Vec2 velocity) {
    if (Slot* s = Find(id)) s->desc.velocity = velocity;
}
Vec2 PhysicsWorld::GetVelocity(ColliderId id) const {
    const Slot* s = Find(id);
    return s ? s->desc.velocity : Vec2{};
}
void PhysicsWorld::SetAngularVelocity(ColliderId id, float degreesPerSecond) {
    if (Slot* s = Find(id)) s->desc.angularVelocity = degreesPerSecond;
}
float PhysicsWorld::GetAngularVelocity(ColliderId id) const {
    const Slot* s = Find(id);
    return s ? s->desc.angularVelocity : 0.0f;
}
void PhysicsWorld::SetTrigger(ColliderId id, bool trigger) {
    if (Slot* s = Find(id)) s->desc.trigger = trigger;
}
bool PhysicsWorld::IsTrigger(ColliderId id) const {
    const Slot* s = Find(id);
    return s && s->desc.trigger;
}
void PhysicsWorld::SetLayer(ColliderId id, std::uint32_t layer, std::uint32_t mask) {
    if (Slot* s = Find(id)) {
        s->desc.layer = layer;
        s->desc.mask = mask;
    }
}
std::uint32_t PhysicsWorld::GetLayer(ColliderId id) const {
    const Slot* s = Find(id);
    return s ? s->desc.layer : 0;
}
std::uint32_t PhysicsWorld::GetMask(ColliderId id) const {
    const Slot* s = Find(id);
    return s ? s->desc.mask : 0;
}
void PhysicsWorld::SetUserId(ColliderId id, std::uint64_t userId) {
    if (Slot* s = Find(id)) s->desc.userId = userId;
}
std::uint64_t PhysicsWorld::GetUserId(ColliderId id) const {
    const Slot* s = Find(id);
    return s ? s->desc.userId : 0;
}
void PhysicsWorld::SetTag(ColliderId id, std::string tag) {
    if (Slot* s = Find(id)) s->desc.tag = std::move(tag);
}
const std::string& PhysicsWorld::GetTag(ColliderId id) const {
    static const std::string none;
    const Slot* s = Find(id);
    return s ? s->desc.tag : none;
}

// Rebuilds the scaled local shape and the world transform and AABB as needed.
void PhysicsWorld::Refresh(const Slot& s) const {
    if (!s.shapeDirty && !s.poseDirty) return;
    const ColliderShape& shape = s.desc.shape;
    const Vec2 scale = s.desc.pose.scale;
    const float radiusScale = std::max(std::fabs(scale.x), std::fabs(scale.y));
    auto scaled = [&](Vec2 p) { return b2Vec2(p.x * scale.x, p.y * scale.y); };

    if (s.shapeDirty) {
        s.baked = Baked::Empty;
        switch (shape.kind) {
        case ShapeKind::Circle:
            s.circle.m_p = scaled(shape.offset);
            s.circle.m_radius = std::max(0.0f, shape.radius * radiusScale);
            s.baked = Baked::Circle;
            break;
        case ShapeKind::Box: {
            const float hx = shape.size.x * 0.5f, hy = shape.size.y * 0.5f;
            b2Rot rot(shape.angle * kDeg2Rad);
            b2Vec2 pts[4];
            const b2Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
            for (int i = 0; i < 4; ++i) {
                b2Vec2 c = b2Mul(rot, corners[i]);
                pts[i] = scaled(Vec2{c.x + shape.offset.x, c.y + shape.offset.y});
            }
            if (MakePolygon(pts, 4, s.polygon)) s.baked = Baked::Polygon;
            break;
        }
        case ShapeKind::Polygon: {
            b2Vec2 pts[ColliderShape::kMaxPoints];
            const int n = std::clamp(shape.pointCount, 0, ColliderShape::kMaxPoints);
            for (int i = 0; i < n; ++i) pts[i] = scaled(shape.points[i]);
            if (MakePolygon(pts, n, s.polygon)) s.baked = Baked::Polygon;
            break;
        }
        case ShapeKind::Capsule: {
            if (shape.pointCount < 2) break;
            const b2Vec2 a = scaled(shape.points[0]), b = scaled(shape.points[1]);
            const float r = std::max(0.0f, shape.radius * radiusScale);
            if ((b - a).Length() < kMinEdge) {
                s.circle.m_p = a;
                s.circle.m_radius = r;
                s.baked = Baked::Circle;
            } else {
                s.capsule.SetTwoSided(a, b);
                s.capsule.m_radius = r;
                s.baked = Baked::Capsule;
            }
            break;
        }
        }
    }

    s.xf.Set(ToB2(s.desc.pose.position), s.desc.pose.angle * kDeg2Rad);
    switch (s.baked) {
    case Baked::Circle: {
        s.center = b2Mul(s.xf, s.circle.m_p);
        const b2Vec2 r(s.circle.m_radius, s.circle.m_radius);
        s.aabb.lowerBound = s.center - r;
        s.aabb.upperBound = s.center + r;
        break;
    }
    case Baked::Polygon: s.polygon.ComputeAABB(&s.aabb, s.xf, 0); break;
    case Baked::Capsule: s.capsule.ComputeAABB(&s.aabb, s.xf, 0); break;
    case Baked::Empty:
        s.center = b2Mul(s.xf, scaled(shape.offset));
        s.aabb.lowerBound = s.aabb.upperBound = s.center;
        break;
    }
    s.shapeDirty = s.poseDirty = false;
}

const std::vector<ContactEvent>& PhysicsWorld::Step() {
    BuildProxies();
    BuildGrid();
    FindPairs();
    DiffContacts();
    return events_;
}

void PhysicsWorld::BuildProxies() {
    std::erase_if(order_, [&](const OrderEntry& e) { return !Listed(e.index, e.serial); });
    proxies_.clear();
    for (const OrderEntry& e : order_) {
        const Slot& s = slots_[e.index];
        Refresh(s);
        if (s.baked == Baked::Empty) continue;
        Proxy p;
        p.minX = s.aabb.lowerBound.x;
        p.minY = s.aabb.lowerBound.y;
        p.maxX = s.aabb.upperBound.x;
        p.maxY = s.aabb.upperBound.y;
        p.layer = s.desc.layer;
        p.mask = s.desc.mask;
        p.body = s.desc.body;
        p.cx0 = p.cy0 = p.cx1 = p.cy1 = 0;
        p.slot = e.index;
        p.kind = s.baked;
        p.x = s.center.x;
        p.y = s.center.y;
        p.r = s.baked == Baked::Circle ? s.circle.m_radius : 0.0f;
        p.serial = e.serial;
        proxies_.push_back(p);
    }
}

void PhysicsWorld::BuildGrid() {
    Grid& g = *grid_;
    bigProxies_.clear();
    if (proxies_.empty()) return;
    float minX = proxies_[0].minX, minY = proxies_[0].minY, maxX = proxies_[0].maxX, maxY = proxies_[0].maxY;
    for (const Proxy& p : proxies_) {
        minX = std::min(minX, p.minX);
        minY = std::min(minY, p.minY);
        maxX = std::max(maxX, p.maxX);
        maxY = std::max(maxY, p.maxY);
    }
    // Sized to the extent this step; past 256 cells a side the cells grow instead.
    const float cell = settings_.cellSize;
    auto fit = [&](float extent, int& n, float& inv) {
        const float wanted = std::ceil(extent / cell);
        n = static_cast<int>(std::clamp(wanted, 1.0f, static_cast<float>(kMaxCellsPerAxis)));
        inv = 1.0f / std::max(cell, extent / static_cast<float>(n));
    };
    fit(maxX - minX, g.nx, g.invW);
    fit(maxY - minY, g.ny, g.invH);
    g.originX = minX;
    g.originY = minY;

    const std::size_t cells = static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny);
    g.start.assign(cells + 1, 0);
    std::uint32_t total = 0;
    for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
        Proxy& p = proxies_[i];
        p.cx0 = g.CellX(p.minX);
        p.cy0 = g.CellY(p.minY);
        p.cx1 = g.CellX(p.maxX);
        p.cy1 = g.CellY(p.maxY);
        if ((p.cx1 - p.cx0 + 1) * (p.cy1 - p.cy0 + 1) > kBigProxyCells) {
            p.cx0 = -1;
            bigProxies_.push_back(i);
            continue;
        }
        for (int y = p.cy0; y <= p.cy1; ++y)
            for (int x = p.cx0; x <= p.cx1; ++x) ++g.start[static_cast<std::size_t>(y) * g.nx + x + 1];
        total += static_cast<std::uint32_t>((p.cx1 - p.cx0 + 1) * (p.cy1 - p.cy0 + 1));
    }
    for (std::size_t c = 0; c < cells; ++c) g.start[c + 1] += g.start[c];
    g.cursor.assign(g.start.begin(), g.start.end() - 1);
    g.entries.resize(total);
    for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
        const Proxy& p = proxies_[i];
        if (p.cx0 < 0) continue;
        for (int y = p.cy0; y <= p.cy1; ++y)
            for (int x = p.cx0; x <= p.cx1; ++x) g.entries[g.cursor[static_cast<std::size_t>(y) * g.nx + x]++] = i;
    }
}

namespace {

bool Accepts(const auto& a, const auto& b) {
    return (a.layer & b.mask) && (b.layer & a.mask) && (a.body == 0 || a.body != b.body);
}

} // namespace

void PhysicsWorld::FindPairs() {
    pairs_.clear();
    const Grid& g = *grid_;
    const std::uint32_t n = static_cast<std::uint32_t>(proxies_.size());

    auto shapesOverlap = [&](const Proxy& a, const Proxy& b) {
        if (a.kind == Baked::Circle && b.kind == Baked::Circle) {
            const float dx = a.x - b.x, dy = a.y - b.y, r = a.r + b.r;
            return dx * dx + dy * dy <= r * r;
        }
        const Slot& sa = slots_[a.slot];
        const Slot& sb = slots_[b.slot];
        b2Manifold m;
        if (a.kind == Baked::Polygon && b.kind == Baked::Circle) {
            b2CollidePolygonAndCircle(&m, &sa.polygon, sa.xf, &sb.circle, sb.xf);
            return m.pointCount > 0;
        }
        if (a.kind == Baked::Circle && b.kind == Baked::Polygon) {
            b2CollidePolygonAndCircle(&m, &sb.polygon, sb.xf, &sa.circle, sa.xf);
            return m.pointCount > 0;
        }
        return b2TestOverlap(sa.Shape(), 0, sb.Shape(), 0, sa.xf, sb.xf);
    };

    for (std::uint32_t pi = 0; pi < n; ++pi) {
        const Proxy& p = proxies_[pi];
        partners_.clear();
        if (p.cx0 < 0) {
            for (std::uint32_t qi = pi + 1; qi < n; ++qi) {
                const Proxy& q = proxies_[qi];
                if (Accepts(p, q) && Overlap(p, q) && shapesOverlap(p, q)) partners_.push_back(qi);
            }
        } else {
            for (int cy = p.cy0; cy <= p.cy1; ++cy) {
                for (int cx = p.cx0; cx <= p.cx1; ++cx) {
                    const std::size_t c = static_cast<std::size_t>(cy) * g.nx + cx;
                    const std::uint32_t* first = g.entries.data() + g.start[c];
                    const std::uint32_t* last = g.entries.data() + g.start[c + 1];
                    for (const std::uint32_t* it = std::upper_bound(first, last, pi); it != last; ++it) {
                        const Proxy& q = proxies_[*it];
                        if (!Accepts(p, q) || !Overlap(p, q)) continue;
                        // Test a pair in the first cell both cover, and only there.
                        if (cx != std::max(p.cx0, q.cx0) || cy != std::max(p.cy0, q.cy0)) continue;
                        if (shapesOverlap(p, q)) partners_.push_back(*it);
                    }
                }
            }
            for (auto it = std::upper_bound(bigProxies_.begin(), bigProxies_.end(), pi); it != bigProxies_.end(); ++it) {
                const Proxy& q = proxies_[*it];
                if (Accepts(p, q) && Overlap(p, q) && shapesOverlap(p, q)) partners_.push_back(*it);
            }
            if (partners_.size() > 1) std::sort(partners_.begin(), partners_.end());
        }
        for (std::uint32_t qi : partners_) pairs_.push_back(static_cast<std::uint64_t>(pi) << 32 | qi);
    }
}

void PhysicsWorld::DiffContacts() {
    events_.clear();
    begins_.clear();
    nextContacts_.clear();
    auto endOf = [](const Contact& c) {
        return ContactEvent{ContactPhase::End, c.a, c.b, c.userA, c.userB, c.trigger};
    };
    std::size_t i = 0;
    for (std::uint64_t pair : pairs_) {
        const Proxy& pa = proxies_[pair >> 32];
        const Proxy& pb = proxies_[pair & 0xffffffffu];
        while (i < contacts_.size() && (contacts_[i].serialA < pa.serial ||
                                        (contacts_[i].serialA == pa.serial && contacts_[i].serialB < pb.serial))) {
            events_.push_back(endOf(contacts_[i++]));
        }
        if (i < contacts_.size() && contacts_[i].serialA == pa.serial && contacts_[i].serialB == pb.serial) {
            nextContacts_.push_back(contacts_[i++]);
            continue;
        }
        const Slot& sa = slots_[pa.slot];
        const Slot& sb = slots_[pb.slot];
        Contact c{pa.serial, pb.serial, sa.Id(pa.slot), sb.Id(pb.slot), sa.desc.userId, sb.desc.userId,
                  sa.desc.trigger || sb.desc.trigger};
        nextContacts_.push_back(c);
        begins_.push_back({ContactPhase::Begin, c.a, c.b, c.userA, c.userB, c.trigger});
    }
    while (i < contacts_.size()) events_.push_back(endOf(contacts_[i++]));
    events_.insert(events_.end(), begins_.begin(), begins_.end());
    contacts_.swap(nextContacts_);
}

std::size_t PhysicsWorld::ContactCount() const { return contacts_.size(); }

bool PhysicsWorld::IsTouching(ColliderId a, ColliderId b) const {
    const Slot* sa = Find(a);
    const Slot* sb = Find(b);
    if (!sa || !sb || !sa->serial || !sb->serial) return false;
    const std::uint64_t lo = std::min(sa->serial, sb->serial), hi = std::max(sa->serial, sb->serial);
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), std::pair{lo, hi}, [](const Contact& c, const auto& key) {
        return c.serialA < key.first || (c.serialA == key.first && c.serialB < key.second);
    });
    return it != contacts_.end() && it->serialA == lo && it->serialB == hi;
}

Vec2 PhysicsWorld::ClosestPoint(ColliderId id, Vec2 point) const {
    const Slot* s = Find(id);
    if (!s) return point;
    Refresh(*s);
    switch (s->baked) {
    case Baked::Empty: return FromB2(s->center);
    case Baked::Circle: {
        const Vec2 c = FromB2(s->center);
        const Vec2 d = point - c;
        const float len = d.Length();
        return len <= s->circle.m_radius ? point : c + d * (s->circle.m_radius / len);
    }
    case Baked::Polygon:
    case Baked::Capsule: break;
    }
    // Distance from the shape's core (radius left out) to the point, by GJK.
    const b2Vec2 target = ToB2(point);
    b2DistanceInput in;
    in.proxyA.Set(s->Shape(), 0);
    in.proxyB.Set(&target, 1, 0.0f);
    in.transformA = s->xf;
    in.transformB.SetIdentity();
    in.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    const float radius = s->baked == Baked::Capsule ? s->capsule.m_radius : 0.0f;
    if (out.distance <= radius) return point;
    return FromB2(out.pointA + (radius / out.distance) * (target - out.pointA));
}

Bounds2D PhysicsWorld::GetBounds(ColliderId id) const {
    const Slot* s = Find(id);
    if (!s) return {};
    Refresh(*s);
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
        if (!(s.desc.layer & mask)) continue;
        Refresh(s);
        if (s.baked == Baked::Empty || !b2TestOverlap(box, s.aabb)) continue;
        bool hit = false;
        switch (s.baked) {
        case Baked::Circle: {
            const b2Vec2 d = s.center - xf.p;
            const float r = s.circle.m_radius + query.m_radius;
            hit = b2Dot(d, d) <= r * r;
            break;
        }
        case Baked::Polygon: {
            b2Manifold m;
            b2CollidePolygonAndCircle(&m, &s.polygon, s.xf, &query, xf);
            hit = m.pointCount > 0;
            break;
        }
        case Baked::Capsule: hit = b2TestOverlap(&s.capsule, 0, &query, 0, s.xf, xf); break;
        case Baked::Empty: break;
        }
        if (hit) out.push_back(s.Id(e.index));
    }
}

std::vector<ColliderId> PhysicsWorld::OverlapCircle(Vec2 center, float radius, std::uint32_t mask) const {
    std::vector<ColliderId> out;
    OverlapCircle(center, radius, out, mask);
    return out;
}

} // namespace nf
