#include "game/data/Registry.h"

namespace nf {

void RegisterAllComponents() {
    static bool done = false;
    if (done) return;
    done = true;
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
