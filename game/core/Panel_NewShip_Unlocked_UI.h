// The announcement of a newly given ship: its picture and name.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class CanvasGroup;
class Image;
class Ship;
class UIText;

class Panel_NewShip_Unlocked_UI : public Behaviour<Panel_NewShip_Unlocked_UI> {
public:
    Ref<UIText> name_Ship;
    Ref<Image> image_Ship;

    void Start() override {}
    void ShowPanelUnlockNewShip();
    void UpdateShip(Ship* newShip);
    // Its continue control leads to the reward's next-level step instead.
    void GoToNextLevel() {}

private:
    friend void RegisterScreenComponents();
    Ref<CanvasGroup> canvasGroup;
};

} // namespace nf
