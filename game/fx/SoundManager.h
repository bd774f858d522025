// The one way the game plays sound effects: named entry points on one
// single-instance component, each putting one clip on one channel.
// For now the entry points are silent; the channels and clips are filled in
// with the sound manager itself. Callers go through instance() and do nothing
// when no sound manager is in the scene.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace nf {

class SoundManager : public Behaviour<SoundManager> {
public:
    static SoundManager* instance() { return instance_.get(); }

    void Awake() override {
        if (!instance_) instance_ = this;
    }

    // Channel operations: any clip, by name.
    void PlaySoundDefault(const std::string& sound, float pitch) { (void)sound; (void)pitch; }
    void PlaySoundSecondary(const std::string& sound) { (void)sound; }
    void PlaySoundThird(const std::string& sound) { (void)sound; }
    void PlaySoundFourth(const std::string& sound) { (void)sound; }
    void PlaySoundShot(const std::string& sound) { (void)sound; }
    void PlaySound_Low(const std::string& sound) { (void)sound; }

    // Named entry points.
    void PlaySound_Play() {}
    void PlaySound_BuyUpgrade() {}
    void PlaySound_buttonUI() {}
    void PlaySound_coinCollectInGame() {}
    void PlaySound_Shot() {}
    void PlaySound_MoneyCollect() {}
    void PlaySound_OpenBlackHole() {}
    void PlaySound_MoneyArriveToMoneyTotal() {}
    void PlaySound_HitBoss() {}
    void PlaySound_DestroyBoss() {}
    void PlaySound_Rocket() {}
    void PlaySound_RocketReady() {}
    void PlaySound_SpawnItem() {}
    void PlaySound_Click() {}
    void PlaySound_Defeat() {}
    void PlaySound_Victory() {}
    void PlaySound_coins() {}
    void PlaySound_MoneyBonus() {}
    void PlaySound_MoneyBonusMega() {}
    void PlaySound_SpendCoins() {}
    void PlaySound_DropPiece() {}
    void PlaySound_PieceLand() {}
    void PlaySound_Confettis() {}
    void PlaySoundSquare() {}
    void OnDestroyingItem(int numberOfBalls) { (void)numberOfBalls; }
    void PlaySoundBulletHit() {}
    void PlaySoundBulletHitDestroy() {}
    void PlaySound_HitBossBlackHole() {}

private:
    static inline Ref<SoundManager> instance_;
};

} // namespace nf
