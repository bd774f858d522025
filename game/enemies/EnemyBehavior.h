// The common base of the enemy movement components that spawners and the
// boss look up as "a movement"; it adds nothing of its own.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class EnemyBehavior : public Component {};

// Enemies move only while a run is live: before Play and after the run ends
// they stand still.
bool RunIsLive();

} // namespace nf
