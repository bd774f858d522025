#include "game/fx/AnimateSprite.h"

#include "platform/engine/Runtime.h"

namespace nf {

// The timer is checked before it grows, so the first sprite shows one
// `switchEvery` after the start, and a `switchEvery` of 0 turns every frame.
void AnimateSprite::Update() {
    if (timer >= switchEvery && !sprites.empty()) {
        if (index < 0 || index >= static_cast<int>(sprites.size())) index = 0;
        if (SpriteRenderer* r = spRend.get()) r->sprite = sprites[static_cast<std::size_t>(index)];
        index = (index + 1) % static_cast<int>(sprites.size());
        timer = 0;
    }
    timer += rt().time.deltaTime;
}

} // namespace nf
