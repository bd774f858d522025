// Hides a renderer that is only there to be seen while designing.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Rendering.h"

namespace nf {

class HideAtStart : public Behaviour<HideAtStart> {
public:
    Ref<Renderer> meshRenderer;

    void Start() override {
        if (Renderer* r = meshRenderer.get()) r->SetEnabled(false);
    }
};

} // namespace nf
