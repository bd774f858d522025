// The real game scene and its shipped templates, with the run flag raised so
// that enemies move, but no stage sending waves: a test clones one spawner
// template from the catalogue and watches it over real frames.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "game/core/GameSession.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/data/Prefabs.h"
#include "game/enemies/Enemy.h"
#include "game/spawning/BB_Spawner.h"
#include "platform/engine/Log.h"

namespace nf::test {

struct SwarmScene : ::testing::Test {
    TempDir dir;
    std::unique_ptr<GameSession> session;

    void SetUp() override {
        Log::SetSink([](std::string_view) {});
        SessionConfig c;
        c.seed = 11;
        c.dataDir = dir.path();
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
        session->Frame();
        LevelController::instance()->gameStarted = true; // movement on, no stage
        // The worked cases are written for a full difficulty cursor, whatever the
        // shipped content tunes it to.
        settings().lerpMaxCursorForSpawners = 1;
    }
    void TearDown() override {
        session.reset();
        Log::SetSink(nullptr);
    }

    Runtime& rt() { return session->runtime(); }
    InGameSettings& settings() { return *InGameSettings::Instance(); }
    void SetStage(int s) { Loading::instance()->currentStage = s; }
    void RunSeconds(double s) { session->RunFrames(static_cast<int>(s * 60 + 0.5)); }

    // The catalogue's template of `name`, cloned on the spawn line with a wave
    // level, as the stage does; the test starts it.
    template <class T> T* Spawner(const std::string& name, int level, Vec3 at = {0, 18, 0}) {
        T* tmpl = session->content().loader().TemplateComponent<T>(name);
        EXPECT_NE(tmpl, nullptr) << name;
        if (!tmpl) return nullptr;
        T* s = rt().Instantiate(tmpl, at, Quat::identity());
        s->ApplyLevelAndStart(level);
        s->SetEnemyType();
        return s;
    }
    template <class T> const T& Template(const std::string& name) {
        return *session->content().loader().TemplateComponent<T>(name);
    }
    int SendAll(BB_Spawner* s, int maxFrames = 60 * 20) {
        return rt().RunUntil([s] { return s->isAllWaveSent; }, maxFrames);
    }
    static std::vector<Enemy*> Enemies(const BB_Spawner* s) {
        std::vector<Enemy*> out;
        for (auto& e : s->allEnemiesSpawned) out.push_back(e.get());
        return out;
    }
};

} // namespace nf::test
