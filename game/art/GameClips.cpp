/*
 * Builds the game's sound effects from code: one small recipe function per sound mixes tones,
 * bells and noise on a Synth of its own and finishes the result at one of four shared levels.
 * Recipes() pairs the recipes with clip names, and its order is also that of GameClipNames() and
 * of the synthesised clips. SynthesizeGameClips runs the table on a few worker threads, keeps the
 * result per sample rate behind a mutex and hands out copies; AddGameClips moves such a copy into
 * an audio device. Recipes run side by side, so they must share no mutable state.
 */
#include "game/art/GameClips.h"

#include "platform/audio/Audio.h"
#include "platform/audio/Synth.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace nf {
namespace {

// Note numbers (C5 = 72).
constexpr float G4 = 67, C5 = 72, E5 = 76, G5 = 79, A5 = 81, B5 = 83, C6 = 84, Cs6 = 85,
                D6 = 86, E6 = 88, G6 = 91, A6 = 93, C7 = 96, E7 = 100;

// With no hold, the sound starts to fall right after its attack. A smaller second argument gives a
// sharper tick, as in Pluck(0.008f, 0.0005f).
Envelope Pluck(float decay, float attack = 0.002f) { return Envelope{attack, 0.0f, decay, 0.01f}; }
Envelope Held(float attack, float hold, float decay, float release) { return Envelope{attack, hold, decay, release}; }

// Peaks: frequent sounds sit lower so a burst of them stays pleasant.
constexpr float kQuiet = 0.35f, kSoft = 0.5f, kMedium = 0.7f, kLoud = 0.85f;

using Recipe = std::function<AudioClip(int rate, std::string name)>;

// The second tone starts an octave above the first (1560 against 780) and decays three times as
// fast, so it colours just the onset.
AudioClip Plop(int rate, std::string name) {  // a bubble popping
    Synth s(rate, 0.14f, 11);
    s.Tone(0, 0.14f, 780, 260, 1.0f, Wave::Sine, Pluck(0.045f));
    s.Tone(0, 0.05f, 1560, 900, 0.25f, Wave::Sine, Pluck(0.015f));
    return s.Finish(std::move(name), kMedium);
}

AudioClip Hit(int rate, std::string name) {  // a shot landing on an enemy: a soft tick
    Synth s(rate, 0.07f, 12);
    s.Tone(0, 0.07f, 360, 190, 0.8f, Wave::Triangle, Pluck(0.02f));
    s.Noise(0, 0.03f, 0.35f, 3500, 1500, Pluck(0.008f, 0.0005f));
    return s.Finish(std::move(name), kQuiet);
}

AudioClip HitDestroy(int rate, std::string name) {  // an enemy bursting
    Synth s(rate, 0.24f, 13);
    s.Tone(0, 0.2f, 560, 110, 0.55f, Wave::Square, Pluck(0.055f));
    s.Noise(0, 0.24f, 0.7f, 6000, 700, Pluck(0.05f, 0.001f));
    s.Tone(0, 0.08f, 1200, 600, 0.2f, Wave::Sine, Pluck(0.02f));
    return s.Finish(std::move(name), kSoft);
}

AudioClip Victory(int rate, std::string name) {  // a short brass-like fanfare
    Synth s(rate, 1.5f, 14);
    const float notes[] = {C5, E5, G5};
    for (int i = 0; i < 3; ++i) {
        // Notes start at 0, 0.13 and 0.26 but last 0.16, so neighbours overlap by 0.03 and the run
        // sounds joined.
        float t = 0.13f * i;
        s.Tone(t, 0.16f, NoteHz(notes[i]), NoteHz(notes[i]), 0.45f, Wave::Square, Held(0.01f, 0.08f, 0.1f, 0.04f));
        // Twelve note numbers make an octave (C6 - 12 is 84 - 12 = 72, C5), so the triangle
        // doubles the square note from below.
        s.Tone(t, 0.16f, NoteHz(notes[i] - 12), NoteHz(notes[i] - 12), 0.3f, Wave::Triangle, Held(0.01f, 0.1f, 0, 0.04f));
    }
    // The chord enters at 0.39, where a fourth note would fall (3 * 0.13), and ends at 1.49, just
    // inside the clip. C6 alone is a square wave and stands out as the lead.
    for (float n : {C6, G5, E5, C5}) {
        s.Tone(0.39f, 1.1f, NoteHz(n), NoteHz(n), 0.3f, n == C6 ? Wave::Square : Wave::Triangle,
               Held(0.02f, 0.35f, 0.35f, 0.2f), 5.5f, 0.12f);
    }
    s.Bell(0.39f, 1.0f, NoteHz(C7), 0.2f, 0.35f);
    return s.Finish(std::move(name), kLoud);
}

AudioClip DestroyBlock(int rate, std::string name) {  // bricks crumbling
    Synth s(rate, 0.32f, 15);
    s.Noise(0, 0.32f, 0.8f, 5000, 400, Pluck(0.08f, 0.001f));
    // Five short grains break up the long noise. They start at 0.03, 0.08, 0.13, 0.18 and 0.23,
    // each moved by a random shift that makes the spacing uneven.
    for (int i = 0; i < 5; ++i) s.Noise(0.03f + 0.05f * i + 0.02f * s.Random(), 0.03f, 0.4f, 3000, 1500, Pluck(0.008f, 0.0005f), 800);
    s.Tone(0, 0.12f, 180, 90, 0.5f, Wave::Sine, Pluck(0.04f));
    return s.Finish(std::move(name), kMedium);
}

AudioClip Coins(int rate, std::string name) {  // the classic two-note coin
    Synth s(rate, 0.4f, 16);
    s.Tone(0, 0.07f, NoteHz(B5), NoteHz(B5), 0.5f, Wave::Square, Held(0.002f, 0.05f, 0, 0.01f));
    s.Tone(0.07f, 0.33f, NoteHz(E6), NoteHz(E6), 0.5f, Wave::Square, Held(0.002f, 0.03f, 0.1f, 0.05f));
    s.Bell(0.07f, 0.33f, NoteHz(E7), 0.15f, 0.1f);
    return s.Finish(std::move(name), kSoft);
}

AudioClip SpendCoins(int rate, std::string name) {  // coins poured out, then the till rings
    Synth s(rate, 0.6f, 17);
    const float notes[] = {E6, C6, G5, C6};
    for (int i = 0; i < 4; ++i) s.Bell(0.055f * i, 0.25f, NoteHz(notes[i]), 0.5f, 0.07f);
    s.Noise(0.22f, 0.08f, 0.3f, 9000, 5000, Pluck(0.02f, 0.001f), 3000);
    s.Bell(0.27f, 0.33f, NoteHz(G6), 0.7f, 0.12f);
    s.Bell(0.27f, 0.33f, NoteHz(C7), 0.4f, 0.1f);
    return s.Finish(std::move(name), kMedium);
}

AudioClip DropPiece(int rate, std::string name) {  // a falling whoosh
    Synth s(rate, 0.32f, 18);
    s.Noise(0, 0.32f, 0.9f, 4500, 350, Held(0.08f, 0.05f, 0.08f, 0.06f));
    s.Tone(0, 0.3f, 700, 250, 0.15f, Wave::Sine, Held(0.06f, 0.05f, 0.1f, 0.05f));
    return s.Finish(std::move(name), kSoft);
}

AudioClip PieceLand(int rate, std::string name) {  // a soft thud
    Synth s(rate, 0.22f, 19);
    s.Tone(0, 0.22f, 150, 55, 1.0f, Wave::Sine, Pluck(0.06f));
    s.Noise(0, 0.03f, 0.4f, 2500, 800, Pluck(0.008f, 0.0005f));
    return s.Finish(std::move(name), kMedium);
}

AudioClip SpawnItem(int rate, std::string name) {  // something popping out: a rising blip
    Synth s(rate, 0.2f, 20);
    s.Tone(0, 0.16f, 320, 1100, 0.7f, Wave::Triangle, Held(0.005f, 0.08f, 0.05f, 0.03f));
    s.Bell(0.12f, 0.08f, NoteHz(E7), 0.2f, 0.03f);
    return s.Finish(std::move(name), kSoft);
}

AudioClip Confettis(int rate, std::string name) {  // party poppers and sparkles
    Synth s(rate, 1.1f, 21);
    for (int i = 0; i < 6; ++i) {
        // The start is drawn once and used by both layers; a separate s.Random() for each would
        // pull a pop's noise and thump apart.
        float t = 0.06f * i + 0.03f * s.Random();
        s.Noise(t, 0.09f, 0.7f, 7000, 2500, Pluck(0.02f, 0.0008f), 1500);
        s.Tone(t, 0.05f, 500, 180, 0.3f, Wave::Sine, Pluck(0.015f));
    }
    const float sparkle[] = {C7, A6, G6, E7, D6, G6, C7, E7, A6, C7};
    for (int i = 0; i < 10; ++i) s.Bell(0.2f + 0.075f * i, 0.3f, NoteHz(sparkle[i]), 0.25f, 0.08f);
    return s.Finish(std::move(name), kMedium);
}

AudioClip Defeat(int rate, std::string name) {  // a sad descent: "wah wah wah waaah"
    Synth s(rate, 1.35f, 22);
    const float notes[] = {G4, 66, 65};
    for (int i = 0; i < 3; ++i) {
        float t = 0.27f * i;
        // Each note sags by 0.3 of a semitone while it sounds. Starts are 0.27 apart and notes
        // last 0.26, so a gap of 0.01 separates them, unlike the overlapping notes of Victory.
        s.Tone(t, 0.26f, NoteHz(notes[i]), NoteHz(notes[i] - 0.3f), 0.5f, Wave::Triangle, Held(0.02f, 0.15f, 0.1f, 0.05f));
        s.Tone(t, 0.26f, NoteHz(notes[i]), NoteHz(notes[i] - 0.3f), 0.15f, Wave::Square, Held(0.04f, 0.1f, 0.1f, 0.05f));
    }
    // The last note starts at 3 * 0.27 = 0.81 and fills the clip to 1.35. The next tone doubles it
    // an octave lower (52 to 50.5), so both slides have to change together.
    s.Tone(0.81f, 0.54f, NoteHz(64), NoteHz(62.5f), 0.55f, Wave::Triangle, Held(0.02f, 0.25f, 0.2f, 0.15f), 4.5f, 0.3f);
    s.Tone(0.81f, 0.54f, NoteHz(52), NoteHz(50.5f), 0.25f, Wave::Square, Held(0.03f, 0.25f, 0.2f, 0.15f), 4.5f, 0.3f);
    return s.Finish(std::move(name), kMedium);
}

AudioClip Shot(int rate, std::string name) {  // the basic shot: a light "pew"
    Synth s(rate, 0.085f, 23);
    s.Tone(0, 0.085f, 1500, 520, 0.45f, Wave::Square, Pluck(0.028f, 0.001f));
    s.Tone(0, 0.085f, 1500, 520, 0.5f, Wave::Sine, Pluck(0.03f, 0.001f));
    return s.Finish(std::move(name), kQuiet);
}

AudioClip Rocket(int rate, std::string name) {  // a launch: hiss swelling then fading, over a rumble
    Synth s(rate, 0.75f, 24);
    s.Noise(0, 0.75f, 0.9f, 700, 4500, Held(0.12f, 0.05f, 0.2f, 0.15f));
    s.Tone(0, 0.7f, 70, 160, 0.45f, Wave::Saw, Held(0.05f, 0.1f, 0.2f, 0.15f));
    s.Tone(0, 0.35f, 300, 1200, 0.15f, Wave::Sine, Held(0.03f, 0.1f, 0.1f, 0.05f));
    return s.Finish(std::move(name), kMedium);
}

AudioClip PowershotHit(int rate, std::string name) {  // a heavy impact
    Synth s(rate, 0.32f, 25);
    s.Tone(0, 0.32f, 190, 55, 0.9f, Wave::Sine, Pluck(0.09f));
    s.Noise(0, 0.25f, 0.6f, 4000, 400, Pluck(0.05f, 0.001f));
    return s.Finish(std::move(name), kMedium);
}

AudioClip RocketReady(int rate, std::string name) {  // charged: a bright rising triad
    Synth s(rate, 0.4f, 26);
    const float notes[] = {A5, Cs6, E6};
    for (int i = 0; i < 3; ++i) {
        // Notes start at 0, 0.07 and 0.14. The first two run just into the next one, while the
        // last rings on and ends at 0.38, inside the 0.4 clip.
        float len = i == 2 ? 0.24f : 0.08f;
        s.Tone(0.07f * i, len, NoteHz(notes[i]), NoteHz(notes[i]), 0.5f, Wave::Triangle, Held(0.003f, 0.04f, 0.08f, 0.03f));
        s.Tone(0.07f * i, len, NoteHz(notes[i] + 12), NoteHz(notes[i] + 12), 0.15f, Wave::Sine, Pluck(0.05f));
    }
    return s.Finish(std::move(name), kSoft);
}

AudioClip HitBoss(int rate, std::string name) {  // a metallic clang
    Synth s(rate, 0.4f, 27);
    // Each row is frequency, level and decay. The upper partials lie at 2.7, 4.1 and 6 times 420,
    // and such uneven ratios sound like metal rather than a note. Higher partials are quieter and
    // die sooner.
    const float partials[][3] = {{420, 0.8f, 0.14f}, {1134, 0.5f, 0.09f}, {1722, 0.35f, 0.06f}, {2520, 0.2f, 0.04f}};
    for (const auto& p : partials) s.Tone(0, 0.4f, p[0], p[0] * 0.99f, p[1], Wave::Sine, Pluck(p[2], 0.0008f));
    s.Noise(0, 0.04f, 0.5f, 6000, 2000, Pluck(0.01f, 0.0005f));
    return s.Finish(std::move(name), kMedium);
}

AudioClip HitBossBlackHole(int rate, std::string name) {  // a low wobbling "wub"
    Synth s(rate, 0.36f, 28);
    s.Tone(0, 0.36f, 120, 80, 0.9f, Wave::Sine, Held(0.01f, 0.08f, 0.1f, 0.06f), 22.0f, 2.0f);
    s.Noise(0, 0.3f, 0.35f, 900, 250, Pluck(0.08f, 0.005f));
    return s.Finish(std::move(name), kSoft);
}

AudioClip BlackHoleOpen(int rate, std::string name) {  // space folding in: a deep downward swell
    Synth s(rate, 0.95f, 29);
    s.Tone(0, 0.95f, 520, 45, 0.7f, Wave::Sine, Held(0.18f, 0.2f, 0.25f, 0.2f));
    s.Tone(0, 0.95f, 780, 68, 0.25f, Wave::Triangle, Held(0.2f, 0.15f, 0.25f, 0.2f), 7.0f, 0.2f);
    s.Noise(0, 0.9f, 0.45f, 1800, 150, Held(0.25f, 0.1f, 0.25f, 0.2f));
    return s.Finish(std::move(name), kMedium);
}

AudioClip DestroyBoss(int rate, std::string name) {  // the big explosion, with an after-blast
    Synth s(rate, 1.9f, 30);
    s.Noise(0, 1.9f, 1.0f, 3500, 180, Pluck(0.45f, 0.002f));
    s.Tone(0, 1.2f, 95, 28, 0.9f, Wave::Sine, Pluck(0.35f, 0.003f));
    s.Noise(0.28f, 1.2f, 0.6f, 2500, 200, Pluck(0.3f, 0.005f));
    s.Tone(0.28f, 0.8f, 70, 30, 0.5f, Wave::Sine, Pluck(0.25f, 0.005f));
    return s.Finish(std::move(name), kLoud);
}

AudioClip ShipExplosion(int rate, std::string name) {  // the ship torn apart: a crack, a roar and falling debris
    Synth s(rate, 1.3f, 33);
    s.Noise(0, 0.08f, 0.9f, 9000, 3000, Pluck(0.03f, 0.0005f));
    s.Noise(0, 1.3f, 0.9f, 4500, 250, Pluck(0.3f, 0.002f));
    s.Tone(0, 0.9f, 140, 35, 0.8f, Wave::Sine, Pluck(0.25f, 0.002f));
    for (int i = 0; i < 5; ++i)
        s.Noise(0.2f + 0.15f * i + 0.05f * s.Random(), 0.06f, 0.3f, 3000, 1200, Pluck(0.015f, 0.0008f), 600);
    return s.Finish(std::move(name), kLoud);
}

AudioClip ButtonUI(int rate, std::string name) {  // a crisp interface click
    Synth s(rate, 0.06f, 31);
    s.Tone(0, 0.06f, 1250, 1150, 0.8f, Wave::Sine, Pluck(0.014f, 0.0008f));
    s.Tone(0, 0.03f, 2500, 2300, 0.25f, Wave::Sine, Pluck(0.006f, 0.0005f));
    return s.Finish(std::move(name), kSoft);
}

AudioClip MoneyCollect(int rate, std::string name) {  // coins cascading upwards
    Synth s(rate, 0.75f, 32);
    const float notes[] = {E6, G6, A6, C7, 98, E7};
    for (int i = 0; i < 6; ++i) s.Bell(0.07f * i, 0.3f, NoteHz(notes[i]), 0.55f, 0.07f);
    return s.Finish(std::move(name), kSoft);
}

AudioClip MoneyCollectInGame(int rate, std::string name) {  // one light coin ping
    Synth s(rate, 0.16f, 33);
    s.Bell(0, 0.16f, NoteHz(G6), 0.6f, 0.05f);
    s.Bell(0.035f, 0.125f, NoteHz(C7), 0.45f, 0.04f);
    return s.Finish(std::move(name), kQuiet);
}

AudioClip MoneyBonus(int rate, std::string name) {  // a jackpot arpeggio
    Synth s(rate, 0.85f, 34);
    const float notes[] = {C6, E6, G6, C7};
    for (int i = 0; i < 4; ++i) {
        // The top note starts at 3 * 0.08 = 0.24 and its 0.61 reaches exactly the clip's end at
        // 0.85, so a new step or note count means working out this length again.
        float len = i == 3 ? 0.61f : 0.2f;
        s.Bell(0.08f * i, len, NoteHz(notes[i]), 0.5f, i == 3 ? 0.2f : 0.08f);
        s.Tone(0.08f * i, 0.08f, NoteHz(notes[i] - 12), NoteHz(notes[i] - 12), 0.25f, Wave::Square, Held(0.002f, 0.05f, 0, 0.02f));
    }
    return s.Finish(std::move(name), kMedium);
}

AudioClip MoneyBonusMega(int rate, std::string name) {  // the bigger jackpot: two octaves and a shimmering chord
    Synth s(rate, 1.35f, 35);
    const float notes[] = {C5, E5, G5, C6, E6, G6, C7};
    // Seven notes 0.06 apart put the chord below at 7 * 0.06 = 0.42, on the beat after the last
    // one. It then runs 0.93 to the end at 1.35, so a longer run has to move the chord too.
    for (int i = 0; i < 7; ++i) {
        s.Bell(0.06f * i, 0.3f, NoteHz(notes[i]), 0.45f, 0.08f);
        s.Tone(0.06f * i, 0.06f, NoteHz(notes[i]), NoteHz(notes[i]), 0.25f, Wave::Square, Held(0.002f, 0.04f, 0, 0.015f));
    }
    for (float n : {C6, E6, G6, C7})
        s.Tone(0.42f, 0.93f, NoteHz(n), NoteHz(n), 0.22f, Wave::Triangle, Held(0.01f, 0.3f, 0.3f, 0.2f), 9.0f, 0.1f);
    s.Bell(0.42f, 0.9f, NoteHz(E7), 0.3f, 0.3f);
    return s.Finish(std::move(name), kLoud);
}

AudioClip MoneyArrive(int rate, std::string name) {  // coins reaching the total: a high tink
    Synth s(rate, 0.09f, 36);
    s.Bell(0, 0.09f, NoteHz(E7), 0.7f, 0.03f);
    return s.Finish(std::move(name), kQuiet);
}

AudioClip Play(int rate, std::string name) {  // off we go: an upward whoosh and a bright chord
    Synth s(rate, 0.75f, 37);
    // Attack 0.2 and decay 0.05 add up to 0.25, the moment the chord enters, so the whoosh swells
    // and drops away into it.
    s.Noise(0, 0.3f, 0.7f, 300, 6000, Held(0.2f, 0.0f, 0.05f, 0.08f));
    for (float n : {C5, G5, C6, E6})
        s.Tone(0.25f, 0.5f, NoteHz(n), NoteHz(n), 0.3f, n == C6 ? Wave::Square : Wave::Triangle, Held(0.005f, 0.1f, 0.15f, 0.1f));
    s.Bell(0.25f, 0.5f, NoteHz(C7), 0.25f, 0.15f);
    return s.Finish(std::move(name), kMedium);
}

AudioClip CoinClick(int rate, std::string name) {  // a coin icon landing
    Synth s(rate, 0.045f, 38);
    s.Tone(0, 0.045f, 2100, 1900, 0.7f, Wave::Sine, Pluck(0.008f, 0.0005f));
    s.Noise(0, 0.01f, 0.3f, 8000, 4000, Pluck(0.003f, 0.0003f), 2000);
    return s.Finish(std::move(name), kQuiet);
}

// Built on first use and constant afterwards, so the worker threads read it without a lock of
// their own. The names are views of string literals and of kCoinClickClip, which live as long as
// the program. A new sound needs a recipe and a row here; the row's place becomes the clip's
// index.
const std::vector<std::pair<std::string_view, Recipe>>& Recipes() {
    static const std::vector<std::pair<std::string_view, Recipe>> recipes{
        {"sound_Plop", Plop},
        {"sound_Hit", Hit},
        {"sound_HitDestroy", HitDestroy},
        {"sound_victory", Victory},
        {"sound_destroyBlock", DestroyBlock},
        {"sound_Coins", Coins},
        {"sound_SpendCoins", SpendCoins},
        {"sound_DropPiece", DropPiece},
        {"sound_PieceLand", PieceLand},
        {"sound_spawnItemFromSpawner", SpawnItem},
        {"sound_confettis", Confettis},
        {"sound_Defeat", Defeat},
        {"sound_shot", Shot},
        {"sound_Rocket", Rocket},
        {"sound_powershot_hit", PowershotHit},
        {"sound_RocketReady", RocketReady},
        {"sound_HitBoss", HitBoss},
        {"sound_hitBossBlackHole", HitBossBlackHole},
        {"sound_BlackHoleOpen", BlackHoleOpen},
        {"sound_destroyBoss", DestroyBoss},
        {"sound_buttonUI", ButtonUI},
        {"sound_moneyCollect", MoneyCollect},
        {"sound_moneyCollectInGame", MoneyCollectInGame},
        {"sound_MoneyBonus", MoneyBonus},
        {"sound_MoneyBonusMega", MoneyBonusMega},
        {"sound_money_ArriveToTotalMoney", MoneyArrive},
        {"sound_Play", Play},
        {"sound_shipExplosion", ShipExplosion},
        {kCoinClickClip, CoinClick},
    };
    return recipes;
}

} // namespace

