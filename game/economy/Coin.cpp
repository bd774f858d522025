#include "game/economy/Coin.h"

#include "platform/engine/Runtime.h"

namespace nf {

void Coin::SetCoin(std::uint64_t amount) {
    coinAmount = amount;
    rt().Destroy(gameObject(), kLifetime);
}

void Coin::Update() { gameObject()->Translate({0, -speedCoin * rt().time.deltaTime, 0}, TransformSpace::World); }

std::uint64_t Coin::TakeAmount() {
    if (collected_) return 0;
    collected_ = true;
    return coinAmount;
}

} // namespace nf
