// Hand pictures as the system mouse cursor while the pointer is over this
// object's collider (the play field): an open hand, and a pressing hand while
// the left button is held. Leaving the collider gives the default cursor back.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/SystemCursor.h"

namespace nf {

class CursorVideo : public Behaviour<CursorVideo> {
public:
    std::string cursorHandUp;      // sprite while the button is up
    std::string cursorHandPressed; // sprite while the left button is held
    SystemCursor::Mode cursorMode = SystemCursor::Mode::Auto;
    Vec2 hotSpot{0, 0};

    void Update() override;
    void OnDisable() override;
    void OnMouseEnter();
    void OnMouseExit();
    bool pointerInside() const { return inside; }

private:
    bool PointerOverCollider() const;
    bool inside = false;
};

} // namespace nf
