/*
 * Counts a goal down to no lower than 0; an absent goal type is inserted at 0 and still announced.
 */
#include "game/core/Level.h"

#include "game/core/LevelController.h"

namespace nf {

void Level::Start() {
    if (LevelController::instance()) LevelController::instance()->SetLevel(this);
}

void Level::DecreaseOneGoal(GoalType type) {
    int& left = goals[type];
    if (left > 0) --left;
    OnUpdatingGoals.Raise(type, left);
}

} // namespace nf
