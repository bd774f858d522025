// A cluster: the whole wave at once, on one to six concentric elliptical rings
// of enemies orbiting the spawner (OrbitMovement), while the spawner sinks down
// the field and slows as it gets lower.
//
// The level sets the wave's health, how many enemies the cluster may hold (60
// to 160), and so how many rings share them: the innermost ring takes a set
// share, each next ring 1.35 times the share before, and the outer ring the
// rest. Later waves sink more slowly: bigger clusters get more time.
//
// The stage follows this kind (Circ_01) with a pause computed from the level,
// not from a sending time.
#pragma once

#include "game/spawning/BB_Spawner.h"

namespace nf {

class Spawner_CircularOrbit : public Behaviour<Spawner_CircularOrbit, BB_Spawner> {
public:
    float baseNumber_ForLateWaveHP = 1; // late-wave health factor B
    float descendSpeed_max = 1;         // units per second: the earliest waves
    float descendSpeed_min = 0.5f;      // units per second: the latest waves
    float baseRotateSpeed = 30;         // degrees per second; negated at random when randomizeRotations
    float wavePower_Early = 6;          // early-wave health base E
    float wavePower_Late = 6;           // late-wave health base L
    float limitY_high = 11;             // above: full sinking speed
    float limitY_low = 6;               // below: half of it; between: three quarters
    float horizontalOffsetBracket = 0;  // the largest random sideways shift of the cluster
    bool randomizeRotations = false;
    float ellipseSqueezeY = 1; // vertical squeeze of the rings (1: circles)
    double hp_DefaultAtStart = 1;
    // The farthest the outer ring may reach sideways from the cluster's centre;
    // a bigger layout is shrunk evenly to fit, so a large cluster stays on the
    // field. 0 keeps every layout's own radii.
    float clusterHalfWidthMax = 0;

    void StartWave() override;
    void Update() override;

    void CalculateCursorForDifficulty(int level);
    void CalculateWaveHP_AndSpeed(int level);
    void CalculateEnemiesToSpawn();
    void Define_Orbits_BasedOn_EnemiesToSpawn();
    void SpawnEnemiesInOrbit();

    // The cluster size a count of enemies makes, and its ring layout.
    struct Layout {
        int numberOfOrbits;
        float baseOrbitRadius;
        float orbitRadiusIncrement;
        float percentOfEnemies_InFirstOrbit;
    };
    static OrbitWaveType SizeFor(float enemies);
    static const Layout& LayoutOf(OrbitWaveType size);

    // Read-outs of the wave being sent.
    float descendSpeedValue() const { return descendSpeed; }
    float cursorForDifficultyValue() const { return cursorForDifficulty; }
    float maxEnemiesValue() const { return maxEnemies; }
    float waveTotalHPValue() const { return waveTotalHP; }
    float totalEnemies() const { return totalNumOfEnemiesToSpawn; }
    double hpPerEnemy() const { return hp_PerEnemy; }
    int orbits() const { return numberOfOrbits; }
    OrbitWaveType size() const { return orbitWaveType; }
    bool directionsAlternate() const { return alternatingDirections; }
    // The radius of ring i (from 1), after any fitting to clusterHalfWidthMax.
    float RingRadius(int i) const;

private:
    float descendSpeed = 0;
    float cursorForDifficulty = 0;
    float maxEnemies = 0;
    float maxEnemies_EarlyWaves = 60;
    float maxEnemies_LateWaves = 160;
    int numberOfOrbits = 0;
    float baseOrbitRadius = 1;
    float orbitRadiusIncrement = 1;
    float percentOfEnemies_InCurrentOrbit = 0;
    float percentOfEnemies_InFirstOrbit = 0;
    float multiplierForOrbits = 1;
    bool alternatingDirections = false;
    float waveTotalHP = 0;
    float totalNumOfEnemiesToSpawn = 0;
    double hp_PerEnemy = 0;
    OrbitWaveType orbitWaveType = OrbitWaveType::Smallest;
    float radiusScale = 1; // below 1 when the layout is shrunk to the field
};

} // namespace nf
