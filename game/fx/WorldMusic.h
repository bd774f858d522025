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

// Nine loops in all (three moods at three pitches), so however many worlds
// are played the clips kept stay few: "music_<mood>_<pitch>".
std::string WorldMusicName(int world);

// Deterministic: the same samples for the same world and rate. Each loop
// lasts a whole number of bars and ends as quietly as it starts. Made at a
// lower rate than the effects: soft music needs no more, at half the memory.
inline constexpr int kMusicSampleRate = 22050;
AudioClip SynthesizeWorldMusic(int world, int sampleRate = kMusicSampleRate);

// The one music clip in `audio` ("music"), holding world n's loop: made
// when the world's loop is not the one it holds, so only one loop is ever
// kept and a long run through the worlds does not gather them.
inline constexpr const char* kMusicClip = "music";
ClipId WorldMusicClip(Audio& audio, int world);

} // namespace nf
