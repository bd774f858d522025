/*
 * Fixes the field size, then registers the game's sprites with the graphics system's atlas and its
 * clips with the current audio device.
 */
#include "game/art/GameArt.h"

#include "game/art/GameClips.h"
#include "game/art/GameSprites.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Rendering.h"

namespace nf {

void RegisterGameArt(Runtime& rt) {
    Screen::SetSize(kFieldWidth, kFieldHeight);
    AddGameSprites(rt.System<GraphicsSystem>().atlas());
    AddGameClips(*rt.System<DeviceSystem>().audio);
}

} // namespace nf
