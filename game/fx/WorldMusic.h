// The music of each world: a short synthesised loop, made from code the way
// the effects are, so the game ships no audio files. Three moods turn with
// the worlds (world 4 plays world 1's loop a tone higher, and so on).
// Loops are quiet beside the effects: the sound manager's music channel
// plays them under everything else.
#pragma once

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"

#include <string>

namespace nf {

// "music_world_<n>" for world n (from 1).
std::string WorldMusicName(int world);

// Deterministic: the same samples for the same world and rate. Each loop
// lasts a whole number of bars and ends as quietly as it starts.
AudioClip SynthesizeWorldMusic(int world, int sampleRate = 44100);

// The clip of world n in `audio`, synthesised and added on first use.
ClipId WorldMusicClip(Audio& audio, int world);

} // namespace nf
