// The busiest moment of a stage for physics: 500 enemies (circles and boxes of
// 0.4-0.6 units) spread over the 5.6 x 10 field, slowly coming down onto a
// ground line across the bottom, and 2,000 shots (0.1 units) going up 0.2 units
// a step through them. One iteration is one step: move everything, find what
// overlaps, and hand out what began and ended since the last step, ends first,
// then begins, each in pair order.
//
// Every variant does that same work and reports `overlaps` (live pairs),
// `begins` and `ends` per step, which agree between the variants that use the
// game's layers. Argument 0 is the game's layer matrix, read from
// assets/scene/05_physics.json (shots meet enemies, the ground line meets
// enemies; shots never meet shots, enemies never enemies); argument 1 is every
// layer meeting every layer, what the game did before its colliders took
// their layers. BM_Box2DWorld is a b2World at the same load, for reference.
#include "game/core/GameContent.h"
#include "game/data/LayerTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kEnemies = 500;
constexpr int kShots = 2000;
constexpr float kHalfWidth = 2.8f, kHalfHeight = 5.0f;
constexpr float kShotRadius = 0.05f;
constexpr float kShotStep = 0.2f, kEnemyStep = 0.005f;
constexpr float kGroundY = -kHalfHeight, kGroundHalfWidth = kHalfWidth, kGroundHalfHeight = 0.2f;
constexpr int kWarmUpSteps = 60;
// Steps timed: the same for every variant, so their counts can be compared.
constexpr int kSteps = 1000;

