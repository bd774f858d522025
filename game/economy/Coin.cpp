#include "game/economy/Coin.h"

#include "game/enemies/EnemyHooks.h"
#include "game/player/PlayerHooks.h"
#include "platform/engine/Runtime.h"

namespace nf {

namespace {
// A destroyed enemy drops its reward as a coin through this.
bool DropCoin(const Ref<Coin>& coin, Vec3 here, std::uint64_t reward) {
    Coin* c = rt().Instantiate(coin.get(), here, Quat::identity());
    if (!c) return false;
    c->SetCoin(reward);
    return true;
}
// The player's ship collects a falling coin through this.
bool TakeCoin(GameObject* coinObject, std::uint64_t& amount) {
    Coin* coin = coinObject->GetComponent<Coin>();
    if (!coin || coin->collected() || coinObject->destroyPending()) return false;
    amount = coin->TakeAmount();
    return true;
}
[[maybe_unused]] const bool kCoinHandedIn = (EnemyHooks::dropCoin = &DropCoin, PlayerHooks::takeCoin = &TakeCoin, true);
} // namespace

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
