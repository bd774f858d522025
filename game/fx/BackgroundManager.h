// Gives each world its own background colour, repeating the list when there
// are more worlds than colours.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Math.h"

namespace nf {

class BackgroundManager : public Behaviour<BackgroundManager> {
public:
    std::vector<Color> colorsBackGround;

    // The colour of a world (worlds past the list wrap around; none: nullptr).
    const Color* ColorForWorld(int world) const;
    void Start() override;
};

} // namespace nf
