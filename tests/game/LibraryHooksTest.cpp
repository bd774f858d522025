// A lower library asks a higher one through hooks that the higher hands in
// when the program starts; a hook left out would make the game quietly skip
// a step (no coins banked, no ship switched), so every one must be in place
// in a binary of the whole game.
#include <gtest/gtest.h>

#include "game/core/RunHooks.h"
#include "game/core/TopRegistration.h"
#include "game/economy/ScreenLinks.h"
#include "game/enemies/EnemyHooks.h"
#include "game/player/PlayerHooks.h"
#include "game/spawning/SpawningHooks.h"

using namespace nf;

TEST(LibraryHooks, EveryHookOfALowerLibraryIsHandedIn) {
    const struct {
        const char* name;
        bool set;
    } hooks[] = {
        {"RunHooks::shipLevel", RunHooks::shipLevel != nullptr},
        {"RunHooks::stopPlayer", RunHooks::stopPlayer != nullptr},
        {"RunHooks::lastStageOfWorld", RunHooks::lastStageOfWorld != nullptr},
        {"RunHooks::resetUpgrades", RunHooks::resetUpgrades != nullptr},
        {"RunHooks::resetShips", RunHooks::resetShips != nullptr},
        {"EnemyHooks::pay", EnemyHooks::pay != nullptr},
        {"EnemyHooks::dropCoin", EnemyHooks::dropCoin != nullptr},
        {"EnemyHooks::powerLevel", EnemyHooks::powerLevel != nullptr},
        {"SpawningHooks::playerOnAutoPilot", SpawningHooks::playerOnAutoPilot != nullptr},
        {"PlayerHooks::upgradeLevels", PlayerHooks::upgradeLevels != nullptr},
        {"PlayerHooks::setShip", PlayerHooks::setShip != nullptr},
        {"PlayerHooks::hasSavedShips", PlayerHooks::hasSavedShips != nullptr},
        {"PlayerHooks::savedShip", PlayerHooks::savedShip != nullptr},
        {"PlayerHooks::takeCoin", PlayerHooks::takeCoin != nullptr},
        {"EconomyHooks::stageNumber", EconomyHooks::stageNumber != nullptr},
        {"TopRegistration::capture", TopRegistration::capture != nullptr},
    };
    for (const auto& h : hooks) EXPECT_TRUE(h.set) << h.name << " is not handed in";
}
