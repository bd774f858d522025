#include "game/core/GameManager.h"

#include <climits>
#include <cstdint>

#include "game/core/Loading.h"
#include "game/core/World.h"
#include "game/core/WorldBuilder.h"
#include "game/core/WorldOverPanel.h"
#include "game/economy/Money.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/economy/UpgradesShipSaveFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ScreenTransition.h"

namespace nf {

namespace {
// ((w − 1) mod (C − 1)) + 1 in 64 bits with a remainder that is never negative,
// so no world number (not even the smallest int) overflows or picks container 0.
std::size_t ContainerOf(int world, std::size_t containers) {
    const std::int64_t playable = static_cast<std::int64_t>(containers) - 1;
    std::int64_t r = (static_cast<std::int64_t>(world) - 1) % playable;
    if (r < 0) r += playable;
    return static_cast<std::size_t>(r + 1);
}
} // namespace

void GameManager::OnEnable() {
    Listen(WorldOverPanel::OnContinueAfterPanelWorldOverClosed, [this] { OnContinueAfterWorldOverListener(); });
}

void GameManager::Start() {
    // The scene fades in from black over 2 s; the overlay goes 1 s later.
    ScreenTransition::Start(2.0f, Color{0, 0, 0, 1}, true, 1.0f);
}

void GameManager::ReplayGame() { rt().LoadScene(rt().activeSceneIndex()); }

bool GameManager::IsLastStageOfWorld() const {
    const Loading* l = Loading::instance();
    const WorldBuilder* builder = worldBuilder.get();
    if (!l || !builder || builder->worldContainers.size() < 2) return false;
    const auto& stages = builder->worldContainers[ContainerOf(l->currentWorld, builder->worldContainers.size())].worldStages;
    return static_cast<std::int64_t>(l->currentStage) >= static_cast<std::int64_t>(stages.size()) - 1;
}

bool GameManager::AdvanceProgress() {
    Loading* l = Loading::instance();
    const int w = l->currentWorld, s = l->currentStage;
    const std::size_t container = ContainerOf(w, worldBuilder->worldContainers.size());
    const std::int64_t N = static_cast<std::int64_t>(worldBuilder->worldContainers[container].worldStages.size());
    if (s < N - 1) {
        l->currentStage = s + 1;
        l->SaveData();
        return false;
    }
    // The world is finished: a new world starts from nothing. The last world
    // number there is stays the last one rather than wrapping to a negative one.
    l->currentStage = 1;
    l->currentWorld = w < INT_MAX ? w + 1 : INT_MAX;
    l->SaveData();
    if (Money::instance()) Money::instance()->ResetMoney();
    if (UpgradesSaveFiles::instance()) UpgradesSaveFiles::instance()->ResetAllUpgrades();
    if (UpgradesShipSaveFile::instance()) UpgradesShipSaveFile::instance()->ResetShipsData();
    return true;
}

void GameManager::GoToNextLevel() {
    if (waitingForWorldOverPanel_) return; // the world was finished already
    // A finished world is announced before anything is wiped on screen; a
    // scene without the panel moves on at once.
    if (IsLastStageOfWorld() && rt().FindObjectOfType<WorldOverPanel>()) {
        Log::Write("World " + std::to_string(Loading::instance()->currentWorld) + " is over");
        waitingForWorldOverPanel_ = true;
        World::OnWorldOver.Raise(); // the panel reads the world just finished
        AdvanceProgress();
        return;
    }
    AdvanceProgress();
    rt().LoadScene(rt().activeSceneIndex());
}

void GameManager::OnContinueAfterWorldOverListener() {
    if (!waitingForWorldOverPanel_) return;
    waitingForWorldOverPanel_ = false;
    rt().LoadScene(rt().activeSceneIndex());
}

void GameManager::OnPressingDoubleCoins(bool isVictory) {
    if (isVictory) GoToNextLevel();
    else ReplayGame();
}

} // namespace nf
