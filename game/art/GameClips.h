// The game's sound effects, synthesised at start so that the game ships no
// audio files. One clip per sound the sound manager holds, under the name of
// its field, plus the coin icon's click.
#pragma once

#include "platform/audio/AudioClip.h"

#include <string_view>
#include <vector>

namespace nf {

class Audio;

// The click each flying coin icon makes when it arrives at the money counter.
inline constexpr std::string_view kCoinClickClip = "sound_coinClick";

// Names of every clip SynthesizeGameClips makes, in the sound manager's order
// with the coin click last.
const std::vector<std::string_view>& GameClipNames();

// Deterministic: the same samples on every run. Made once per process (and
// sample rate); later calls return copies.
std::vector<AudioClip> SynthesizeGameClips(int sampleRate = 44100);

// Synthesises the clips and adds them to `audio`.
void AddGameClips(Audio& audio, int sampleRate = 44100);

} // namespace nf
