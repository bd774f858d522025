// The menus by keyboard and controller: Up/Down (W/S, Tab, the d-pad) move a
// visible focus ring over the buttons that a press could reach now (the
// topmost under their centre, interactable), in reading order; Enter or a
// controller's A presses the focused one. Off while a run is being played, so
// the ship's keys and A stay the ship's; a mouse or touch press hides the ring.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class Button;
class Image;

class MenuFocus : public Behaviour<MenuFocus> {
public:
    Ref<Image> ring;
    float ringMargin = 10; // reference pixels around the button

    void Start() override;
    void Update() override;
    Button* focused() const { return focused_.get(); }

private:
    Ref<Button> focused_;
    bool shown_ = false;
};

} // namespace nf
