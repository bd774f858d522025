// The game's own art, painted at start into the engine's sprite atlas.
//
// Ships, enemies and the boss are painted in light greys with shading so that
// the colour a sprite renderer gives them comes out saturated with depth;
// projectiles, coins, the shop and effects carry their own colours (draw them
// with white to keep those). Icons and interface shapes are white for tinting.
//
// Names (pixels at 100 pixels per unit):
//   ship_0 .. ship_5          128 x 128  six silhouettes, nose up
//   ship_0_b .. ship_5_b      128 x 128  the same with wing pods and stripes
//   enemy_round, enemy_square, enemy_hex, enemy_triangle, enemy_diamond,
//   enemy_octagon, enemy_blob 100 x 100
//   enemy_bonus               100 x 100  coin-carrying enemy (gold)
//   boss_0 .. boss_2          256 x 256
//   bullet 24 x 48, rocket 40 x 100, missile 28 x 72, boomerang 96 x 96,
//   blackhole_closed 96 x 96, blackhole_open 160 x 160, coin 48 x 48, shop 128 x 128
//   icon_upgrade, icon_lock, icon_pause, icon_sound, icon_sound_off, icon_coin,
//   icon_power 64 x 64; gauge_ring 128 x 128
//   white 8 x 8, circle 64 x 64, rounded_rect 64 x 64, ring 128 x 128,
//   particle 64 x 64 (soft dot), spark 64 x 16, square_particle 16 x 16,
//   star_particle 32 x 32, smoke 64 x 64, finger 64 x 64
#pragma once

#include "platform/render/SpriteAtlas.h"

namespace nf {

// Registers every sprite above; call before the atlas is built.
void AddGameSprites(SpriteAtlas& atlas);

} // namespace nf
