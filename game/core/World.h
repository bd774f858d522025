// The world of a run: clones its stage and runs the stage's waves.
// (Placeholder until worlds and stages are built.)
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class World : public Behaviour<World> {
public:
};

} // namespace nf
