// Stacks the active children of its object from the top down, `spacing`
// reference pixels apart: the shop's rows close up when the rows that do not
// apply to the ship are hidden, so no gaps open in the list.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class RowStack : public Behaviour<RowStack> {
public:
    float spacing = 100; // between the centres of two rows

    void LateUpdate() override { Arrange(); }
    void Arrange();
};

} // namespace nf
