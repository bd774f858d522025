// Marks which column an object stands for.
#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Math.h"

namespace nf {

class ColumnsIndicator : public Behaviour<ColumnsIndicator> {
public:
    int numberColumn = 0;
};

} // namespace nf
