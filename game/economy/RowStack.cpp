/*
 * Gives each active child its own y, counted from 0 downwards and leaving x and z alone: with
 * spacing 100, three rows sit at 0, -100 and -200.
 */
#include "game/economy/RowStack.h"

#include <vector>

#include "platform/engine/GameObject.h"

namespace nf {

void RowStack::Arrange() {
    float y = 0;
    for (GameObject* row : std::vector<GameObject*>(gameObject()->children())) {
        if (!row->activeSelf()) continue;
        Vec3 p = row->localPosition();
        row->SetLocalPosition({p.x, y, p.z});
        y -= spacing;
    }
}

} // namespace nf