struct Rng {
    std::uint32_t state = 12345;
    float Next() {  // [0, 1)
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

struct Enemy {
    float x, y;
    bool box;
    float r;       // circle radius
    float hx, hy;  // box half size
};
struct Shot { float x, y; };

struct Scene {
    std::vector<Enemy> enemies;
    std::vector<Shot> shots;

    Scene() {
        Rng rng;
        for (int i = 0; i < kEnemies; ++i) {
            Enemy e{rng.Range(-kHalfWidth, kHalfWidth), rng.Range(-kHalfHeight, kHalfHeight), i % 2 == 1,
                    rng.Range(0.2f, 0.3f), rng.Range(0.2f, 0.3f), rng.Range(0.2f, 0.3f)};
            enemies.push_back(e);
        }
        for (int i = 0; i < kShots; ++i) shots.push_back({rng.Range(-kHalfWidth, kHalfWidth), rng.Range(-kHalfHeight, kHalfHeight)});
    }
    void Advance() {
        for (Enemy& e : enemies) {
            e.y -= kEnemyStep;
            if (e.y < -kHalfHeight) e.y += 2 * kHalfHeight;
        }
        for (Shot& s : shots) {
            s.y += kShotStep;
            if (s.y > kHalfHeight) s.y -= 2 * kHalfHeight;
        }
    }
};

// The layers of the game's data, or the open table (everything meets everything).
struct Layers {
    nf::CollisionLayers table;
    int enemy = 0, shot = 0, ground = 0;

    explicit Layers(bool allMeet) {
        if (allMeet) return;
        const auto file = nf::GameContent::DefaultAssetsDir() / "scene" / "05_physics.json";
        table = nf::ReadLayerTable(nf::PrefabLoader::ReadJsonFile(file).at("physics"), file.string());
        enemy = table.Find("Enemy");
        shot = table.Find("Bullet");
        ground = table.Find("Ground");
    }
};

void Report(benchmark::State& state, std::size_t overlaps, std::size_t begins, std::size_t ends) {
    using benchmark::Counter;
    state.counters["overlaps"] = Counter(static_cast<double>(overlaps), Counter::kAvgIterations);
    state.counters["begins"] = Counter(static_cast<double>(begins), Counter::kAvgIterations);
    state.counters["ends"] = Counter(static_cast<double>(ends), Counter::kAvgIterations);
}

// ----------------------------------------------------------------- (a)

// A component on every enemy and shot that counts the contacts it is handed,
// as the game's projectiles and the ground line are.
struct ContactCounter : nf::Behaviour<ContactCounter> {
    std::size_t* begins = nullptr;
    std::size_t* ends = nullptr;
    void OnTriggerEnter2D(nf::Collider2D&) override { ++*begins; }
    void OnTriggerExit2D(nf::Collider2D&) override { ++*ends; }
};

// (a) The engine's physics system as the game runs it: scene objects with
// collider components on their layers, poses copied in from the objects, the
// step, and every contact delivered as OnTriggerEnter2D / OnTriggerExit2D to
// the components of both objects.
void BM_PhysicsSystem(benchmark::State& state) {
    const Layers layers(state.range(0) == 1);
    Scene scene;
    nf::Runtime rt;
    nf::PhysicsSystem& physics = rt.System<nf::PhysicsSystem>();
    physics.SetLayers(layers.table);
    std::size_t begins = 0, ends = 0;
    auto make = [&](const char* name, int layer, float x, float y) {
        nf::GameObject* o = rt.CreateObject(name);
        o->layer = layer;
        o->SetPosition({x, y, 0});
        ContactCounter* counter = o->AddComponent<ContactCounter>();
        counter->begins = &begins;
        counter->ends = &ends;
        return o;
    };
    std::vector<nf::GameObject*> enemies, shots;
    for (const Enemy& e : scene.enemies) {
        nf::GameObject* o = make("enemy", layers.enemy, e.x, e.y);
        if (e.box) o->AddComponent<nf::BoxCollider2D>()->size = {2 * e.hx, 2 * e.hy};
        else o->AddComponent<nf::CircleCollider2D>()->radius = e.r;
        enemies.push_back(o);
    }
    for (const Shot& s : scene.shots) {
        nf::GameObject* o = make("shot", layers.shot, s.x, s.y);
        o->AddComponent<nf::CircleCollider2D>()->radius = kShotRadius;
        shots.push_back(o);
    }
    make("ground", layers.ground, 0, kGroundY)->AddComponent<nf::BoxCollider2D>()->size = {2 * kGroundHalfWidth, 2 * kGroundHalfHeight};
    rt.RunFrames(1);  // every component enabled and in the world

    auto step = [&] {
        scene.Advance();
        for (std::size_t i = 0; i < enemies.size(); ++i) enemies[i]->SetPosition({scene.enemies[i].x, scene.enemies[i].y, 0});
        for (std::size_t i = 0; i < shots.size(); ++i) shots[i]->SetPosition({scene.shots[i].x, scene.shots[i].y, 0});
        physics.EarlyFrame(rt);
    };
    for (int i = 0; i < kWarmUpSteps; ++i) step();
    begins = ends = 0;
    std::size_t overlaps = 0;
    for (auto _ : state) {
        step();
        overlaps += physics.world.ContactCount();
    }
    // Each contact reaches both sides.
    Report(state, overlaps, begins / 2, ends / 2);
}
BENCHMARK(BM_PhysicsSystem)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1)->Iterations(kSteps);

// ----------------------------------------------------------------- (b)

// (b) The physics layer alone in the game's configuration: colliders with the
// layers' bits and masks, poses set, the step, and the events handed to a
// counter per collider after it.
void BM_PhysicsWorld(benchmark::State& state) {
    const Layers layers(state.range(0) == 1);
    const nf::CollisionLayers& t = layers.table;
    Scene scene;
    nf::PhysicsWorld world;  // default settings, as the game uses it
    std::vector<nf::ColliderId> enemyIds, shotIds;
    auto create = [&](const nf::ColliderShape& shape, int layer, float x, float y) {
        nf::ColliderDesc d;
        d.shape = shape;
        d.pose.position = {x, y};
        d.layer = t.Bit(layer);
        d.mask = t.Mask(layer);
        d.userId = enemyIds.size() + shotIds.size();
        return world.Create(d);
    };
    for (const Enemy& e : scene.enemies)
        enemyIds.push_back(create(e.box ? nf::ColliderShape::Box({2 * e.hx, 2 * e.hy}) : nf::ColliderShape::Circle(e.r),
                                  layers.enemy, e.x, e.y));
    for (const Shot& s : scene.shots) shotIds.push_back(create(nf::ColliderShape::Circle(kShotRadius), layers.shot, s.x, s.y));
    create(nf::ColliderShape::Box({2 * kGroundHalfWidth, 2 * kGroundHalfHeight}), layers.ground, 0, kGroundY);

    std::vector<std::uint32_t> touches(kEnemies + kShots + 1, 0);
    std::size_t begins = 0, ends = 0;
    auto step = [&] {
        scene.Advance();
        for (std::size_t i = 0; i < enemyIds.size(); ++i) world.SetPose(enemyIds[i], {scene.enemies[i].x, scene.enemies[i].y}, 0);
        for (std::size_t i = 0; i < shotIds.size(); ++i) world.SetPose(shotIds[i], {scene.shots[i].x, scene.shots[i].y}, 0);
        for (const nf::ContactEvent& e : world.Step()) {
            const bool begin = e.phase == nf::ContactPhase::Begin;
            begins += begin;
            ends += !begin;
            ++touches[e.userA];
            ++touches[e.userB];
        }
    };
    for (int i = 0; i < kWarmUpSteps; ++i) step();
    begins = ends = 0;
    std::size_t overlaps = 0;
    for (auto _ : state) {
        step();
        overlaps += world.ContactCount();
    }
    benchmark::DoNotOptimize(touches.data());
    Report(state, overlaps, begins, ends);
}
BENCHMARK(BM_PhysicsWorld)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1)->Iterations(kSteps);

