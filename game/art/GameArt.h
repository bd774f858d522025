// The game's look and sound, handed to the engine when a session starts. The
// engine's systems start empty: the field's size, the sprites (registered
// before the atlas is built) and the clips of the silent device a session
// starts on all come from here. An app that opens a real sound device adds
// the clips to it with AddGameClips (game/art/GameClips.h).
#pragma once

namespace nf {

class Runtime;

// The play field in screen pixels, portrait; the window scales it to fit.
inline constexpr int kFieldWidth = 540;
inline constexpr int kFieldHeight = 960;

// Gives `rt`'s graphics and device systems the game's field, sprites and clips.
void RegisterGameArt(Runtime& rt);

} // namespace nf
