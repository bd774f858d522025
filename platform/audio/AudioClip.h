// A sound clip: mono float samples in [-1, 1] at a sample rate, with the name
// the game looks it up by.
#pragma once

#include <string>
#include <vector>

namespace nf {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;

    double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

} // namespace nf
