#include "game/core/GameManager.h"

#include "game/core/Loading.h"
#include "game/core/WorldBuilder.h"
#include "game/economy/Money.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/economy/UpgradesShipSaveFile.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ScreenTransition.h"

namespace nf {

void GameManager::Start() {
    // The scene fades in from black over 2 s; the overlay goes 1 s later.
    ScreenTransition::Start(2.0f, Color{0, 0, 0, 1}, true, 1.0f);
}

void GameManager::ReplayGame() { rt().LoadScene(rt().activeSceneIndex()); }

bool GameManager::AdvanceProgress() {
    Loading* l = Loading::instance();
    const int w = l->currentWorld, s = l->currentStage;
    const int C = static_cast<int>(worldBuilder->worldContainers.size());
    const int container = ((w - 1) % (C - 1)) + 1;
    const int N = static_cast<int>(worldBuilder->worldContainers[static_cast<std::size_t>(container)].worldStages.size());
    if (s < N - 1) {
        l->currentStage = s + 1;
        l->SaveData();
        return false;
    }
    // The world is finished: a new world starts from nothing.
    l->currentStage = 1;
    l->currentWorld = w + 1;
    l->SaveData();
    if (Money::instance()) Money::instance()->ResetMoney();
    if (UpgradesSaveFiles::instance()) UpgradesSaveFiles::instance()->ResetAllUpgrades();
    if (UpgradesShipSaveFile::instance()) UpgradesShipSaveFile::instance()->ResetShipsData();
    return true;
}

void GameManager::GoToNextLevel() {
    AdvanceProgress();
    rt().LoadScene(rt().activeSceneIndex());
}

void GameManager::OnPressingDoubleCoins(bool isVictory) {
    if (isVictory) GoToNextLevel();
    else ReplayGame();
}

} // namespace nf
