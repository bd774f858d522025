// The pause: the quit question (PAUSED, CONTINUE / QUIT). Opening it pauses
// play (time scale 0); carrying on resumes the run, leaving ends it.
//
// Every way in opens this same panel: its on-screen button, Esc or P, a
// controller's Start button, and the window losing the focus. Esc, P or Start
// again, or CONTINUE, resume. Getting the focus back leaves it up: the player
// comes back to a paused game and resumes when ready. While something else
// holds the time still (the shop over a paused run) the keys do nothing, so no
// key sequence runs the game behind a panel.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class CanvasGroup;

class QuitGamePanel : public Behaviour<QuitGamePanel> {
public:
    Ref<CanvasGroup> canvasGroup;

    void Update() override;
    void ShowPanel();
    void HidePanel();
    void HidePanelAfterQuit();
    bool IsShown() const { return shown_; }

private:
    // A live run that nothing else has stopped.
    bool CanPause() const;
    bool shown_ = false;
};

} // namespace nf
