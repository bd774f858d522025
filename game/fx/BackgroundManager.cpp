#include "game/fx/BackgroundManager.h"

#include "game/fx/RecordedWorld.h"
#include "platform/engine/Rendering.h"

namespace nf {

const Color* BackgroundManager::ColorForWorld(int world) const {
    if (colorsBackGround.empty()) return nullptr;
    const int n = static_cast<int>(colorsBackGround.size());
    // Worlds count from 1, but a negative number must still land in the list.
    return &colorsBackGround[static_cast<std::size_t>(((world % n) + n) % n)];
}

void BackgroundManager::Start() {
    SceneCamera* cam = SceneCamera::main();
    const Color* c = ColorForWorld(RecordedWorld().value_or(0));
    if (cam && c) cam->backgroundColor = *c;
}

} // namespace nf
