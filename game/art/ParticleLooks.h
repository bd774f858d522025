// Ready-made effect settings in the game's look; effect templates start from
// these and tune counts, colours and sizes.
#pragma once

#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteAtlas.h"

namespace nf {

namespace particles {
// A quick burst of soft dots flying out and shrinking (enemy destroyed; tint with SetStartColor).
ParticleSettings Explosion(const SpriteAtlas& atlas);
// Bright streaks that fly out fast and fall (hits, the boss).
ParticleSettings Sparks(const SpriteAtlas& atlas);
// Slow grey puffs that grow and fade.
ParticleSettings Smoke(const SpriteAtlas& atlas);
// Stars thrown up that fall back (coins collected, rewards), for the interface when `space` is set so.
ParticleSettings Stars(const SpriteAtlas& atlas);
} // namespace particles

} // namespace nf
