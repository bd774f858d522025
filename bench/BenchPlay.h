// What the headless play benchmarks share: a game set up as a developer sets it
// up through the debug chooser (stage, ship, bank), a count of what is live on
// the field, and the median and extremes of what was measured frame by frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/core/GameSession.h"
#include "game/economy/ChooseLevel.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Ground.h"
#include "game/player/BulletPool.h"
#include "game/player/Player.h"
#include "game/player/Projectile.h"
#include "game/player/Ship.h"
#include "game/spawning/BB_Spawner.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Rendering.h"

namespace nf::bench {

struct Progress {
    int stage = 1;        // of world 1
    int ship = 0;         // level in the world's fleet (clamped to its last ship)
    std::int64_t coins = 0; // added to the bank, times the stage's multiplier
};

// A fresh data folder written by the debug chooser, as a developer would set it
// up, then the session that loads it (the chooser's changes take effect on the
// next load). Empty when the chooser is missing.
inline std::unique_ptr<GameSession> SessionAt(const std::filesystem::path& dataDir, std::uint64_t seed,
                                              const Progress& p) {
    std::filesystem::remove_all(dataDir);
    SessionConfig c;
    c.seed = seed;
    c.dataDir = dataDir;
    c.analytics = std::make_shared<MemoryAnalytics>();
    DebugOnly::allowed = true;
    {
        GameSession setup(c);
        setup.RunFrames(2);
        ChooseLevel* chooser = setup.runtime().FindObjectOfType<ChooseLevel>();
        if (!chooser) {
            DebugOnly::allowed = false;
            return nullptr;
        }
        chooser->UpdateStage(p.stage - 1);
        chooser->UpdateShip(p.ship);
        if (p.coins > 0) chooser->AddMoney(p.coins);
    }
    DebugOnly::allowed = false;
    return std::make_unique<GameSession>(c);
}

// Nothing can hit the ship: an enemy only ends the run at the ground line.
inline void ShipCannotBeHit(Runtime& rt) {
    for (Ship* ship : rt.FindObjectsOfType<Ship>())
        for (Collider2D* c : ship->gameObject()->GetComponentsInChildren<Collider2D>(true)) c->SetEnabled(false);
}

// What is live on the visible field: between the ground line (or the bottom of
// the view, without one) and the top of the view.
struct FieldCounts {
    int enemies = 0; // alive, on the field (not waiting above it, not fallen below it)
    int waves = 0;   // spawners with an enemy on the field
    int shots = 0;   // basic shots in flight
    int charged = 0; // charged weapons in flight
};

inline FieldCounts CountField(Runtime& rt) {
    FieldCounts n;
    float bottom = -1e9f, top = 1e9f;
    if (SceneCamera* cam = SceneCamera::main()) {
        const Camera view = cam->view();
        bottom = view.position.y - view.orthographicSize;
        top = view.position.y + view.orthographicSize;
    }
    if (Ground* g = rt.FindObjectOfType<Ground>())
        if (Collider2D* c = g->GetComponent<Collider2D>()) bottom = std::max(bottom, c->bounds().max.y);
    std::vector<const GameObject*> waves;
    for (Enemy* e : rt.FindObjectsOfType<Enemy>()) {
        if (e->isDestroyed) continue;
        const float y = e->gameObject()->position().y;
        if (y < bottom || y > top) continue;
        ++n.enemies;
        if (const GameObject* parent = e->gameObject()->parent(); parent && parent->GetComponent<BB_Spawner>())
            if (std::find(waves.begin(), waves.end(), parent) == waves.end()) waves.push_back(parent);
    }
    n.waves = static_cast<int>(waves.size());
    if (Player* p = rt.FindObjectOfType<Player>(); p && p->basicBulletPool)
        n.shots = static_cast<int>(p->basicBulletPool->activeBullets.size());
    for (Projectile* p : rt.FindObjectsOfType<Projectile>()) n.charged += IsChargedWeapon(p->bulletType);
    return n;
}

// A figure measured once per timed frame: its minimum, median and maximum.
struct Series {
    std::vector<double> v;
    void Add(double x) { v.push_back(x); }
    double Min() const { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
    double Max() const { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
    double Median() const {
        if (v.empty()) return 0;
        std::vector<double> s = v;
        std::nth_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(s.size() / 2), s.end());
        return s[s.size() / 2];
    }
};

} // namespace nf::bench
