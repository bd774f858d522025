// Data-file names and fields of the player's components.
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"

namespace nf {

void RegisterPlayerComponents() {}

} // namespace nf
