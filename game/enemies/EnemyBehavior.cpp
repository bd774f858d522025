/*
 * Reads the live-run state from LevelController; without one, nothing is live.
 */
#include "game/enemies/EnemyBehavior.h"

#include "game/core/LevelController.h"

namespace nf {

bool RunIsLive() {
    LevelController* lc = LevelController::instance();
    return lc && lc->gameStarted;
}

} // namespace nf
