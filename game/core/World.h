// The world of a run: clones its stage and starts the stage's waves.
#pragma once

#include <vector>

#include "game/core/RunEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"

namespace nf {

class Stage;
class WorldBuilder;

class World : public Behaviour<World> {
public:
    int currentStage = 0;
    int currentWorldNumber = 0; // index of the world container, not the progress's world number
    Ref<Stage> stagePrefab;
    std::vector<Ref<Stage>> worldStagesInstantiated;

    static inline GameEvent<Stage*>& OnStageOver = WorldEvents::OnStageOver; // never raised
    static inline GameEvent<>& OnWorldOver = WorldEvents::OnWorldOver;         // never raised
    static inline GameEvent<World*> OnStartingGame;
    static inline GameEvent<World*> OnUpdatingWorld;

    void OnEnable() override;
    void BuildWorld(int _world, int _stage, WorldBuilder* worldBuilder);
    void StartGameListener();
    void AddOneStage(Stage* _stage);
    int GetNumberOfStages() const { return static_cast<int>(worldStagesInstantiated.size()); }
    void OnStageOverListener(Stage* stage);
};

} // namespace nf
