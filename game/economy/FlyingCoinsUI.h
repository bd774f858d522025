// The coins that fly from the reward panel to the money counter when the
// player collects: a burst of coin pictures spreads out around the panel, then
// streams into the counter one coin after another. The first arrival and the
// end of the flight go to the operations bound in the scene (the panel's
// arrival sound and its way on to the next stage).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Math.h"

namespace nf {

class FlyingCoinsUI : public Behaviour<FlyingCoinsUI> {
public:
    std::string sprite = "coin";
    Color color = Color::white();
    float coinSize = 44;        // reference pixels
    int count = 14;             // coins of one burst
    float spreadRadius = 110;   // reference pixels around the effect's object
    float spreadDuration = 0.3f;
    float stagger = 0.05f;      // seconds between two coins leaving for the counter
    float flightDuration = 0.6f;
    Ref<GameObject> target;     // the counter the coins fly into
    std::vector<std::function<void()>> onFirstArrival;
    std::vector<std::function<void()>> onFinished;

    // One burst. With nothing to show (no coins, no target) both reports come at once,
    // so whoever waits for the end is never left waiting.
    void Play();
    bool isPlaying() const { return inFlight_ > 0; }

private:
    void Arrive(Ref<GameObject> coin);
    static void Report(const std::vector<std::function<void()>>& actions);
    int inFlight_ = 0;
    bool arrived_ = false;
};

} // namespace nf
