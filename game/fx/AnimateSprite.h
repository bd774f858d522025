// Flip-book animation: shows its sprites one after the other on a renderer.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Rendering.h"

namespace nf {

class AnimateSprite : public Behaviour<AnimateSprite> {
public:
    std::vector<std::string> sprites;
    Ref<SpriteRenderer> spRend;
    float switchEvery = 0.1f; // seconds per frame
    float timer = 0;
    int index = 0; // next frame to show

    void Update() override;
};

} // namespace nf
