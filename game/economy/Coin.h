// A falling coin: what an enemy drops instead of paying at once when coins are
// collected by the ship. It falls every frame (also once the run is over, so a
// coin on its way can still be caught while the run-end panel comes up), pays
// its amount to the ship that touches it, and is gone 20 s after it was set.
// Its collider carries the tag "Coin".
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

namespace nf {

class Coin : public Behaviour<Coin> {
public:
    static constexpr float kLifetime = 20.0f; // seconds after SetCoin

    float speedCoin = 4;         // falling speed, units per second
    std::uint64_t coinAmount = 0;

    // Stores the amount and schedules the coin's end.
    void SetCoin(std::uint64_t amount);
    void Update() override;

    // Hands the amount over once: a second touch in the same frame pays nothing.
    std::uint64_t TakeAmount();
    bool collected() const { return collected_; }

private:
    bool collected_ = false;
};

} // namespace nf
