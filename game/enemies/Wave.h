// A path wave: enemies that follow generated paths. (Placeholder: the stage
// keeps its list of path waves and calls these; the waves come later.)
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"

namespace nf {

class Wave : public Behaviour<Wave> {
public:
    static inline GameEvent<Wave*> OnWaveDestroyed;

    void StartWave() {}
    void StopWave() {}
    void DestroyAllEnemyAndStopWave() {}
};

} // namespace nf
