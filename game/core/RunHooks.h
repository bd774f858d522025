// What the run's state (the settings, the run controller, the progress record)
// asks of the subsystems above it. Those come later in the libraries' order,
// so each hands its answer in when the program starts, from the file that
// defines the object asked about: wherever such an object can exist, its
// answer is in place. The run's state calls each at the very point where it
// would have called the subsystem itself, so nothing happens in another order.
#pragma once

namespace nf {

struct RunHooks {
    // The ship's upgrade level (UpgradesSaveFiles), 0 while there is none.
    static inline int (*shipLevel)() = nullptr;
    // Stops the scene's player when a run ends (Player.gameIsStopped).
    static inline void (*stopPlayer)() = nullptr;
    // The last stage of `world` in the scene's world catalogue (WorldBuilder),
    // or INT_MAX while the catalogue cannot tell.
    static inline int (*lastStageOfWorld)(int world) = nullptr;
    // An old progress file being migrated starts the upgrades and the ships afresh.
    static inline void (*resetUpgrades)() = nullptr;
    static inline void (*resetShips)() = nullptr;
};

} // namespace nf
