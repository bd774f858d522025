// Holds the flying-gems interface objects for the designer; nothing reads them.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace nf {

class MoneyManager : public Behaviour<MoneyManager> {
public:
    Ref<GameObject> gemsUiFlying;
    Ref<GameObject> gemsUiFlyingPositionFinale;
    Ref<GameObject> canvasFlyingGems;
};

} // namespace nf
