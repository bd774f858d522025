// The busiest moment of a stage for physics: 500 enemies (circles and boxes of
// 0.4-0.6 units) spread over the 5.6 x 10 field, slowly coming down, and 2,000
// shots (0.1 units) going up 0.2 units a step through them. One iteration is one
// step: move everything, find what overlaps, hand out the contacts.
//
//  BM_PhysicsWorld/0       our physics layer, enemies and shots on their own layers
//                          (shots do not meet shots, enemies do not meet enemies)
//  BM_PhysicsWorld/1       the same with every collider on one layer meeting all:
//                          what a step costs when layers are left at their defaults
//  BM_PlainArrayBaseline   the same scene on plain structs: a uniform grid of the
//                          enemies, each shot tested inline against its cells
//  BM_Box2DWorld           the same scene in a b2World (kinematic enemies,
//                          dynamic sensor shots), for reference
//
// All report `overlaps` (pairs overlapping per step), which must agree between
// BM_PhysicsWorld/0 and the baseline.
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
constexpr int kWarmUpSteps = 60;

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

constexpr std::uint32_t kEnemyLayer = 1, kShotLayer = 2;

void BM_PhysicsWorld(benchmark::State& state) {
    const bool oneLayer = state.range(0) == 1;
    Scene scene;
    nf::PhysicsWorld world;  // default settings, as the game uses it
    std::vector<nf::ColliderId> enemyIds, shotIds;
    for (std::size_t i = 0; i < scene.enemies.size(); ++i) {
        const Enemy& e = scene.enemies[i];
        nf::ColliderDesc d;
        d.shape = e.box ? nf::ColliderShape::Box({2 * e.hx, 2 * e.hy}) : nf::ColliderShape::Circle(e.r);
        d.pose.position = {e.x, e.y};
        d.layer = oneLayer ? 1 : kEnemyLayer;
        d.mask = oneLayer ? ~0u : kShotLayer;
        d.userId = i;
        enemyIds.push_back(world.Create(d));
    }
    for (std::size_t i = 0; i < scene.shots.size(); ++i) {
        nf::ColliderDesc d;
        d.shape = nf::ColliderShape::Circle(kShotRadius);
        d.pose.position = {scene.shots[i].x, scene.shots[i].y};
        d.layer = oneLayer ? 1 : kShotLayer;
        d.mask = oneLayer ? ~0u : kEnemyLayer;
        d.userId = kEnemies + i;
        shotIds.push_back(world.Create(d));
    }
    auto step = [&] {
        scene.Advance();
        for (std::size_t i = 0; i < enemyIds.size(); ++i) world.SetPose(enemyIds[i], {scene.enemies[i].x, scene.enemies[i].y}, 0);
        for (std::size_t i = 0; i < shotIds.size(); ++i) world.SetPose(shotIds[i], {scene.shots[i].x, scene.shots[i].y}, 0);
        std::size_t begins = 0;
        for (const nf::ContactEvent& e : world.Step()) begins += e.phase == nf::ContactPhase::Begin;
        return begins;
    };
    for (int i = 0; i < kWarmUpSteps; ++i) step();
    std::size_t begins = 0, overlaps = 0;
    for (auto _ : state) {
        begins += step();
        overlaps += world.ContactCount();
    }
    state.counters["overlaps"] = benchmark::Counter(static_cast<double>(overlaps), benchmark::Counter::kAvgIterations);
    state.counters["begins"] = benchmark::Counter(static_cast<double>(begins), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsWorld)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);

// What a hand-written game loop would do without any physics layer: every
// enemy goes into the cells its AABB covers, grown by the shot radius, so each
// shot looks into the one cell under its centre and meets every enemy once.
void BM_PlainArrayBaseline(benchmark::State& state) {
    Scene scene;
    const float cell = 0.2f;  // the fastest of 0.1 to 0.8 on this scene
    const float inv = 1.0f / cell;
    const int nx = static_cast<int>(std::ceil(2 * kHalfWidth / cell)) + 4;
    const int ny = static_cast<int>(std::ceil(2 * kHalfHeight / cell)) + 4;
    const float ox = -kHalfWidth - 2 * cell, oy = -kHalfHeight - 2 * cell;
    struct Box { float x, y, hx, hy, r; };  // a circle has no half size, a box no radius
    struct Range { int x0, y0, x1, y1; };
    std::vector<Box> boxes(kEnemies);
    std::vector<Range> ranges(kEnemies);
    std::vector<std::uint32_t> start, cursor, entries;
    std::vector<std::uint64_t> pairs(kShots * 8);  // room for far more than the ~5,500 overlaps
    std::size_t pairCount = 0;
    auto cellX = [&](float x) { return std::clamp(static_cast<int>((x - ox) * inv), 0, nx - 1); };
    auto cellY = [&](float y) { return std::clamp(static_cast<int>((y - oy) * inv), 0, ny - 1); };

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
        pairCount = 0;
        for (std::size_t s = 0; s < scene.shots.size(); ++s) {
            const Shot& b = scene.shots[s];
            const std::size_t c = static_cast<std::size_t>(cellY(b.y) * nx + cellX(b.x));
            for (std::uint32_t k = start[c]; k < start[c + 1]; ++k) {
                const Box& e = boxes[entries[k]];
                const float dx = std::max(std::fabs(b.x - e.x) - e.hx, 0.0f);
                const float dy = std::max(std::fabs(b.y - e.y) - e.hy, 0.0f);
                const float r = e.r + kShotRadius;
                // Written always, kept on a hit: no branch to mispredict.
                pairs[pairCount] = static_cast<std::uint64_t>(s) << 32 | entries[k];
                pairCount += dx * dx + dy * dy <= r * r;
            }
        }
        return pairCount;
    };
    for (int i = 0; i < kWarmUpSteps; ++i) step();
    std::size_t overlaps = 0;
    for (auto _ : state) {
        overlaps += step();
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["overlaps"] = benchmark::Counter(static_cast<double>(overlaps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainArrayBaseline)->Unit(benchmark::kMicrosecond);

// Box2D's own world at the same load. Sensor contacts need a dynamic body, so
// shots are dynamic (no gravity) and enemies kinematic; every body is placed
// by SetTransform, as the game moves them.
class SensorCounter : public b2ContactListener {
public:
    std::size_t begins = 0;
    void BeginContact(b2Contact*) override { ++begins; }
};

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
        fd.filter.categoryBits = kEnemyLayer;
        fd.filter.maskBits = kShotLayer;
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
        fd.filter.categoryBits = kShotLayer;
        fd.filter.maskBits = kEnemyLayer;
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
