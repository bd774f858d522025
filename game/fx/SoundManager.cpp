/*
 * Plays the game's sounds on a few shared channels and runs the world's background music. The
 * named methods pick a clip and a channel, and all but the coin icons' click end in PlayOn, which
 * sets clip and pan and starts the source. Sounds on one channel therefore take its clip from each
 * other, which makes the choice of channel matter. Only the registered instance handles the music:
 * Start begins the loop and Update ducks it while a listed panel is showing.
 */
#include "game/fx/SoundManager.h"

#include "game/fx/RecordedWorld.h"
#include "game/fx/WorldMusic.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/UI.h"

#include <algorithm>
#include <cmath>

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

// Turns a world x into a stereo position: linear across the field, constant beyond its edges, and
// at most kPanWidth to either side. Half way to the right edge gives half of kPanWidth.
float SoundManager::PanAt(float x) {
    // std::clamp lets a NaN through, so without this test it would reach the source's pan.
    // Infinite positions are centred too.
    if (!std::isfinite(x)) return 0.0f;
    return std::clamp(x / kFieldHalfWidth, -1.0f, 1.0f) * kPanWidth;
}

void SoundManager::PlayOn(const Ref<AudioSource>& channel, const std::string& sound, float x) {
    AudioSource* source = channel.get();
    if (!source) return;
    source->clip = sound;
    // Written at every play because the channel is shared: a centred sound would otherwise keep
    // the side of the one before.
    source->pan = PanAt(x);
    source->Play();
}

void SoundManager::OnEnable() {
    // The event is static and covers every button, so buttons need no link to this manager.
    Listen(Button::OnAnyClick, [this](Button&) { PlaySound_buttonUI(); });
}

void SoundManager::Start() {
    // The instance test keeps a duplicate away from the music even if its Start runs before its
    // object is gone.
    if (!playMusic || instance() != this) return;
    Audio* audio = DeviceSystem::Get().audio.get();
    if (!audio) return;
    // Without a progress record the music is that of world 1.
    const int world = RecordedWorld().value_or(1);
    // The same world's loop keeps playing through the scene's reloads.
    audio->PlayMusic(WorldMusicClip(*audio, world), musicVolume);
    // Set here as well as in Update, so a panel already up ducks the loop from the start.
    audio->SetMusicDucked(AnyPanelUp());
}

bool SoundManager::AnyPanelUp() const {
    // A fading panel switches the ducking once its alpha passes one half. The activity test is
    // needed because a panel under an inactive parent can still have an alpha of 1.
    for (const Ref<CanvasGroup>& panel : duckUnder)
        if (const CanvasGroup* g = panel.get(); g && g->alpha > 0.5f && g->gameObject()->activeInHierarchy()) return true;
    return false;
}

void SoundManager::Update() {
    if (instance() != this) return;
    Audio* audio = DeviceSystem::Get().audio.get();
    if (!audio) return;
    audio->SetMusicDucked(AnyPanelUp());
    if (playMusic) AddEveryWorldMusic(*audio);
}

// ------------------------------------------------------------ channels

void SoundManager::PlaySoundDefault(const std::string& sound, float pitch, float x) {
    AudioSource* source = audioSourceDefault.get();
    if (!source) return;
    // Set before PlayOn starts the source, and on every call, so that the varied pitch of
    // OnDestroyingItem does not carry over to the next sound on this channel.
    source->pitch = pitch;
    PlayOn(audioSourceDefault, sound, x);
}

void SoundManager::PlaySoundSecondary(const std::string& sound, float x) { PlayOn(audioSource2, sound, x); }
void SoundManager::PlaySoundThird(const std::string& sound, float x) { PlayOn(audioSource3, sound, x); }
void SoundManager::PlaySoundFourth(const std::string& sound, float x) { PlayOn(audioSource4, sound, x); }
void SoundManager::PlaySoundShot(const std::string& sound, float x) { PlayOn(audioSourceShot, sound, x); }
void SoundManager::PlaySound_Low(const std::string& sound, float x) { PlayOn(audioSource_Low, sound, x); }

// ------------------------------------------------------------ named sounds

