// Long play must not grow: resident memory over an hour of headless autoplay
// with the silent sound backend and with the mixer on SDL's dummy driver, and
// the counts of live things over fifty scene reloads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "TestSupport.h"
#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/core/LevelController.h"
#include "game/core/Stage.h"
#include "game/economy/Money.h"
#include "game/economy/UpgradesManager.h"
#include "game/economy/UpgradesPanel.h"
#include "game/enemies/Enemy.h"
#include "game/player/BulletPool.h"
#include "game/player/Player.h"
#include "game/art/GameClips.h"
#include "platform/audio/MixerAudio.h"
#include "platform/audio/NullAudio.h"
#include "platform/engine/Devices.h"

namespace nf {
namespace {

constexpr long kFramesPerHour = 60L * 60 * 60;

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Least-squares slope of (x, y) pairs.
double Slope(const std::vector<std::pair<double, double>>& points) {
    double n = double(points.size()), sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (auto [x, y] : points) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// Plays `hours` of autoplay; resident memory sampled every tenth of an hour
// after the first `warmUp` hours. Returns MB per game hour.
double MemorySlope(GameSession& session, double warmUp, double hours) {
    AutoPlayer player(session, true, true);
    std::vector<std::pair<double, double>> samples;
    const long step = kFramesPerHour / 10;
    for (long frame = 1; frame <= long(hours * double(kFramesPerHour)); ++frame) {
        player.BeforeFrame();
        session.Frame();
        if (frame % step == 0 && double(frame) >= warmUp * double(kFramesPerHour))
            samples.push_back({double(frame) / double(kFramesPerHour), ResidentMegabytes()});
    }
    EXPECT_GT(player.runsFinished(), 3) << "the autoplay went through runs and scene reloads";
    return Slope(samples);
}

// An hour is some ten seconds of headless play; the leak this guards against
// grew by several megabytes each game hour.
constexpr double kMaxTestSlope = 1.0;

TEST(Soak, MemoryStaysFlatWithTheSilentSoundBackend) {
    test::TempDir data;
    SessionConfig config;
    config.dataDir = data.path();
    GameSession session(config);
    ASSERT_NE(dynamic_cast<NullAudio*>(DeviceSystem::Get().audio.get()), nullptr);
    const double slope = MemorySlope(session, 0.3, 1.0);
    EXPECT_LT(slope, kMaxTestSlope) << slope << " MB per game hour";
}

TEST(Soak, MemoryStaysFlatWithTheMixerOnTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    std::unique_ptr<MixerAudio> mixer = MixerAudio::Open(44100, 512, &error);
    if (!mixer) GTEST_SKIP() << "no SDL dummy audio: " << error;
    test::TempDir data;
    SessionConfig config;
    config.dataDir = data.path();
    GameSession session(config);
    // As the window does: the device comes after the first scene is up.
    DeviceSystem::Get().audio = std::move(mixer);
    AddGameClips(*DeviceSystem::Get().audio);
    const double slope = MemorySlope(session, 0.3, 1.0);
    auto* playing = dynamic_cast<MixerAudio*>(DeviceSystem::Get().audio.get());
    ASSERT_NE(playing, nullptr);
    EXPECT_LE(playing->CachedCopies(), MixerAudio::kMaxCachedCopies);
    session.runtime().Shutdown();  // the scene's sources go before the device
    DeviceSystem::Get().audio = std::make_unique<NullAudio>();
    EXPECT_LT(slope, kMaxTestSlope) << slope << " MB per game hour";
}

struct Counts {
    std::size_t objects, entities, routines, listeners, pooled;
    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Counts& c) {
    return os << c.objects << " objects, " << c.entities << " objects and components, " << c.routines
              << " routines, " << c.listeners << " listeners, " << c.pooled << " pooled shots";
}

Counts CountLive(Runtime& rt) {
    Counts c{};
    c.objects = rt.ObjectCount();
    c.entities = EntityTable::LiveCount();
    c.routines = rt.routines().Count();
    c.listeners = LevelController::OnStartingGame.ListenerCount() + LevelController::OnVictory.ListenerCount() +
                  LevelController::OnDefeat.ListenerCount() + LevelController::OnStopGame.ListenerCount() +
                  Enemy::OnEnemyDestroyed.ListenerCount() + Stage::OnSpawningWave.ListenerCount() +
                  Stage::OnWaveSentOver.ListenerCount() + Stage::OnStageSentOver.ListenerCount() +
                  Money::OnAddingMoneyGeneral.ListenerCount() + Money::OnAddingMoneyLevel.ListenerCount() +
                  Money::OnBuyingStuff.ListenerCount() + Player::OnNewShipSet.ListenerCount() +
                  Player::OnPressScreen.ListenerCount() + UpgradesManager::OnShipSet.ListenerCount() +
                  UpgradesPanel::OnUpgradeTrigger.ListenerCount() + TouchInput::OnFingerDown.ListenerCount() +
                  TouchInput::OnFingerUpdate.ListenerCount() + TouchInput::OnFingerUp.ListenerCount();
    BulletPool* pool = rt.FindObjectOfType<BulletPool>();
    c.pooled = pool ? pool->poolBullets.CountAll() : 0;
    return c;
}

// Each cycle plays ten seconds (shots, enemies, coins), then loads the scene
// again as the end of a run does; the menu that follows holds what the first did.
TEST(Soak, FiftySceneReloadsLeaveTheSameCountsOfLiveThings) {
    test::TempDir data;
    SessionConfig config;
    config.dataDir = data.path();
    GameSession session(config);
    AutoPlayer player(session, true, true);
    Runtime& rt = session.runtime();
    Counts first{};
    for (int reload = 1; reload <= 50; ++reload) {
        for (int i = 0; i < 600; ++i) {
            player.BeforeFrame();
            session.Frame();
        }
        rt.LoadScene(GameContent::kGameScene);
        rt.RunFrames(5);
        const Counts now = CountLive(rt);
        if (reload == 1) {
            first = now;
            EXPECT_GT(first.listeners, 0u);
            EXPECT_GT(first.objects, 0u);
        } else {
            ASSERT_EQ(now, first) << "after reload " << reload;
        }
    }
}

} // namespace
} // namespace nf
