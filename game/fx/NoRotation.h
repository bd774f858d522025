// Keeps its object upright while the parent turns (a label on a spinning body).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace nf {

class NoRotation : public Behaviour<NoRotation> {
public:
    void Update() override { gameObject()->SetRotation(Quat::identity()); }
};

} // namespace nf
