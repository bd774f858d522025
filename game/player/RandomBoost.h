// Random boosts: kills fill a counter; when it reaches enemyToKillToTriggerNext
// a boost of the coming kind runs for a fixed number of seconds. A coins boost
// makes the enemies alive at its start pay ten times their coins, a power boost
// doubles the power of every basic shot fired while it lasts. The two game
// events below are how a boost acts: the player and every enemy listen.
//
// The small in-run panel shows the coming kind (picture and name), the kills
// toward it (killed/needed, with a progress bar) and, while a boost runs, its
// seconds left instead. A boost starts with a sound and a short announcement.
//
// The kill count and the coming kind live in the progress record (Loading), in
// memory only, so they carry over from run to run: the count is handed over
// when the run ends and taken up at the next run start. A boost cut off by the
// end of a run leaves the count full and the kind unchanged, so the first kill
// of the next run starts that kind again, for its full length. The panel's
// object is destroyed with the end of the run: no boost outlives it.
#pragma once

#include <string>

#include "game/core/RunEvents.h"
#include "game/data/Enums.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"
#include "platform/engine/GameObject.h"

namespace nf {

class Button;
class CanvasGroup;
class Enemy;
class Image;
class Player;
class Slider;
class UIText;

class RandomBoost : public Behaviour<RandomBoost> {
public:
    // The factors a boost carries.
    static constexpr float kCoinsValue = 10.0f;
    static constexpr float kPowerValue = 2.0f;

    // --- design-time settings and state, in declaration order ---
    RandomBoostType randomBoostType = RandomBoostType::None; // the coming or running kind
    Ref<Button> randomBoostButton;       // not used
    Ref<UIText> timeLeftText;            // seconds left of the running boost; hidden otherwise
    Ref<UIText> nameBooster;             // name of the coming kind
    Ref<UIText> numberOfEnemiesKilled;   // killed/needed
    Ref<Image> imageBooster;             // picture of the coming kind
    float timeLeft = 0;                  // seconds left of the running boost
    Ref<Player> player;                  // not used
    bool currentBoostActive = false;
    float currentBoostTimer = 0;         // length of a boost of the current kind
    std::string spriteCoin;
    std::string spriteSpeed;             // not used
    std::string spritePower;
    std::string nameCoinBooster;
    std::string nameSpeedBooster;        // not used
    std::string namePowerBooster;
    float timerBoosterCoins = 0;         // seconds
    float timerBoosterSpeed = 0;         // not used
    float timerBoosterPower = 0;         // seconds
    Ref<Slider> sliderNextBooster;       // progress toward the next boost; hidden while one runs
    int enemyToKillToTriggerNext = 20;
    static inline GameEvent<RandomBoostType, float>& OnTriggerBooster = BoostEvents::OnTriggerBooster; // kind, value
    static inline GameEvent<RandomBoostType>& OnBoosterOver = BoostEvents::OnBoosterOver;
    int killedEnemies = 0;

    // --- how the boost is presented ---
    Ref<CanvasGroup> canvasGroup;        // the panel: hidden on the menu, shown once the run starts
    Ref<CanvasGroup> announcement;       // a banner that flashes up when a boost starts
    Ref<UIText> announcementText;
    std::string soundBoosterCoins;       // clips played when a boost starts
    std::string soundBoosterPower;

    // --- lifecycle ---
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

    // --- listeners ---
    void OnStartingGameListener();
    void OnEnemyDestroyedListener(Enemy* enemy);
    void OnVictoryListener();
    void OnDefeatListener();

    // --- operations ---
    void TriggerRandomBoost();
    Routine StartRandomBoost();
    RandomBoostType RandomizeBooster();
    void SetupTimerNextBooster();
    void UpdateBoosterTypePanel();
    void UpdateBoostTimer();
    void UpdateKilledEnemiesUI();
    void EnableTimerNextBoost();
    void DisableTimerNextBoost();
    void ResetEnemiesKilled();

private:
    // The end of a run: the count goes to the progress record, a running boost
    // stops where it is and the panel goes.
    void EndOfRun();
    // Hands the count to the progress record once per run.
    void HandOverCount();
    void Announce();

    bool runLive_ = false;      // between the run start and its end
    bool countHandedOver_ = false;
};

} // namespace nf
