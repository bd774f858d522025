#include "game/data/Registry.h"

#include "game/core/TopRegistration.h"
#include "game/data/Prefabs.h"

#include "platform/engine/RuntimeLocal.h"

namespace nf {

void RegisterAllComponents() {
    static RuntimeLocal<bool> done;
    bool& registered = done.get();
    if (registered) return;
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
    if (TopRegistration::capture) TopRegistration::capture();
}

// The prefab loader asks for the game's types through this hook. Every binary
// that loads the game's data links this file (the content loader calls
// RegisterAllComponents), so the hook is in place before main.
namespace {
[[maybe_unused]] const bool kTypesHandedIn = (PrefabLoader::SetTypeRegistration(&RegisterAllComponents), true);
} // namespace

} // namespace nf
