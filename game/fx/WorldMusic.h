// The music of each world: a short synthesised loop, made from code the way
// the effects are, so the game ships no audio files. Three moods turn with
// the worlds (world 4 plays world 1's loop again, and so on).
// Loops are quiet beside the effects: the sound manager's music channel
// plays them under everything else.
#pragma once

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"

#include <string>

namespace nf {

// Three loops in all, so however many worlds are played the clips kept stay
// few and none is made twice: "music_<mood>".
std::string WorldMusicName(int world);

// Deterministic: the same samples for the same world and rate. Each loop
// lasts a whole number of bars and ends as quietly as it starts. Made at a
// lower rate than the effects: soft music needs no more, at half the memory.
inline constexpr int kMusicSampleRate = 22050;
AudioClip SynthesizeWorldMusic(int world, int sampleRate = kMusicSampleRate);

inline constexpr int kMusicLoops = 3;

// Starts making every loop on workers, once per process; a launch calls it
// first thing, so that the first world's music is ready when its scene starts.
void StartWorldMusic();

// World n's loop in `audio`, added on first use (waiting for it if it is
// still being made).
ClipId WorldMusicClip(Audio& audio, int world);

// The other loops are made while the first one plays, so that no world's
// start waits for its music and memory is settled from the first minute.
// Called every frame; adds them once they are all ready.
void AddEveryWorldMusic(Audio& audio);

} // namespace nf
