// Makes every component type known to the data files. Each subsystem keeps its
// own registration function beside its code; this calls them all once per
// runtime (the registry is the runtime's own, filled on first use).
#pragma once

namespace nf {

void RegisterAllComponents();

// One per subsystem folder.
void RegisterEngineComponents();
void RegisterCoreComponents();
void RegisterSpawningComponents();
void RegisterEnemyComponents();
void RegisterMoneyComponents();
void RegisterPlayerComponents();
void RegisterScreenComponents();
void RegisterUpgradeComponents();
void RegisterWeaponComponents();
void RegisterFxComponents();
void RegisterSoundComponents();
void RegisterRewardComponents();
void RegisterChooserComponents();
void RegisterCaptureComponents();

} // namespace nf