// ----------------------------------------------------------------- (c)

// (c) What a hand-written game loop would do without any physics layer, doing
// the same work as (b) in the game's configuration: the enemies in a uniform
// grid (each in the cells its AABB covers, grown by the shot radius) that each
// shot looks into at the one cell under its centre, the ground line tested
// against every enemy, the pairs sorted by collider number, diffed against
// the last step's pairs, and ends then begins handed to a counter per collider.
void BM_FlatArrayBaseline(benchmark::State& state) {
    Scene scene;
    const float cell = 0.2f;  // the fastest of 0.1 to 0.8 on this scene
    const float inv = 1.0f / cell;
    const int nx = static_cast<int>(std::ceil(2 * kHalfWidth / cell)) + 4;
    const int ny = static_cast<int>(std::ceil(2 * kHalfHeight / cell)) + 4;
    const float ox = -kHalfWidth - 2 * cell, oy = -kHalfHeight - 2 * cell;
    struct Box { float x, y, hx, hy, r; };  // a circle has no half size, a box no radius
    struct Range { int x0, y0, x1, y1; };
    // Collider numbers in creation order, as (b) creates them.
    constexpr std::uint32_t kFirstShot = kEnemies, kGround = kEnemies + kShots;
    std::vector<Box> boxes(kEnemies);
    std::vector<Range> ranges(kEnemies);
    std::vector<std::uint32_t> start, cursor, entries;
    std::vector<std::uint64_t> pairs, last, scratch, events;
    std::vector<std::uint32_t> count;
    std::vector<std::uint32_t> touches(kEnemies + kShots + 1, 0);
    std::size_t begins = 0, ends = 0;
    auto cellX = [&](float x) { return std::clamp(static_cast<int>((x - ox) * inv), 0, nx - 1); };
    auto cellY = [&](float y) { return std::clamp(static_cast<int>((y - oy) * inv), 0, ny - 1); };
    auto key = [](std::uint32_t a, std::uint32_t b) { return static_cast<std::uint64_t>(std::min(a, b)) << 32 | std::max(a, b); };

    auto step = [&] {
        scene.Advance();
        start.assign(static_cast<std::size_t>(nx * ny + 1), 0);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Enemy& e = scene.enemies[i];
            boxes[i] = e.box ? Box{e.x, e.y, e.hx, e.hy, 0} : Box{e.x, e.y, 0, 0, e.r};
            const float ex = (e.box ? e.hx : e.r) + kShotRadius, ey = (e.box ? e.hy : e.r) + kShotRadius;
            Range& r = ranges[i];
            r = {cellX(e.x - ex), cellY(e.y - ey), cellX(e.x + ex), cellY(e.y + ey)};
            for (int y = r.y0; y <= r.y1; ++y)
                for (int x = r.x0; x <= r.x1; ++x) ++start[static_cast<std::size_t>(y * nx + x + 1)];
        }
        for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
        cursor.assign(start.begin(), start.end() - 1);
        entries.resize(start.back());
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            const Range& r = ranges[i];
            for (int y = r.y0; y <= r.y1; ++y)
                for (int x = r.x0; x <= r.x1; ++x) entries[cursor[static_cast<std::size_t>(y * nx + x)]++] = static_cast<std::uint32_t>(i);
        }
        pairs.resize(kShots * 8);  // room for far more than the ~5,500 overlaps
        std::size_t n = 0;
        for (std::size_t s = 0; s < scene.shots.size(); ++s) {
            const Shot& b = scene.shots[s];
            const std::size_t c = static_cast<std::size_t>(cellY(b.y) * nx + cellX(b.x));
            for (std::uint32_t k = start[c]; k < start[c + 1]; ++k) {
                const Box& e = boxes[entries[k]];
                const float dx = std::max(std::fabs(b.x - e.x) - e.hx, 0.0f);
                const float dy = std::max(std::fabs(b.y - e.y) - e.hy, 0.0f);
                const float r = e.r + kShotRadius;
                // Written always, kept on a hit: no branch to mispredict.
                pairs[n] = key(entries[k], kFirstShot + static_cast<std::uint32_t>(s));
                n += dx * dx + dy * dy <= r * r;
            }
        }
        pairs.resize(n);
        // The ground line against every enemy: a box against circles and boxes.
        for (std::uint32_t i = 0; i < kEnemies; ++i) {
            const Box& e = boxes[i];
            const float dx = std::max(std::fabs(e.x) - kGroundHalfWidth - e.hx, 0.0f);
            const float dy = std::max(std::fabs(e.y - kGroundY) - kGroundHalfHeight - e.hy, 0.0f);
            if (dx * dx + dy * dy <= e.r * e.r) pairs.push_back(key(i, kGround));
        }
        // Sorted by the lower number (counting sort), then within each run.
        count.assign(kEnemies + kShots + 2, 0);
        for (std::uint64_t p : pairs) ++count[(p >> 32) + 1];
        for (std::size_t i = 1; i < count.size(); ++i) count[i] += count[i - 1];
        scratch.resize(pairs.size());
        for (std::uint64_t p : pairs) scratch[count[p >> 32]++] = p;
        pairs.swap(scratch);
        for (std::size_t lo = 0, begin = 0; lo + 1 < count.size(); begin = count[lo++])
            std::sort(pairs.begin() + static_cast<std::ptrdiff_t>(begin), pairs.begin() + count[lo]);
        // Diffed against the last step: ends first, then begins, each in pair order.
        events.clear();
        std::set_difference(last.begin(), last.end(), pairs.begin(), pairs.end(), std::back_inserter(events));
        const std::size_t endCount = events.size();
        std::set_difference(pairs.begin(), pairs.end(), last.begin(), last.end(), std::back_inserter(events));
        last.swap(pairs);
        // Handed out after the step.
        for (std::size_t i = 0; i < events.size(); ++i) {
            const bool begin = i >= endCount;
            begins += begin;
            ends += !begin;
            ++touches[events[i] >> 32];
            ++touches[events[i] & 0xffffffffu];
        }
    };
    for (int i = 0; i < kWarmUpSteps; ++i) step();
    begins = ends = 0;
    std::size_t overlaps = 0;
    for (auto _ : state) {
        step();
        overlaps += last.size();
    }
    benchmark::DoNotOptimize(touches.data());
    Report(state, overlaps, begins, ends);
}
BENCHMARK(BM_FlatArrayBaseline)->Unit(benchmark::kMicrosecond)->Iterations(kSteps);

