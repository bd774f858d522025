// Data-file names and fields of the sound manager.
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "game/fx/SoundManager.h"
#include "platform/engine/UI.h"

namespace nf {

// Fills a SoundManager from its data. The `sound_` entries are strings naming clips, and the audio
// source entries link the channels those clips are played on. Which clip goes to which channel is
// fixed in the manager's methods, so a new sound needs a string field, a line here and a method
// that picks its channel.
void RegisterSoundComponents() {
    PrefabLoader::Register<SoundManager>("SoundManager", [](SoundManager& s, FieldReader& r) {
        r.get("sound_Plop", s.sound_Plop);
        r.get("sound_Hit", s.sound_Hit);
        r.get("sound_HitDestroy", s.sound_HitDestroy);
        r.get("sound_victory", s.sound_victory);
        r.get("sound_destroyBlock", s.sound_destroyBlock);
        r.get("sound_Coins", s.sound_Coins);
        r.get("sound_SpendCoins", s.sound_SpendCoins);
        r.get("sound_DropPiece", s.sound_DropPiece);
        r.get("sound_PieceLand", s.sound_PieceLand);
        r.get("sound_spawnItemFromSpawner", s.sound_spawnItemFromSpawner);
        r.get("sound_confettis", s.sound_confettis);
        r.get("sound_Defeat", s.sound_Defeat);
        r.get("sound_shot", s.sound_shot);
        r.get("sound_Rocket", s.sound_Rocket);
        r.get("sound_powershot_hit", s.sound_powershot_hit);
        r.get("sound_RocketReady", s.sound_RocketReady);
        r.get("sound_HitBoss", s.sound_HitBoss);
        r.get("sound_hitBossBlackHole", s.sound_hitBossBlackHole);
        r.get("sound_BlackHoleOpen", s.sound_BlackHoleOpen);
        r.get("sound_destroyBoss", s.sound_destroyBoss);
        r.get("sound_buttonUI", s.sound_buttonUI);
        r.get("sound_moneyCollect", s.sound_moneyCollect);
        r.get("sound_moneyCollectInGame", s.sound_moneyCollectInGame);
        r.get("sound_MoneyBonus", s.sound_MoneyBonus);
        r.get("sound_MoneyBonusMega", s.sound_MoneyBonusMega);
        r.get("sound_money_ArriveToTotalMoney", s.sound_money_ArriveToTotalMoney);
        r.get("sound_Play", s.sound_Play);
        r.get("sound_shipExplosion", s.sound_shipExplosion);
        // Gates both the loop begun in Start and the music added in Update; the ducking in Update
        // goes on without it.
        r.get("playMusic", s.playMusic);
        r.get("musicVolume", s.musicVolume);
        // `refs` fills a list: the panels that duck the music while they show. With an empty list
        // AnyPanelUp stays false.
        r.refs("duckUnder", s.duckUnder);
        // A channel left unlinked only silences its own sounds, since the play methods return when
        // the source is null.
        r.ref("audioSourceDefault", s.audioSourceDefault);
        r.ref("audioSource2", s.audioSource2);
        r.ref("audioSource3", s.audioSource3);
        r.ref("audioSource4", s.audioSource4);
        r.ref("audioSourceClick", s.audioSourceClick);
        r.ref("audioSourceShot", s.audioSourceShot);
        r.ref("audiosourceHit", s.audiosourceHit);
        r.ref("audioSource_Low", s.audioSource_Low);
    });
}

} // namespace nf
