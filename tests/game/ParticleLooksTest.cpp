/*
 * Builds an atlas of the game's sprites, then plays four particle effects from it for 120 steps of
 * 1/60 s, two seconds, checking that each has a sprite, emits its first burst immediately on Play
 * and has died out by the end.
 */
#include "game/art/GameSprites.h"
#include "game/art/ParticleLooks.h"

#include <gtest/gtest.h>

namespace nf {
namespace {

TEST(ParticleLooks, UseTheGameSpritesAndPlay) {
    SpriteAtlas atlas;
    AddGameSprites(atlas);
    ASSERT_TRUE(atlas.Build(false));
    for (const ParticleSettings& s : {particles::Explosion(atlas), particles::Sparks(atlas), particles::Smoke(atlas),
                                      particles::Stars(atlas)}) {
        EXPECT_TRUE(s.sprite.valid());
        ParticleSystem ps(s);
        ps.Play();
        EXPECT_GE(ps.ParticleCount(), s.bursts.front().minCount);
        for (int i = 0; i < 120; ++i) ps.Update(1.0f / 60.0f);
        EXPECT_FALSE(ps.IsAlive()); // one-shot effects end by themselves
    }
}

} // namespace
} // namespace nf
