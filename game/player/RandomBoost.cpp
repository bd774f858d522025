#include "game/player/RandomBoost.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/enemies/Enemy.h"
#include "game/fx/SoundManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
void Write(const Ref<UIText>& label, const std::string& text) {
    if (UIText* t = label.get()) t->text = text;
}
void ShowObject(Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
} // namespace

void RandomBoost::OnEnable() {
    Listen(LevelController::OnStartingGame, [this] { OnStartingGameListener(); });
    Listen(LevelController::OnDefeat, [this] { OnDefeatListener(); });
    Listen(LevelController::OnVictory, [this] { OnVictoryListener(); });
    Listen(Enemy::OnEnemyDestroyed, [this](Enemy* e) { OnEnemyDestroyedListener(e); });
}

// The fades follow their canvas groups; they must not outlive them.
void RandomBoost::OnDisable() {
    if (CanvasGroup* g = announcement.get()) Tweens::Kill(g);
    if (UIText* t = announcementText.get()) Tweens::Kill(t->gameObject());
}

void RandomBoost::Start() {
    // The count carried from earlier runs shows from the start.
    if (Loading* progress = Loading::instance()) killedEnemies = progress->currentKilledEnemies;
    timeLeft = currentBoostTimer;
    SetupTimerNextBooster();
    UpdateBoostTimer();
    UpdateBoosterTypePanel();
    UpdateKilledEnemiesUI();
    // The menu does not show the panel; the run does.
    if (CanvasGroup* g = canvasGroup.get(); g && !runLive_) g->alpha = 0;
    if (CanvasGroup* a = announcement.get()) a->alpha = 0;
}

// A run left by the pause panel's quit ends with the scene, not with a victory
// or a defeat: its kills still count toward the next boost.
void RandomBoost::OnDestroy() {
    if (runLive_) HandOverCount();
}

// ------------------------------------------------------------ listeners

void RandomBoost::OnStartingGameListener() {
    if (Loading* progress = Loading::instance()) killedEnemies = progress->currentKilledEnemies;
    runLive_ = true;
    countHandedOver_ = false;
    UpdateKilledEnemiesUI();
    Log::Write("Random boost: " + std::to_string(killedEnemies) + " kills carried over");
    SetupTimerNextBooster();
    if (CanvasGroup* g = canvasGroup.get()) g->alpha = 1;
}

void RandomBoost::OnEnemyDestroyedListener(Enemy*) {
    // Only kills of a live run count: the boss dies after its victory has ended
    // the run, and the menu's decorations are no run at all.
    LevelController* lc = LevelController::instance();
    if (!runLive_ || (lc && !lc->gameStarted)) return;
    killedEnemies += 1;
    UpdateKilledEnemiesUI();
    if (killedEnemies >= enemyToKillToTriggerNext) {
        TriggerRandomBoost();
        DisableTimerNextBoost();
    }
}

void RandomBoost::OnVictoryListener() { EndOfRun(); }

void RandomBoost::OnDefeatListener() { EndOfRun(); }

void RandomBoost::EndOfRun() {
    HandOverCount();
    runLive_ = false;
    // A running boost stops here without its end: the scene is loaded again
    // before anything could use the factors it left behind.
    StopAllCoroutines();
    rt().Destroy(gameObject());
}

void RandomBoost::HandOverCount() {
    if (countHandedOver_) return;
    countHandedOver_ = true;
    if (Loading* progress = Loading::instance()) progress->currentKilledEnemies = killedEnemies;
}

// ------------------------------------------------------------ the boost

void RandomBoost::TriggerRandomBoost() {
    if (!currentBoostActive) StartCoroutine(StartRandomBoost());
}

Routine RandomBoost::StartRandomBoost() {
    // 1.
    currentBoostActive = true;
    ShowObject(timeLeftText.get(), true);
    DisableTimerNextBoost();
    // 2.
    if (randomBoostType == RandomBoostType::BoosterPower) {
        currentBoostTimer = timerBoosterPower;
        OnTriggerBooster.Raise(RandomBoostType::BoosterPower, kPowerValue);
    } else if (randomBoostType == RandomBoostType::BoosterCoins) {
        currentBoostTimer = timerBoosterCoins;
        OnTriggerBooster.Raise(RandomBoostType::BoosterCoins, kCoinsValue);
    }
    Announce();
    // 3. and 4. A 5 s boost shows 4, 3, 2, 1, 0; a length with a fraction
    //    lasts the next whole number of seconds.
    timeLeft = currentBoostTimer;
    while (timeLeft > 0) {
        timeLeft -= 1;
        UpdateBoostTimer();
        co_await WaitForSeconds(1);
    }
    // 5.
    OnBoosterOver.Raise(randomBoostType);
    // 6.
    currentBoostActive = false;
    ShowObject(timeLeftText.get(), false);
    // 7.
    UpdateBoosterTypePanel();
    // 8. The progress record still holds the kind just used: it is the coming one.
    SetupTimerNextBooster();
    // 9. The next run start draws a new kind.
    ResetEnemiesKilled();
}

