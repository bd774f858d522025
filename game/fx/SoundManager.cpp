#include "game/fx/SoundManager.h"

#include "platform/engine/Runtime.h"

namespace nf {

void SoundManager::Awake() {
    SoundManager* registered = instance_.get();
    if (!registered) {
        instance_ = this;
    } else if (registered != this) {
        // A second manager (a scene with two, or a copy): the first one keeps the sound.
        rt().Destroy(gameObject());
    }
}

void SoundManager::PlayOn(const Ref<AudioSource>& channel, const std::string& sound) {
    AudioSource* source = channel.get();
    if (!source) return;
    source->clip = sound;
    source->Play();
}

// ------------------------------------------------------------ channels

void SoundManager::PlaySoundDefault(const std::string& sound, float pitch) {
    AudioSource* source = audioSourceDefault.get();
    if (!source) return;
    source->pitch = pitch;
    PlayOn(audioSourceDefault, sound);
}

void SoundManager::PlaySoundSecondary(const std::string& sound) { PlayOn(audioSource2, sound); }
void SoundManager::PlaySoundThird(const std::string& sound) { PlayOn(audioSource3, sound); }
void SoundManager::PlaySoundFourth(const std::string& sound) { PlayOn(audioSource4, sound); }
void SoundManager::PlaySoundShot(const std::string& sound) { PlayOn(audioSourceShot, sound); }
void SoundManager::PlaySound_Low(const std::string& sound) { PlayOn(audioSource_Low, sound); }

// ------------------------------------------------------------ named sounds

void SoundManager::PlaySound_Play() { PlaySoundDefault(sound_Play, 1); }
void SoundManager::PlaySound_BuyUpgrade() { PlaySoundDefault(sound_SpendCoins, 1); }
void SoundManager::PlaySound_buttonUI() { PlaySoundDefault(sound_buttonUI, 1); }
void SoundManager::PlaySound_coinCollectInGame() { PlaySound_Low(sound_moneyCollectInGame); }
void SoundManager::PlaySound_Shot() { PlaySoundShot(sound_shot); }
void SoundManager::PlaySound_MoneyCollect() { PlaySoundDefault(sound_moneyCollect, 1); }
void SoundManager::PlaySound_OpenBlackHole() { PlaySoundDefault(sound_BlackHoleOpen, 1); }
void SoundManager::PlaySound_MoneyArriveToMoneyTotal() { PlaySoundShot(sound_money_ArriveToTotalMoney); }
void SoundManager::PlaySound_HitBoss() { PlaySoundSecondary(sound_HitBoss); }
void SoundManager::PlaySound_DestroyBoss() { PlayOn(audiosourceHit, sound_destroyBoss); }
void SoundManager::PlaySound_Rocket() { PlaySoundThird(sound_Rocket); }
void SoundManager::PlaySound_RocketReady() { PlaySoundThird(sound_RocketReady); }
void SoundManager::PlaySound_SpawnItem() { PlaySoundDefault(sound_spawnItemFromSpawner, 1); }

// The coin icons' click keeps the clip the scene gave its channel.
void SoundManager::PlaySound_Click() {
    if (AudioSource* source = audioSourceClick.get()) source->Play();
}

void SoundManager::PlaySound_Defeat() { PlaySoundThird(sound_Defeat); }
void SoundManager::PlaySound_Victory() { PlaySoundSecondary(sound_victory); }
void SoundManager::PlaySound_coins() { PlaySoundDefault(sound_Coins, 1); }
void SoundManager::PlaySound_MoneyBonus() { PlaySoundDefault(sound_MoneyBonus, 1); }
void SoundManager::PlaySound_MoneyBonusMega() { PlaySoundDefault(sound_MoneyBonusMega, 1); }
void SoundManager::PlaySound_SpendCoins() { PlaySoundDefault(sound_SpendCoins, 1); }
void SoundManager::PlaySound_DropPiece() { PlaySoundSecondary(sound_DropPiece); }
void SoundManager::PlaySound_PieceLand() { PlaySoundDefault(sound_PieceLand, 1); }
void SoundManager::PlaySound_Confettis() { PlaySoundThird(sound_confettis); }
void SoundManager::PlaySoundSquare() { PlaySoundDefault(sound_Plop, 1); }

void SoundManager::OnDestroyingItem(int numberOfBalls) {
    PlaySoundDefault(sound_Plop, static_cast<float>(numberOfBalls) * 0.05f + 0.5f);
}

void SoundManager::PlaySoundBulletHit() { PlayOn(audiosourceHit, sound_Hit); }
void SoundManager::PlaySoundBulletHitDestroy() { PlaySoundFourth(sound_HitDestroy); }
void SoundManager::PlaySound_HitBossBlackHole() { PlaySound_Low(sound_hitBossBlackHole); }

} // namespace nf
