/*
 * Tests the synthesized sound clips as raw samples, without playing them. The set is synthesized
 * anew in each test. One test fixes the names and their order, another the loudness, length and
 * silent ends, and the last compares the clips in pairs so that no two sound alike. The latter two
 * reduce a clip to a few numbers with Measure, and the pair test also uses Correlation, which
 * looks at the waveforms themselves.
 */
#include "game/art/GameClips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace nf;

namespace {

struct Features {
    float peak = 0, rms = 0;
    float crossingsPerSecond = 0;  // a rough brightness
};

Features Measure(const AudioClip& c) {
    Features f;
    double sq = 0;
    int crossings = 0;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        float v = c.samples[i];
        f.peak = std::max(f.peak, std::fabs(v));
        sq += static_cast<double>(v) * v;
        // Zero counts as positive, so -0.1, 0, 0.2 is one crossing and not two. A pure 440 Hz tone
        // gives about 880 a second.
        if (i > 0 && (c.samples[i - 1] < 0) != (v < 0)) ++crossings;
    }
    // The lower limit of 1 avoids dividing by zero for a clip without samples.
    f.rms = static_cast<float>(std::sqrt(sq / std::max<std::size_t>(1, c.samples.size())));
    f.crossingsPerSecond = static_cast<float>(crossings / c.Seconds());
    return f;
}

// Normalised correlation of two clips over their common length.
double Correlation(const AudioClip& a, const AudioClip& b) {
    std::size_t n = std::min(a.samples.size(), b.samples.size());
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a.samples[i]) * b.samples[i];
        aa += static_cast<double>(a.samples[i]) * a.samples[i];
        bb += static_cast<double>(b.samples[i]) * b.samples[i];
    }
    // Dividing by both energies takes loudness out: a clip and its half-volume copy give 1, an
    // inverted copy -1. Silent or empty clips give 0 instead of 0 / 0.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

} // namespace

TEST(GameClips, EverySoundOfTheSoundManagerIsMade) {
    const char* expected[] = {
        "sound_Plop", "sound_Hit", "sound_HitDestroy", "sound_victory", "sound_destroyBlock", "sound_Coins",
        "sound_SpendCoins", "sound_DropPiece", "sound_PieceLand", "sound_spawnItemFromSpawner", "sound_confettis",
        "sound_Defeat", "sound_shot", "sound_Rocket", "sound_powershot_hit", "sound_RocketReady", "sound_HitBoss",
        "sound_hitBossBlackHole", "sound_BlackHoleOpen", "sound_destroyBoss", "sound_buttonUI", "sound_moneyCollect",
        "sound_moneyCollectInGame", "sound_MoneyBonus", "sound_MoneyBonusMega", "sound_money_ArriveToTotalMoney",
        "sound_Play", "sound_shipExplosion"};
    std::vector<AudioClip> clips = SynthesizeGameClips();
    // The extra one is the coin click, which must stay last. The size is asserted first because
    // the loop below indexes clips by position.
    ASSERT_EQ(clips.size(), std::size(expected) + 1);
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(clips[i].name, expected[i]);
    EXPECT_EQ(clips.back().name, kCoinClickClip);
    ASSERT_EQ(GameClipNames().size(), clips.size());
}

TEST(GameClips, AreAudibleAndClean) {
    std::vector<AudioClip> clips = SynthesizeGameClips();
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const AudioClip& c = clips[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.sampleRate, 44100);
        EXPECT_GT(c.Seconds(), 0.03);
        EXPECT_LT(c.Seconds(), 2.0);  // effects, not music
        Features f = Measure(c);
        // The peak must be loud enough to hear yet stay below full scale, which is 1.
        EXPECT_GE(f.peak, 0.3f);
        EXPECT_LE(f.peak, 0.9f);
        EXPECT_GT(f.rms, 0.03f);
        EXPECT_TRUE(std::all_of(c.samples.begin(), c.samples.end(), [](float v) { return std::isfinite(v); }));
        // Both ends at silence, so that starting or cutting a clip does not click.
        EXPECT_LT(std::fabs(c.samples.front()), 1e-3f);
        EXPECT_LT(std::fabs(c.samples.back()), 1e-3f);
    }
}

TEST(GameClips, EachSoundsDifferent) {
    std::vector<AudioClip> clips = SynthesizeGameClips();
    for (std::size_t i = 0; i < clips.size(); ++i) {
        Features fi = Measure(clips[i]);
        // Starting at i + 1 takes each pair once and keeps a clip from being compared with itself.
        for (std::size_t j = i + 1; j < clips.size(); ++j) {
            Features fj = Measure(clips[j]);
            SCOPED_TRACE(clips[i].name + " vs " + clips[j].name);
            // The absolute value also catches an inverted copy, which sounds the same.
            EXPECT_LT(std::fabs(Correlation(clips[i], clips[j])), 0.8);
            // Not the same length and brightness either.
            bool sameLength = std::fabs(clips[i].Seconds() - clips[j].Seconds()) < 0.005;
            // The margin is five percent of the first clip's rate: 1000 against 1040 crossings
            // counts as the same, 1000 against 1060 does not. A pair fails if its lengths are also
            // within 5 ms.
            bool sameBrightness = std::fabs(fi.crossingsPerSecond - fj.crossingsPerSecond) < 0.05f * fi.crossingsPerSecond;
            EXPECT_FALSE(sameLength && sameBrightness);
        }
    }
}
