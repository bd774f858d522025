// A small sound synthesiser for the game's effects: tones with pitch glides,
// filtered noise and bell-like partials, each under its own envelope, mixed
// into one mono buffer and normalised at the end.
#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nf {

enum class Wave { Sine, Triangle, Square, Saw };

// Attack to full level, hold, exponential decay (time constant `decay`,
// none when 0), and a linear release over the last `release` seconds.
struct Envelope {
    float attack = 0.003f;
    float hold = 0.0f;
    float decay = 0.0f;
    float release = 0.01f;
};

// MIDI note number to frequency (69 = A4 = 440 Hz).
float NoteHz(float midi);

class Synth {
public:
    Synth(int sampleRate, float seconds, std::uint32_t seed = 1);

    // A tone gliding exponentially from f0 to f1 Hz over its duration, with an
    // optional vibrato of `vibratoSemitones` at `vibratoHz`.
    void Tone(float start, float duration, float f0, float f1, float amp, Wave wave, Envelope env,
              float vibratoHz = 0.0f, float vibratoSemitones = 0.0f);
    // White noise through a low-pass whose cut-off glides from c0 to c1 Hz;
    // with highPass > 0 the band below it is taken out.
    void Noise(float start, float duration, float amp, float c0, float c1, Envelope env, float highPass = 0.0f);
    // A struck bell: a few partials over `hz`, the higher ones dying sooner.
    void Bell(float start, float duration, float hz, float amp, float decay);

    // Normalises the peak to `peak`, fades both ends to silence, and names it.
    AudioClip Finish(std::string name, float peak);

    float Seconds() const { return static_cast<float>(buffer_.size()) / rate_; }
    float Random();  // uniform in [0, 1), from the seed

private:
    std::size_t Index(float seconds) const;

    int rate_;
    std::uint32_t rng_;
    std::vector<float> buffer_;
};

} // namespace nf
