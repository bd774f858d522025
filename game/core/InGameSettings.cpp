/*
 * Keeps one settings instance and turns the current stage or ship level into a power of 100. Both
 * getters leave their result in multiplierDEBUG, which therefore shows whichever was asked last.
 */
#include "game/core/InGameSettings.h"

#include <cmath>
#include <limits>

#include "game/core/Loading.h"
#include "game/core/RunHooks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace nf {

void InGameSettings::Awake() {
    if (instance_ && instance_.get() != this) {
        rt().Destroy(gameObject());
        return;
    }
    instance_ = this;
}

int InGameSettings::PowerOf100Saturated(int exponent) {
    // Exponent 4 gives 100,000,000; 5 exceeds the int range and returns its maximum; -1 gives
    // 0.01, which truncates to 0.
    double v = std::pow(100.0, static_cast<double>(exponent));
    // Above the int range the conversion saturates instead of wrapping.
    if (!(v < 2147483647.0)) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

int InGameSettings::GetMultiplierLevel_CurrentStage() {
    int stage = Loading::instance() ? Loading::instance()->currentStage : 1;
    multiplierDEBUG = PowerOf100Saturated(stage - 1);
    return multiplierDEBUG;
}

int InGameSettings::GetMultiplierLevel_CurrentShip() {
    int level = RunHooks::shipLevel ? RunHooks::shipLevel() : 0;
    multiplierDEBUG = PowerOf100Saturated(level);
    return multiplierDEBUG;
}

} // namespace nf
