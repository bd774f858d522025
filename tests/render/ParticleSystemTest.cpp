/*
 * Drives particle systems through bursts, motion, ageing, drawing and stopping, using fixed
 * lifetimes and speeds so that results can be worked out by hand. Each test adjusts the settings
 * from a shared helper, builds a system, calls Play and then advances it with explicit time steps.
 * Play itself emits the burst at time zero, so counts can be checked before the first Update.
 */
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

namespace nf {
namespace {

ParticleSettings Burst(int minCount, int maxCount) {
    ParticleSettings s;
    s.bursts = {{0.0f, minCount, maxCount}};
    s.startLifetime = {1.0f, 1.0f};
    s.startSpeed = {2.0f, 2.0f};
    s.sprite = SpriteId{0};
    return s;
}

TEST(ParticleSystem, FirstBurstCountStaysInItsRangeAndUsesTheStartColour) {
    for (std::uint32_t seed = 1; seed < 60; ++seed) {
        // The configured burst is empty, so the particles counted below come from the override,
        // which has to be set before Play emits them.
        ParticleSystem ps(Burst(0, 0), seed);
        ps.SetFirstBurstCount(8, 12);
        ps.SetStartColor({1, 0, 0, 1});
        ps.Play();
        EXPECT_GE(ps.ParticleCount(), 8);
        EXPECT_LE(ps.ParticleCount(), 12);
        for (int i = 0; i < ps.ParticleCount(); ++i) EXPECT_EQ(ps.particles()[i].color, (Color{1, 0, 0, 1}));
    }
    // Equal bounds give exactly that count; the pool caps it.
    ParticleSystem exact(Burst(5, 5));
    exact.Play();
    EXPECT_EQ(exact.ParticleCount(), 5);
    ParticleSettings capped = Burst(500, 500);
    capped.maxParticles = 50;
    ParticleSystem full(capped);
    full.Play();
    EXPECT_EQ(full.ParticleCount(), 50);
}

TEST(ParticleSystem, ParticlesMoveAgeAndDieOnGameTime) {
    ParticleSettings s = Burst(10, 10);
    // 90 degrees points along +y; with no spread, speed 2 for 0.5 s lifts each particle from y = 2
    // to y = 3.
    s.direction = 90;
    s.spread = 0;
    ParticleSystem ps(s);
    ps.position = {1, 2};
    ps.Play();
    EXPECT_TRUE(ps.IsAlive());
    ps.Update(0.0f); // time scale 0: nothing moves
    EXPECT_FLOAT_EQ(ps.particles()[0].position.y, 2.0f);
    ps.Update(0.5f);
    EXPECT_NEAR(ps.particles()[0].position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(ps.particles()[0].position.y, 3.0f, 1e-5f);
    EXPECT_EQ(ps.ParticleCount(), 10);
    EXPECT_TRUE(ps.IsPlaying());
    ps.Update(0.6f); // past the one-second lifetime and duration
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsAlive());
}

TEST(ParticleSystem, GravityDragAndLifetimeCurvesShapeWhatIsDrawn) {
    ParticleSettings s = Burst(1, 1);
    s.startSpeed = {0, 0};
    s.gravity = 10;
    s.startSize = {0.4f, 0.4f};
    s.sizeStart = 1; s.sizeEnd = 0;
    s.alphaStart = 1; s.alphaEnd = 0;
    ParticleSystem ps(s);
    ps.Play();
    ps.Update(0.5f);
    EXPECT_NEAR(ps.particles()[0].velocity.y, -5.0f, 1e-4f);
    EXPECT_LT(ps.particles()[0].position.y, 0.0f);

    SpriteAtlas atlas;
    // The width follows the particle size and the height follows the 40:10 shape: 0.4 * 0.5 = 0.2
    // wide, 0.2 * 10 / 40 = 0.05 high.
    atlas.Add("streak", 40, 10, nullptr);
    ASSERT_TRUE(atlas.Build(false));
    RenderList list;
    ps.Draw(list, atlas);
    ASSERT_EQ(list.sprites().size(), 1u);
    EXPECT_NEAR(list.sprites()[0].size.x, 0.2f, 1e-5f); // halfway through its life
    EXPECT_NEAR(list.sprites()[0].size.y, 0.05f, 1e-5f); // the sprite's shape is kept
    EXPECT_NEAR(list.sprites()[0].color.a, 0.5f, 1e-5f);

    ParticleSettings d = Burst(1, 1);
    // The loss is linear: 2 * (1 - 1.0 * 0.5) = 1 after half a second, where exponential decay
    // would leave about 1.21.
    d.drag = 1.0f; // loses all its speed in a second
    ParticleSystem dragged(d);
    dragged.Play();
    dragged.Update(0.5f);
    EXPECT_NEAR(dragged.particles()[0].velocity.Length(), 1.0f, 1e-4f);
}

TEST(ParticleSystem, LoopingRateKeepsEmittingUntilStopped) {
    ParticleSettings s = Burst(0, 0);
    s.looping = true;
    s.duration = 0.5f;
    s.rateOverTime = 20;
    // Particles outlive the test and the pool is large, so the count reflects emission alone: 20
    // per second over 2 s gives 40, across four loops of 0.5 s.
    s.startLifetime = {10, 10};
    s.maxParticles = 1000;
    ParticleSystem ps(s);
    ps.Play();
    for (int i = 0; i < 100; ++i) ps.Update(0.02f); // 2 s
    EXPECT_NEAR(ps.ParticleCount(), 40, 1);
    ps.Stop();
    // Had emission continued, this half second would have added about 10 more.
    ps.Update(0.5f);
    EXPECT_NEAR(ps.ParticleCount(), 40, 1); // stopping keeps the live ones
    EXPECT_TRUE(ps.IsAlive());
    ps.Stop(true);
    EXPECT_EQ(ps.ParticleCount(), 0);
}

} // namespace
} // namespace nf
