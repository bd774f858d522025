// The heaviest moment of real play, as the heaviest-frame benchmarks play it
// (headless in HeaviestFrameBench.cpp, in the window in RealFrameBench.cpp).
//
// The game is set up through the debug chooser: world 1, stage 5, the last ship
// of its fleet (five barrels, homing missiles) and a bank that the scripted
// player (game/core/AutoPlayer) spends in the shop before it presses Play on the
// menu. The stage is rebuilt as 48 overlapping row and scatter waves, half a
// second apart, at wave level 9: the strongest waves this ship holds off the
// ground line to the end. The scripted player steers, fires, charges and
// releases; the ship cannot be touched, but an enemy reaching the ground line
// still loses the run. Seeded: every play of it is the same.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchPlay.h"
#include "game/core/AutoPlayer.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Stage.h"
#include "game/core/WorldBuilder.h"

namespace nf::bench {

class HeavyRun {
public:
    static constexpr int kStage = 5;
    static constexpr int kWaveLevel = 9;
    static constexpr int kWaves = 48;
    static constexpr std::uint64_t kSeed = 7;
    static constexpr int kMaxFrames = 60 * 60 * 3;

    // A fresh data folder under `name` in the temporary folder; null session without the debug chooser.
    explicit HeavyRun(const std::string& name) : dataDir_(std::filesystem::temp_directory_path() / name) {
        session = SessionAt(dataDir_, kSeed, {kStage, 100, 1000000});
        if (!session) return;
        Runtime& rt = session->runtime();
        auto stage = std::make_shared<StageSpawnerSO>();
        for (int i = 0; i < kWaves; ++i) {
            // Pauses of half a second: duration 6 (rows) or 5 (scatter) minus this.
            const bool scatter = i % 2 == 1;
            stage->waveConfigs.push_back({scatter ? SpawnerType::Tiny_01 : SpawnerType::Simp_01, scatter ? -4.5f : -5.5f});
        }
        rt.FindObjectOfType<WorldBuilder>()->worldContainers[1].worldStages[kStage] = stage;
        InGameSettings* settings = rt.FindObjectOfType<InGameSettings>();
        settings->forceWaveExactLevel = true;
        settings->forced_Wave_Exact_Level = kWaveLevel;
        player = std::make_unique<AutoPlayer>(*session, true, true);
    }
    ~HeavyRun() {
        player.reset();
        session.reset();
        std::filesystem::remove_all(dataDir_);
    }
    HeavyRun(const HeavyRun&) = delete;
    HeavyRun& operator=(const HeavyRun&) = delete;

    Runtime& rt() { return session->runtime(); }
    bool lost() const { return player->defeats() > 0; }
    // Every wave sent and none of its enemies left.
    bool over() {
        LevelController* lc = rt().FindObjectOfType<LevelController>();
        Stage* s = rt().FindObjectOfType<Stage>();
        if (!lc || !lc->gameStarted || !s || s->wavesLeftToSend() > 0) return false;
        for (const Ref<BB_Spawner>& sp : s->stageSpawnersInstantiated)
            if (sp && (!sp->isAllWaveSent || !sp->allEnemiesSpawned.empty())) return false;
        return true;
    }
    // The scripted finger and the ship kept out of reach, before a frame (not the game's own work).
    void Prepare() {
        ShipCannotBeHit(rt());
        player->BeforeFrame();
    }
    void Step() {
        Prepare();
        session->Frame();
    }

    // Plays the run headless to its end and returns the most enemies it had on
    // the field at once, or -1 when it was lost (or there is no debug chooser).
    static int Rehearse() {
        HeavyRun run("nf-heavy-run-rehearsal");
        if (!run.session) return -1;
        int most = 0;
        for (int f = 0; f < kMaxFrames && !run.lost() && !run.over(); ++f) {
            run.Step();
            most = std::max(most, CountField(run.rt()).enemies);
        }
        return run.lost() ? -1 : most;
    }

    std::unique_ptr<GameSession> session;
    std::unique_ptr<AutoPlayer> player;

private:
    std::filesystem::path dataDir_;
};

} // namespace nf::bench
