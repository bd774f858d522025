// A coin pick-up. (Placeholder until coins are built.)
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class Coin : public Behaviour<Coin> {
public:
};

} // namespace nf
