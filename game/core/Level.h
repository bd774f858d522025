// A leftover of the puzzle game this project grew from: remaining goal amounts
// and a moves counter. Nothing in the shooter decreases them; a Level only
// registers itself with the run controller on its first frame.
#pragma once

#include <map>

#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"

namespace nf {

enum class GoalType : std::int32_t { ClearXLines = 0, ClearGrayBlocks = 1 };

class Level : public Behaviour<Level> {
public:
    static inline GameEvent<GoalType, int> OnUpdatingGoals;
    std::map<GoalType, int> goals;
    int moves = 0;
    void Start() override;
    void DecreaseOneGoal(GoalType type);
};

} // namespace nf
