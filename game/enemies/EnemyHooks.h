// What the enemies ask of the economy, which comes later in the libraries'
// order: a destroyed enemy's reward paid into the bank or dropped as a coin,
// and the player's power level that sets a money bonus's hit points. The
// economy hands each in when the program starts, from the file that defines
// the object asked about (Money.cpp, Coin.cpp, UpgradesSaveFiles.cpp), so
// wherever a bank, a coin or the upgrades can exist, the answer is in place;
// without one there is nothing to pay into, to clone or to read.
#pragma once

#include <cstdint>

#include "platform/engine/Entity.h"
#include "platform/math/Math.h"

namespace nf {

class Coin;

struct EnemyHooks {
    // Pays `reward` into the scene's bank (Money): to the general money, to
    // the run's money, or both.
    static inline void (*pay)(std::uint64_t reward, bool toGeneral, bool duringGame) = nullptr;
    // Clones `coin` at `here` holding `reward`; false when there was no coin to clone.
    static inline bool (*dropCoin)(const Ref<Coin>& coin, Vec3 here, std::uint64_t reward) = nullptr;
    // The bought level of the shots' power (UpgradesSaveFiles), 0 while there is none.
    static inline int (*powerLevel)() = nullptr;
};

} // namespace nf
