/*
 * Moves a run between started and ended and announces each change through static events. Both
 * triggers meet in endRun, where runEnded_ lets one outcome through until StartGame clears it.
 * StopGame lowers gameStarted but leaves runEnded_ alone, so a victory or defeat can still follow
 * it.
 */
#include "game/core/LevelController.h"

#include "game/core/Level.h"
#include "game/core/Loading.h"
#include "game/core/RunHooks.h"
#include "platform/engine/Analytics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace nf {

void LevelController::Awake() {
    if (instance_ && instance_.get() != this) {
        rt().Destroy(this); // only this component goes
        return;
    }
    instance_ = this;
}

void LevelController::Start() { Analytics::Initialize(); }

std::string LevelController::ProgressionName() {
    Loading* l = Loading::instance();
    int w = l ? l->currentWorld : 0, s = l ? l->currentStage : 0;
    return std::to_string(w) + "." + std::to_string(s);
}

void LevelController::StartGame() {
    Log::Write("#### Start Game");
    gameStarted = true;
    // Cleared before OnStartingGame is raised, so its listeners already see a fresh run.
    runEnded_ = false;
    defeatCause = DefeatCause::None;
    OnStartingGame.Raise();
    Analytics::ProgressionEvent(ProgressionStatus::Start, ProgressionName());
}

void LevelController::StopGame() {
    gameStarted = false;
    OnStopGame.Raise();
}

void LevelController::endRun(bool victory) {
    if (runEnded_) return;
    runEnded_ = true;
    gameStarted = false;
    // The player is stopped before the outcome is announced, and listeners find gameStarted
    // already false.
    if (RunHooks::stopPlayer) RunHooks::stopPlayer();
    Analytics::ProgressionEvent(victory ? ProgressionStatus::Complete : ProgressionStatus::Fail, ProgressionName());
    (victory ? OnVictory : OnDefeat).Raise();
}

void LevelController::SetLevel(Level* level) { currentLevel = level; }

Level* LevelController::GetLevel() const { return currentLevel.get(); }

void LevelController::TriggerVictory() { endRun(true); }

void LevelController::TriggerDefeat(DefeatCause cause) {
    // Stored before endRun raises OnDefeat, so a listener can read the cause.
    if (!runEnded_) defeatCause = cause;  // the first loss of a run is the one told
    endRun(false);
}

} // namespace nf
