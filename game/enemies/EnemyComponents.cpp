// Data-file names and fields of the enemy components.
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "game/enemies/Enemy.h"

namespace nf {

void RegisterEnemyComponents() {}

} // namespace nf