void SoundManager::PlaySound_Play() { PlaySoundDefault(sound_Play, 1); }
// Same clip, pitch and channel as PlaySound_SpendCoins.
void SoundManager::PlaySound_BuyUpgrade() { PlaySoundDefault(sound_SpendCoins, 1); }
void SoundManager::PlaySound_buttonUI() { PlaySoundDefault(sound_buttonUI, 1); }
void SoundManager::PlaySound_coinCollectInGame(float x) { PlaySound_Low(sound_moneyCollectInGame, x); }
void SoundManager::PlaySound_Shot(float x) { PlaySoundShot(sound_shot, x); }
void SoundManager::PlaySound_MoneyCollect() { PlaySoundDefault(sound_moneyCollect, 1); }
void SoundManager::PlaySound_OpenBlackHole(float x) { PlaySoundDefault(sound_BlackHoleOpen, 1, x); }
// Goes to the shot channel, which leaves PlaySound_MoneyCollect on the default one uncut.
void SoundManager::PlaySound_MoneyArriveToMoneyTotal() { PlaySoundShot(sound_money_ArriveToTotalMoney); }
void SoundManager::PlaySound_HitBoss(float x) { PlaySoundSecondary(sound_HitBoss, x); }
void SoundManager::PlaySound_DestroyBoss(float x) { PlayOn(audiosourceHit, sound_destroyBoss, x); }
void SoundManager::PlaySound_Rocket(float x) { PlaySoundThird(sound_Rocket, x); }
void SoundManager::PlaySound_RocketReady(float x) { PlaySoundThird(sound_RocketReady, x); }
void SoundManager::PlaySound_SpawnItem() { PlaySoundDefault(sound_spawnItemFromSpawner, 1); }

// The coin icons' click keeps the clip the scene gave its channel.
void SoundManager::PlaySound_Click() {
    // Bypasses PlayOn, which would overwrite the clip, and so has to centre the pan itself.
    if (AudioSource* source = audioSourceClick.get()) {
        source->pan = 0;
        source->Play();
    }
}

void SoundManager::PlaySound_Defeat() { PlaySoundThird(sound_Defeat); }
void SoundManager::PlaySound_Victory() { PlaySoundSecondary(sound_victory); }
void SoundManager::PlaySound_coins(float x) { PlaySoundDefault(sound_Coins, 1, x); }
void SoundManager::PlaySound_MoneyBonus(float x) { PlaySoundDefault(sound_MoneyBonus, 1, x); }
void SoundManager::PlaySound_MoneyBonusMega(float x) { PlaySoundDefault(sound_MoneyBonusMega, 1, x); }
void SoundManager::PlaySound_SpendCoins() { PlaySoundDefault(sound_SpendCoins, 1); }
void SoundManager::PlaySound_DropPiece() { PlaySoundSecondary(sound_DropPiece); }
void SoundManager::PlaySound_PieceLand() { PlaySoundDefault(sound_PieceLand, 1); }
void SoundManager::PlaySound_Confettis() { PlaySoundThird(sound_confettis); }
void SoundManager::PlaySoundSquare() { PlaySoundDefault(sound_Plop, 1); }

void SoundManager::OnDestroyingItem(int numberOfBalls) {
    // The pitch climbs by 0.05 per ball from 0.5: one ball gives 0.55, ten give 1.
    PlaySoundDefault(sound_Plop, static_cast<float>(numberOfBalls) * 0.05f + 0.5f);
}

void SoundManager::PlaySoundBulletHit(float x) { PlayOn(audiosourceHit, sound_Hit, x); }
// On another channel than the plain hit, so the next bullet's hit does not cut the sound of a
// destroyed target.
void SoundManager::PlaySoundBulletHitDestroy(float x) { PlaySoundFourth(sound_HitDestroy, x); }
void SoundManager::PlaySound_HitBossBlackHole(float x) { PlaySound_Low(sound_hitBossBlackHole, x); }
// On the hit channel like the boss's end: both close a run, after which no shot is left to cut them.
void SoundManager::PlaySound_ShipDestroyed(float x) { PlayOn(audiosourceHit, sound_shipExplosion, x); }

} // namespace nf
