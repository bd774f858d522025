// The settings panel, opened from the menu and from the pause panel: music
// and effects volumes on the interface's sliders (drag along them), the
// sound on or off, full screen, and the window's size. Every change is stored
// at once (DesktopSettings) and heard or seen at once.
//
// While it is up, Esc closes it and nothing else: the pause below stays.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class CanvasGroup;
class Slider;
class UIText;

class SettingsPanel : public Behaviour<SettingsPanel> {
public:
    Ref<CanvasGroup> canvasGroup;
    Ref<Slider> musicSlider;
    Ref<Slider> effectsSlider;
    Ref<UIText> soundLabel;
    Ref<UIText> fullscreenLabel;
    Ref<UIText> windowLabel;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Open();
    void Close();
    void ToggleSound();
    void ToggleFullscreen();
    void NextWindowSize();
    bool IsOpen() const { return open_; }

    // True while a settings panel is up, and on the frame Esc closed it: the
    // pause keys leave that Esc alone.
    static bool TakesTheKeys();

private:
    void Refresh();
    // A finger pressed on a slider sets it from its x, as long as it stays down.
    void DragSliders();
    bool open_ = false;
    static inline long closedOnFrame_ = -1;
    static inline int openPanels_ = 0;
};

} // namespace nf