void RandomBoost::Announce() {
    const bool power = randomBoostType == RandomBoostType::BoosterPower;
    if (SoundManager* sound = SoundManager::instance())
        sound->PlaySoundSecondary(power ? soundBoosterPower : soundBoosterCoins);
    CanvasGroup* g = announcement.get();
    if (!g) return;
    Write(announcementText, (power ? namePowerBooster : nameCoinBooster) + "!");
    Tweens::Kill(g);
    g->alpha = 0;
    Tweens::Sequence().Append(Tweens::Fade(g, 1, 0.15f)).AppendInterval(1.2f).Append(Tweens::Fade(g, 0, 0.4f));
    if (UIText* t = announcementText.get()) {
        Tweens::Kill(t->gameObject());
        Tweens::Scale(t->gameObject(), {1, 1, 1}, 0.35f).From(Vec3{1.6f, 1.6f, 1}).SetEase(Ease::OutBack);
    }
}

// A fresh source for each draw, seeded from the game's seed and the frame, so a
// run replays with the same seed without the draw shifting anything else's dice.
RandomBoostType RandomBoost::RandomizeBooster() {
    const std::uint64_t frame = rt().time.frameCount;
    Random draw(rt().random.seed() ^ (0x9e3779b97f4a7c15ULL * (frame + 1)));
    return draw.Range(0, 2) == 0 ? RandomBoostType::BoosterCoins : RandomBoostType::BoosterPower;
}

// ------------------------------------------------------------ the panel

void RandomBoost::SetupTimerNextBooster() {
    // 1.
    if (Loading* progress = Loading::instance()) {
        if (progress->currentBooster == RandomBoostType::None) {
            randomBoostType = RandomizeBooster();
            progress->currentBooster = randomBoostType;
        } else {
            randomBoostType = progress->currentBooster;
        }
    } else if (randomBoostType == RandomBoostType::None) {
        randomBoostType = RandomizeBooster();
    }
    // 2.
    ShowObject(timeLeftText.get(), false);
    // 3.
    if (Slider* s = sliderNextBooster.get()) {
        s->minValue = 0;
        s->maxValue = static_cast<float>(enemyToKillToTriggerNext);
        s->value = static_cast<float>(killedEnemies);
    }
    // 4.
    EnableTimerNextBoost();
    UpdateBoosterTypePanel();
}

void RandomBoost::UpdateBoosterTypePanel() {
    if (randomBoostType == RandomBoostType::BoosterPower) {
        if (Image* i = imageBooster.get()) i->sprite = spritePower;
        Write(nameBooster, namePowerBooster);
        currentBoostTimer = timerBoosterPower;
    } else if (randomBoostType == RandomBoostType::BoosterCoins) {
        if (Image* i = imageBooster.get()) i->sprite = spriteCoin;
        Write(nameBooster, nameCoinBooster);
        currentBoostTimer = timerBoosterCoins;
    }
}

void RandomBoost::UpdateBoostTimer() {
    Write(timeLeftText, std::to_string(static_cast<long>(std::lround(timeLeft))));
}

void RandomBoost::UpdateKilledEnemiesUI() {
    Write(numberOfEnemiesKilled, std::to_string(killedEnemies) + "/" + std::to_string(enemyToKillToTriggerNext));
    // The bar follows the counter. Set only at run start and after a boost, it
    // stood full from the end of one boost until the next run while the counter
    // climbed from 0 again.
    if (Slider* s = sliderNextBooster.get())
        s->value = static_cast<float>(std::min(killedEnemies, enemyToKillToTriggerNext));
}

void RandomBoost::EnableTimerNextBoost() { ShowObject(sliderNextBooster.get(), true); }

void RandomBoost::DisableTimerNextBoost() { ShowObject(sliderNextBooster.get(), false); }

void RandomBoost::ResetEnemiesKilled() {
    killedEnemies = 0;
    if (Loading* progress = Loading::instance()) {
        progress->currentKilledEnemies = 0;
        progress->currentBooster = RandomBoostType::None;
    }
    UpdateKilledEnemiesUI();
}

} // namespace nf
