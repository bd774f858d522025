// The quit question: opening it pauses play (time scale 0); carrying on
// resumes the run, leaving ends it.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class CanvasGroup;

class QuitGamePanel : public Behaviour<QuitGamePanel> {
public:
    Ref<CanvasGroup> canvasGroup;

    void ShowPanel();
    void HidePanel();
    void HidePanelAfterQuit();
};

} // namespace nf
