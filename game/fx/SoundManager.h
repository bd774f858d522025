// The one way the game plays sound effects: named entry points on one
// single-instance component, each putting one clip on one of eight channels.
//
// A channel is one audio source: a new request on it cuts off what it was
// playing, and nothing else. Sounds that must not cut each other off live on
// different channels; there is no queue, no throttling and no random pitch.
// Only the default channel takes a pitch per request; the others keep the
// pitch and volume they were given in the scene. Callers go through
// instance() and do nothing when no sound manager is in the scene.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Entity.h"

namespace nf {

class SoundManager : public Behaviour<SoundManager> {
public:
    // The registered manager; null when none is alive.
    static SoundManager* instance() { return instance_.get(); }

    // Clips, by the names of the game's synthesised sounds.
    std::string sound_Plop = "sound_Plop";
    std::string sound_Hit = "sound_Hit";
    std::string sound_HitDestroy = "sound_HitDestroy";
    std::string sound_victory = "sound_victory";
    std::string sound_destroyBlock = "sound_destroyBlock";    // held, never played
    std::string sound_Coins = "sound_Coins";
    std::string sound_SpendCoins = "sound_SpendCoins";
    std::string sound_DropPiece = "sound_DropPiece";
    std::string sound_PieceLand = "sound_PieceLand";
    std::string sound_spawnItemFromSpawner = "sound_spawnItemFromSpawner";
    std::string sound_confettis = "sound_confettis";
    std::string sound_Defeat = "sound_Defeat";
    std::string sound_shot = "sound_shot";
    std::string sound_Rocket = "sound_Rocket";
    std::string sound_powershot_hit = "sound_powershot_hit";  // held, never played
    std::string sound_RocketReady = "sound_RocketReady";
    std::string sound_HitBoss = "sound_HitBoss";
    std::string sound_hitBossBlackHole = "sound_hitBossBlackHole";
    std::string sound_BlackHoleOpen = "sound_BlackHoleOpen";
    std::string sound_destroyBoss = "sound_destroyBoss";
    std::string sound_buttonUI = "sound_buttonUI";
    std::string sound_moneyCollect = "sound_moneyCollect";
    std::string sound_moneyCollectInGame = "sound_moneyCollectInGame";
    std::string sound_MoneyBonus = "sound_MoneyBonus";
    std::string sound_MoneyBonusMega = "sound_MoneyBonusMega";
    std::string sound_money_ArriveToTotalMoney = "sound_money_ArriveToTotalMoney";
    std::string sound_Play = "sound_Play";

    // Channels.
    Ref<AudioSource> audioSourceDefault;  // the only one whose pitch is set per request
    Ref<AudioSource> audioSource2;
    Ref<AudioSource> audioSource3;
    Ref<AudioSource> audioSource4;
    Ref<AudioSource> audioSourceClick;    // plays the clip it was given in the scene
    Ref<AudioSource> audioSourceShot;
    Ref<AudioSource> audiosourceHit;
    Ref<AudioSource> audioSource_Low;

    void Awake() override;

    // Channel operations: any clip, by name.
    void PlaySoundDefault(const std::string& sound, float pitch);
    void PlaySoundSecondary(const std::string& sound);
    void PlaySoundThird(const std::string& sound);
    void PlaySoundFourth(const std::string& sound);
    void PlaySoundShot(const std::string& sound);
    void PlaySound_Low(const std::string& sound);

    // Named entry points.
    void PlaySound_Play();
    void PlaySound_BuyUpgrade();
    void PlaySound_buttonUI();
    void PlaySound_coinCollectInGame();
    void PlaySound_Shot();
    void PlaySound_MoneyCollect();
    void PlaySound_OpenBlackHole();
    void PlaySound_MoneyArriveToMoneyTotal();
    void PlaySound_HitBoss();
    void PlaySound_DestroyBoss();
    void PlaySound_Rocket();
    void PlaySound_RocketReady();
    void PlaySound_SpawnItem();
    void PlaySound_Click();
    void PlaySound_Defeat();
    void PlaySound_Victory();
    void PlaySound_coins();
    void PlaySound_MoneyBonus();
    void PlaySound_MoneyBonusMega();
    void PlaySound_SpendCoins();
    void PlaySound_DropPiece();
    void PlaySound_PieceLand();
    void PlaySound_Confettis();
    void PlaySoundSquare();
    // A plop that rises with the number of balls: 0 gives pitch 0.5, 10 gives 1.
    void OnDestroyingItem(int numberOfBalls);
    void PlaySoundBulletHit();
    void PlaySoundBulletHitDestroy();
    void PlaySound_HitBossBlackHole();

private:
    // Puts `sound` on `channel` and starts it from the beginning; the pitch is
    // left as it is.
    static void PlayOn(const Ref<AudioSource>& channel, const std::string& sound);

    static inline Ref<SoundManager> instance_;
};

} // namespace nf
