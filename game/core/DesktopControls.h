// Keyboard and controller play on the desktop: where the pad finger (the
// arrow keys, A/D, Space, a controller's stick and A button; see
// platform/input/Input.h) touches down, and the M key's mute with its brief
// sign on screen. The stored settings (DesktopSettings) are applied at start.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class UIText;
class CanvasGroup;

class DesktopControls : public Behaviour<DesktopControls> {
public:
    // The sign that says what M did, shown for `signSeconds` of real time.
    Ref<UIText> muteSignText;
    Ref<CanvasGroup> muteSign;
    float signSeconds = 1.2f;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;
    void ToggleMute();

private:
    float signLeft_ = 0;
};

} // namespace nf
