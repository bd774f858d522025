// The one way the game plays sound effects: named entry points on one
// single-instance component, each putting one clip on one of eight channels.
//
// A channel is one audio source: a new request on it cuts off what it was
// playing, and nothing else. Sounds that must not cut each other off live on
// different channels; there is no queue, no throttling and no random pitch.
// Only the default channel takes a pitch per request; the others keep the
// pitch and volume they were given in the scene. Callers go through
// instance() and do nothing when no sound manager is in the scene.
//
// Sounds that happen somewhere on the field take its x and are panned by it
// (the field's edges at kPanWidth of the way to a side); interface sounds
// stay centred. Every interface press clicks (a button's own sound, played
// after, takes the channel over). The manager also plays the current
// world's music loop, ducked while any of the `duckUnder` panels is up.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Entity.h"

namespace nf {

class CanvasGroup;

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
    std::string sound_shipExplosion = "sound_shipExplosion";

    // Channels.
    Ref<AudioSource> audioSourceDefault;  // the only one whose pitch is set per request
    Ref<AudioSource> audioSource2;
    Ref<AudioSource> audioSource3;
    Ref<AudioSource> audioSource4;
    Ref<AudioSource> audioSourceClick;    // plays the clip it was given in the scene
    Ref<AudioSource> audioSourceShot;
    Ref<AudioSource> audiosourceHit;
    Ref<AudioSource> audioSource_Low;

    // Music: the world's loop at this level (before the player's music volume).
    bool playMusic = true;
    float musicVolume = 0.35f;
    // Panels that duck the music while they show (alpha above one half).
    std::vector<Ref<CanvasGroup>> duckUnder;

    // Half the field's width in world units, and how far its edges pan.
    static constexpr float kFieldHalfWidth = 4.5f;
    static constexpr float kPanWidth = 0.7f;
    static float PanAt(float x);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    // Channel operations: any clip, by name, at x on the field (0: centred).
    void PlaySoundDefault(const std::string& sound, float pitch, float x = 0);
    void PlaySoundSecondary(const std::string& sound, float x = 0);
    void PlaySoundThird(const std::string& sound, float x = 0);
    void PlaySoundFourth(const std::string& sound, float x = 0);
    void PlaySoundShot(const std::string& sound, float x = 0);
    void PlaySound_Low(const std::string& sound, float x = 0);

    // Named entry points.
    void PlaySound_Play();
    void PlaySound_BuyUpgrade();
    void PlaySound_buttonUI();
    void PlaySound_coinCollectInGame(float x = 0);
    void PlaySound_Shot(float x = 0);
    void PlaySound_MoneyCollect();
    void PlaySound_OpenBlackHole(float x = 0);
    void PlaySound_MoneyArriveToMoneyTotal();
    void PlaySound_HitBoss(float x = 0);
    void PlaySound_DestroyBoss(float x = 0);
    void PlaySound_Rocket(float x = 0);
    void PlaySound_RocketReady(float x = 0);
    void PlaySound_SpawnItem();
    void PlaySound_Click();
    void PlaySound_Defeat();
    void PlaySound_Victory();
    void PlaySound_coins(float x = 0);
    void PlaySound_MoneyBonus(float x = 0);
    void PlaySound_MoneyBonusMega(float x = 0);
    void PlaySound_SpendCoins();
    void PlaySound_DropPiece();
    void PlaySound_PieceLand();
    void PlaySound_Confettis();
    void PlaySoundSquare();
    // A plop that rises with the number of balls: 0 gives pitch 0.5, 10 gives 1.
    void OnDestroyingItem(int numberOfBalls);
    void PlaySoundBulletHit(float x = 0);
    void PlaySoundBulletHitDestroy(float x = 0);
    void PlaySound_HitBossBlackHole(float x = 0);
    // The player's ship destroyed by an enemy.
    void PlaySound_ShipDestroyed(float x = 0);

private:
    // Puts `sound` on `channel` and starts it from the beginning; the pitch is
    // left as it is.
    static void PlayOn(const Ref<AudioSource>& channel, const std::string& sound, float x);
    bool AnyPanelUp() const;

    static inline SingleInstance<SoundManager> instance_;
};

} // namespace nf
