// The player: finger input, ship movement and firing.
// (Placeholder until the player is built: only what the run controller needs.)
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class Player : public Behaviour<Player> {
public:
    bool gameIsStopped = false;
};

} // namespace nf
