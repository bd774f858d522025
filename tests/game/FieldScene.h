// The game's real scene, headless, for tests of what lives on the field: the
// enemies manager, bonus enemies, dropped coins and the ship that collects them.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "game/core/GameSession.h"
#include "game/core/InGameResources.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Enemy_MoneyBonus.h"
#include "game/player/Player.h"
#include "game/player/Ship.h"
#include "game/spawning/EnemiesManager.h"
#include "platform/audio/NullAudio.h"
#include "platform/engine/Devices.h"

namespace nf::test {

struct FieldScene : ::testing::Test {
    TempDir data;
    std::unique_ptr<GameSession> session;

    void SetUp() override { Launch(); }
    void TearDown() override { session.reset(); }

    // A new launch on the same data folder; `beforeFirstFrame` may change the
    // scene as a designer would before anything starts.
    void Launch(const std::function<void()>& beforeFirstFrame = {}) {
        session.reset();
        SessionConfig c;
        c.seed = 11;
        c.dataDir = data.path();
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
        if (beforeFirstFrame) beforeFirstFrame();
        session->RunFrames(2);
    }

    Runtime& rt() { return session->runtime(); }
    EnemiesManager& manager() { return *rt().FindObjectOfType<EnemiesManager>(); }
    InGameSettings& settings() { return *InGameSettings::Instance(); }
    LevelController& run() { return *LevelController::instance(); }
    Player& player() { return *rt().FindObjectOfType<Player>(); }
    Vec3 shipPosition() { return player().currentShip->gameObject()->position(); }
    const GraphicThemeSO& theme() { return InGameResources::Instance()->theme(); }
    void RunSeconds(float s) { session->RunFrames(static_cast<int>(s * 60 + 0.5f)); }

    // A real enemy of the game's content, placed and given its hit points as a spawner does.
    Enemy* Clone(const Ref<Enemy>& prefab, Vec3 at, double health) {
        Enemy* e = rt().Instantiate(prefab.get(), at, Quat::identity());
        e->Health = health;
        return e;
    }
    // The money bonus enemy as the manager releases it, set up for count `n`.
    Enemy* Bonus(int n) {
        Enemy* e = rt().Instantiate(manager().enemyMoneyBonus.get(), Vec3{}, Quat::identity());
        e->GetComponent<Enemy_MoneyBonus>()->InitializeRewardAndSpawnPos(n);
        return e;
    }

    NullAudio& audio() { return *dynamic_cast<NullAudio*>(DeviceSystem::Get().audio.get()); }
    int PlayedCount(const std::string& clip) {
        int n = 0;
        for (const PlayRecord& r : audio().Played()) n += r.clip == clip;
        return n;
    }
    NullHaptics& haptics() { return *dynamic_cast<NullHaptics*>(DeviceSystem::Get().haptics.get()); }

    // The preferences file as it is on disk.
    nlohmann::json PrefsOnDisk() {
        std::ifstream in(data / "prefs.json");
        if (!in) return nlohmann::json::object();
        return nlohmann::json::parse(in);
    }
};

} // namespace nf::test
