// Marks the stage-over screen object; it has no behaviour of its own.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class StageOver : public Behaviour<StageOver> {};

} // namespace nf
