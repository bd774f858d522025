// A fingertip picture on the interface that follows the mouse, so a recording
// made with a mouse looks like play with a finger: it shows a raised finger,
// and a pressing one a moment after the left button goes down.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace nf {

class Image;

class CursorTouch : public Behaviour<CursorTouch> {
public:
    static constexpr float kFollowSeconds = 0.5f;
    static constexpr float kPressSeconds = 0.15f;

    Ref<Image> image;     // the fingertip picture (on its own object)
    std::string imageUp;   // sprite of a raised finger
    std::string imageDown; // sprite of a pressing finger

    void Update() override;
    void OnTouchDown();
    void OnTouchUp();
    void ToggleHand();
    Routine LetsTheCursorClick();
    Routine Letthecursordisappear();

private:
    void SetPicture(const std::string& sprite);
    void PlaceAtMouse();
};

} // namespace nf
