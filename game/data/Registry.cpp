/*
 * Fills the component registry by calling each subsystem's registration function in turn, guarded
 * by a flag held per runtime.
 */
#include "game/data/Registry.h"

#include "platform/engine/RuntimeLocal.h"

namespace nf {

void RegisterAllComponents() {
    static RuntimeLocal<bool> done;
    bool& registered = done.get();
    if (registered) return;
    // Set before the calls, so a nested call made during registration returns at once instead of
    // starting the list over.
    registered = true;
    RegisterEngineComponents();
    RegisterCoreComponents();
    RegisterSpawningComponents();
    RegisterEnemyComponents();
    RegisterMoneyComponents();
    RegisterPlayerComponents();
    RegisterScreenComponents();
    RegisterUpgradeComponents();
    RegisterWeaponComponents();
    RegisterFxComponents();
    RegisterSoundComponents();
    RegisterRewardComponents();
    RegisterChooserComponents();
    RegisterCaptureComponents();
}

} // namespace nf