// Index i here names the clip at index i of SynthesizeGameClips, since both walk the same table.
const std::vector<std::string_view>& GameClipNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const auto& [name, recipe] : Recipes()) out.push_back(name);
        return out;
    }();
    return names;
}

std::vector<AudioClip> SynthesizeGameClips(int sampleRate) {
    // Made once per process and sample rate: the game scene is loaded again
    // after every run, and headless tests start many games in one process.
    static std::mutex mutex;
    // Entries are not removed, so each sample rate asked for keeps a full set of clips in memory
    // until the process ends.
    static std::map<int, std::vector<AudioClip>> made;
    // Held during synthesis as well as lookup, so a second caller with the same rate waits and
    // then finds the clips instead of making them again. A caller with another rate waits too.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = made.find(sampleRate);
    if (it == made.end()) {
        // Each clip is a synthesiser of its own; a few threads (half the
        // processor's, two to six) take them in turn. A thread per clip, thirty
        // at once, crowded out the window's opening and the atlases made beside it.
        const auto& recipes = Recipes();
        // Sized up front so that each thread assigns to an element that already exists; growing
        // the vector while threads run would be a race.
        std::vector<AudioClip> clips(recipes.size());
        std::vector<std::thread> threads;
        std::atomic<std::size_t> next{0};
        // hardware_concurrency() may return 0 when it cannot tell, and the clamp turns that into
        // 2. With 8 processors the pool is 4; with 16 it is 8, cut to 6.
        const unsigned pool = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 6u);
        for (unsigned k = 0; k < pool; ++k)
            threads.emplace_back([&] {
                // The atomic increment hands out no index twice, so no two threads write the same
                // clip. A thread done with a short clip fetches the next, and stops at its first
                // index past the end.
                for (std::size_t i; (i = next++) < recipes.size();)
                    clips[i] = recipes[i].second(sampleRate, std::string(recipes[i].first));
            });
        // The threads hold references to clips, next and recipes, so they must have ended before
        // clips is moved and the locals go away.
        for (std::thread& t : threads) t.join();
        it = made.emplace(sampleRate, std::move(clips)).first;
    }
    // Returned by value: the copy is made while the lock is still held, and the cached clips stay
    // as they are whatever the caller does.
    return it->second;
}

void AddGameClips(Audio& audio, int sampleRate) {
    // The loop works on a temporary copy, so moving its clips out leaves the cache intact.
    for (AudioClip& clip : SynthesizeGameClips(sampleRate)) audio.AddClip(std::move(clip));
}

} // namespace nf
