// A ship of a fleet. (Placeholder until ships are built.)
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class Ship : public Behaviour<Ship> {
public:
};

} // namespace nf
