// One stage of a world: the timed routine that sends the stage's waves, the
// spawners it sent, and the stage's path waves.
//
// Waves overlap: the pause after a wave does not wait for it to be destroyed.
// The routine runs on the World (it ends with the world) and stops at the
// first wave time after the run has ended.
#pragma once

#include <memory>
#include <vector>

#include "game/core/RunEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"

namespace nf {

class BB_Spawner;
class Wave;
class World;
struct StageSpawnerSO;

class Stage : public Behaviour<Stage> {
public:
    std::vector<Ref<Wave>> stageWavesInstantiated; // path waves: design-time data of the template
    std::vector<Ref<BB_Spawner>> stageSpawnersInstantiated; // in sending order
    int currentStageNumber = 0;
    Ref<World> currentWorld;
    Ref<Wave> wavePrefab; // not used
    int currentWave = 0;  // not used

    static inline GameEvent<Stage*> OnStageOver;
    static inline GameEvent<int>& OnWaveSentOver = StageEvents::OnWaveSentOver;
    static inline GameEvent<>& OnStageSentOver = StageEvents::OnStageSentOver;
    static inline GameEvent<int, int>& OnSpawningWave = StageEvents::OnSpawningWave; // wave index, waves of the stage

    float timeToWaitBeforeNextWave = 0; // the pause computed for the wave just sent

    void Awake() override;
    void OnEnable() override;

    // The spawning routine; start it on the world: world->StartCoroutine(...).
    Routine StartSpawnerStage(std::shared_ptr<const StageSpawnerSO> stageSpawnerSO, World* _world);

    void OnBBSpawnerDestroyedListener(BB_Spawner* spawner);
    void TestStageSpawnersOver();
    void OnWaveDestroyedListener(Wave* wave);
    void TestStageOver();
    void OnDefeatListener();
    void OnVictoryListener();
    void OnStopGameListener();
    void AddWave(Wave* _newWave);
    void StartStage();
    void StopStage();

    int wavesLeftToSend() const { return numberOfWaves; }

private:
    void DestroyAllPathWaves();
    int numberOfWaves = 0; // waves not yet sent
};

} // namespace nf
