#include "game/fx/ImageColorFlasher.h"

#include "platform/engine/Runtime.h"

namespace nf {

// The offset is divided by the duration, the time is not: the cycle always
// lasts two seconds and the duration only shifts where it starts.
float ImageColorFlasher::Phase(double time) const {
    const float offset = duration != 0 ? timeOffset / duration : 0;
    return mathf::PingPong(static_cast<float>(time) + offset, 1);
}

void ImageColorFlasher::Update() {
    if (!isFlashing) return;
    if (Image* img = imageToFlash.get()) img->color = gradient.Evaluate(Phase(rt().time.time));
}

void ImageColorFlasher::SetFlash(bool active) {
    isFlashing = active;
    if (!active)
        if (Image* img = imageToFlash.get()) img->color = colorWhenNormal;
}

} // namespace nf
