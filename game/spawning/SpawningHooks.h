// What the spawners ask of the player, which comes later in the libraries'
// order: whether the scene's player steers itself (Player.autoPilot), for the
// enemies manager to point it at the lowest enemy. Player.cpp hands it in when
// the program starts, so wherever a player can exist, the answer is in place.
#pragma once

namespace nf {

struct SpawningHooks {
    // True when the scene has a player on autopilot; false without a player.
    static inline bool (*playerOnAutoPilot)() = nullptr;
};

} // namespace nf
