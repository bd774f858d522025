// The loading cover: a bar that eases towards the reported progress and a
// cover that lifts once loading is (nearly) complete.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class CanvasGroup;
class Image;

class PanelLoading : public Behaviour<PanelLoading> {
public:
    Ref<Image> imageColorized;
    float percentage = 0;
    Ref<CanvasGroup> canvasGroup;

    void Awake() override;
    void Update() override;
    void AddToLoading(float _percentage);
};

} // namespace nf