// ----------------------------------------------------------------- reference

// Box2D's own world at the same load (ground line left out). Sensor contacts
// need a dynamic body, so shots are dynamic (no gravity) and enemies
// kinematic; every body is placed by SetTransform, as the game moves them.
class SensorCounter : public b2ContactListener {
public:
    std::size_t begins = 0;
    void BeginContact(b2Contact*) override { ++begins; }
};

constexpr std::uint16_t kEnemyCategory = 1, kShotCategory = 2;

void BM_Box2DWorld(benchmark::State& state) {
    Scene scene;
    b2World world(b2Vec2(0, 0));
    SensorCounter listener;
    world.SetContactListener(&listener);
    std::vector<b2Body*> enemyBodies, shotBodies;
    for (const Enemy& e : scene.enemies) {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.position.Set(e.x, e.y);
        b2Body* body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = e.r;
        b2PolygonShape box;
        box.SetAsBox(e.hx, e.hy);
        b2FixtureDef fd;
        fd.shape = e.box ? static_cast<const b2Shape*>(&box) : &circle;
        fd.isSensor = true;
        fd.filter.categoryBits = kEnemyCategory;
        fd.filter.maskBits = kShotCategory;
        body->CreateFixture(&fd);
        enemyBodies.push_back(body);
    }
    for (const Shot& s : scene.shots) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.gravityScale = 0;
        def.position.Set(s.x, s.y);
        b2Body* body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = kShotRadius;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.isSensor = true;
        fd.filter.categoryBits = kShotCategory;
        fd.filter.maskBits = kEnemyCategory;
        body->CreateFixture(&fd);
        shotBodies.push_back(body);
    }
    auto step = [&] {
        scene.Advance();
        for (std::size_t i = 0; i < enemyBodies.size(); ++i) enemyBodies[i]->SetTransform({scene.enemies[i].x, scene.enemies[i].y}, 0);
        for (std::size_t i = 0; i < shotBodies.size(); ++i) shotBodies[i]->SetTransform({scene.shots[i].x, scene.shots[i].y}, 0);
        world.Step(1.0f / 60.0f, 8, 3);
    };
    for (int i = 0; i < 10; ++i) step();
    std::size_t overlaps = 0, live = 0;
    for (auto _ : state) {
        step();
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
            ++live;
            overlaps += c->IsTouching();
        }
    }
    state.counters["overlaps"] = benchmark::Counter(static_cast<double>(overlaps), benchmark::Counter::kAvgIterations);
    state.counters["live_contacts"] = benchmark::Counter(static_cast<double>(live), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Box2DWorld)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
