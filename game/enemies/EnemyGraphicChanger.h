// A marker that enemy templates may carry; it has no behaviour.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class EnemyGraphicChanger : public Behaviour<EnemyGraphicChanger> {};

} // namespace nf
