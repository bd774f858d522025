// Data-file names and fields of the engine's own components.
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"

namespace nf {

void RegisterEngineComponents() {}

} // namespace nf
