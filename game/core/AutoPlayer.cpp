#include "game/core/AutoPlayer.h"

#include <limits>

#include "game/core/GameManager.h"
#include "game/core/LevelController.h"
#include "game/core/PanelMenu.h"
#include "game/enemies/Enemy.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Rendering.h"

namespace nf {

namespace {
// Fingers of the script live apart from the mouse and real touches.
const PointerKey kFinger = PointerKey::Script(7);
constexpr float kFingerHeight = 190; // screen pixels: under the ship, above the bottom strip
constexpr int kFramesBeforePlay = 30;
constexpr int kFramesAfterRun = 150;
} // namespace

AutoPlayer::AutoPlayer(GameSession& session, bool pressPlay, bool playItself)
    : session_(session), pressPlay_(pressPlay || playItself), playItself_(playItself) {
    onVictory_ = LevelController::OnVictory.Add([this] { ++victories_; });
    onDefeat_ = LevelController::OnDefeat.Add([this] { ++defeats_; });
}

void AutoPlayer::pressPlay() {
    // The same path as the menu's Play button.
    if (PanelMenu* menu = session_.runtime().FindObjectOfType<PanelMenu>()) {
        menu->Play();
        return;
    }
    if (LevelController* lc = LevelController::instance()) lc->StartGame();
}

void AutoPlayer::continueAfterRun() {
    GameManager* gm = session_.runtime().FindObjectOfType<GameManager>();
    LevelController* lc = LevelController::instance();
    if (!gm || !lc) return;
    bool won = victories_ > defeats_ && victories_ + defeats_ > runsFinished_ && victories_ > 0;
    ++runsFinished_;
    if (won) gm->GoToNextLevel();
    else gm->ReplayGame();
}

void AutoPlayer::steerFinger() {
    Input& input = DeviceSystem::Get().input;
    SceneCamera* cam = SceneCamera::main();
    float targetX = Screen::width() * 0.5f;
    if (cam) {
        float lowest = std::numeric_limits<float>::max();
        for (Enemy* e : session_.runtime().FindObjectsOfType<Enemy>()) {
            Vec3 p = e->transform()->position();
            Vec3 s = cam->WorldToScreenPoint(p);
            if (s.y < lowest && s.y < Screen::height() - 10) {
                lowest = s.y;
                targetX = s.x;
            }
        }
    }
    targetX = mathf::Clamp(targetX, 12.0f, Screen::width() - 12.0f);
    Vec2 pos{targetX, kFingerHeight};
    // Hold to fire and charge; lift briefly now and then to release the charge.
    ++holdFrames_;
    if (fingerDown_ && holdFrames_ > 240) {
        input.Fingers().Release(kFinger, pos);
        fingerDown_ = false;
        holdFrames_ = 0;
        return;
    }
    if (!fingerDown_) {
        input.Fingers().Press(kFinger, pos);
        fingerDown_ = true;
    } else {
        input.Fingers().Move(kFinger, pos);
    }
}

void AutoPlayer::BeforeFrame() {
    if (!pressPlay_) return;
    LevelController* lc = LevelController::instance();
    if (!lc) return;
    if (!lc->gameStarted && !lc->runEnded()) {
        if (runSeen_ && !playItself_) return; // --play presses Play once
        if (++framesAtMenu_ >= kFramesBeforePlay) {
            framesAtMenu_ = 0;
            runSeen_ = true;
            pressPlay();
        }
        return;
    }
    if (lc->gameStarted) {
        if (playItself_) steerFinger();
        return;
    }
    // The run has ended.
    if (fingerDown_) {
        DeviceSystem::Get().input.Fingers().Release(kFinger);
        fingerDown_ = false;
    }
    if (!playItself_) return;
    if (++framesSinceEnd_ >= kFramesAfterRun) {
        framesSinceEnd_ = 0;
        continueAfterRun();
    }
}

} // namespace nf
