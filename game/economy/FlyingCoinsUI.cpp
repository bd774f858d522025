/*
 * Launches a burst of coin pictures and counts them home. Play creates the coins and gives each
 * its own tween sequence, whose last step calls Arrive; Arrive destroys the coin and lowers the
 * shared count inFlight_. The first landing after a Play runs onFirstArrival, and the landing that
 * brings the count to zero runs onFinished.
 */
#include "game/economy/FlyingCoinsUI.h"

#include <cmath>

#include "platform/engine/Runtime.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/UI.h"

namespace nf {

void FlyingCoinsUI::Report(const std::vector<std::function<void()>>& actions) {
    // A copy: an action may reload the scene or destroy this effect.
    auto copy = actions;
    for (auto& a : copy)
        if (a) a();
}

void FlyingCoinsUI::Play() {
    GameObject* goal = target.get();
    if (count <= 0 || !goal) {
        Report(onFirstArrival);
        Report(onFinished);
        return;
    }
    arrived_ = false;
    const Vec3 from = transform()->position();
    for (int i = 0; i < count; ++i) {
        GameObject* coin = rt().CreateObject("FlyingCoin", gameObject());
        coin->SetPosition(from);
        Image* picture = coin->AddComponent<Image>();
        picture->sprite = sprite;
        picture->color = color;
        picture->size = {coinSize, coinSize};
        picture->raycastTarget = false;

        const float angle = rt().random.Range(0.0f, 2 * kPi);
        // The square root spreads the coins evenly over the disc; a plain random radius would
        // crowd them at the centre.
        const float radius = spreadRadius * std::sqrt(rt().random.Value());
        const Vec3 spread = from + Vec3{std::cos(angle) * radius, std::sin(angle) * radius, 0};
        ++inFlight_;
        Ref<GameObject> handle = coin;
        Ref<FlyingCoinsUI> self = this;
        // Coin i waits i times stagger at its spread point: with the defaults the last of 14 waits
        // 0.65 s and lands 1.55 s after Play. The goal's position is read here once, so a counter
        // that moves later is not followed.
        Tweens::Sequence()
            .Append(Tweens::Move(coin, spread, spreadDuration).SetEase(Ease::OutQuad))
            .AppendInterval(stagger * static_cast<float>(i))
            .Append(Tweens::Move(coin, goal->position(), flightDuration).SetEase(Ease::InQuad))
            .AppendCallback([self, handle] {
                if (FlyingCoinsUI* effect = self.get()) effect->Arrive(handle);
            });
    }
}

void FlyingCoinsUI::Arrive(Ref<GameObject> coin) {
    if (GameObject* o = coin.get()) rt().Destroy(o);
    --inFlight_;
    if (!arrived_) {
        arrived_ = true;
        Report(onFirstArrival);
    }
    if (inFlight_ == 0) Report(onFinished);
}

} // namespace nf
