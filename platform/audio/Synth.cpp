#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace nf {
namespace {
constexpr float kTwoPi = 6.28318530718f;
}

float NoteHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

Synth::Synth(int sampleRate, float seconds, std::uint32_t seed)
    : rate_(sampleRate), rng_(seed ? seed : 1),
      buffer_(static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(sampleRate))) {}

float Synth::Random() {
    rng_ = rng_ * 1664525u + 1013904223u;
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

std::size_t Synth::Index(float seconds) const {
    return std::min(buffer_.size(), static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(rate_)));
}

namespace {

// Steps an envelope one sample at a time; the decay is a running product
// rather than an exp() per sample.
class EnvelopeRun {
public:
    EnvelopeRun(const Envelope& env, float duration, int rate)
        : env_(env), duration_(duration), dt_(1.0f / static_cast<float>(rate)),
          decayStep_(env.decay > 0 ? std::exp(-dt_ / env.decay) : 1.0f) {}

    float Next() {
        float a = env_.attack > 0 && t_ < env_.attack ? t_ / env_.attack : 1.0f;
        if (t_ > env_.attack + env_.hold) decay_ *= decayStep_;
        float left = duration_ - t_;
        float r = env_.release > 0 && left < env_.release ? std::max(0.0f, left / env_.release) : 1.0f;
        t_ += dt_;
        return a * decay_ * r;
    }

private:
    Envelope env_;
    float duration_, dt_, decayStep_;
    float t_ = 0.0f, decay_ = 1.0f;
};

} // namespace

namespace {
// sin(2 pi p) for p in [0, 1): folded to a quarter turn and summed as an odd
// polynomial, within 3e-7 of the library's sine (far below what a 16-bit
// output can carry) at a fraction of its cost; the clips are made at start-up.
float SinTurns(float p) {
    float x = p - std::nearbyint(p); // [-0.5, 0.5]
    if (x > 0.25f) x = 0.5f - x;
    else if (x < -0.25f) x = -0.5f - x;
    const float a = kTwoPi * x, a2 = a * a;
    return a * (1.0f + a2 * (-1.0f / 6 + a2 * (1.0f / 120 + a2 * (-1.0f / 5040 + a2 * (1.0f / 362880 + a2 * (-1.0f / 39916800))))));
}

// Smooths the jump of a saw or square wave over one sample, which keeps their
// harmonics from folding back as harsh aliasing.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}
} // namespace

void Synth::Tone(float start, float duration, float f0, float f1, float amp, Wave wave, Envelope env,
                 float vibratoHz, float vibratoSemitones) {
    const std::size_t from = Index(start), to = Index(start + duration);
    if (to <= from) return;
    const double glide = std::pow(static_cast<double>(f1) / f0, 1.0 / static_cast<double>(to - from));
    double f = f0;
    double phase = 0.0;
    EnvelopeRun envelope(env, duration, rate_);
    const float perSample = 1.0f / static_cast<float>(rate_);
    for (std::size_t i = from; i < to; ++i, f *= glide) {
        float hz = static_cast<float>(f);
        if (vibratoHz > 0) {
            const float turns = vibratoHz * static_cast<float>(i - from) * perSample;
            hz *= std::exp2(vibratoSemitones / 12.0f * SinTurns(turns - std::floor(turns)));
        }
        const float dt = hz * perSample;
        phase += dt;
        phase -= std::floor(phase);
        const float p = static_cast<float>(phase);
        float v = 0;
        switch (wave) {
        case Wave::Sine: v = SinTurns(p); break;
        case Wave::Triangle: v = 1.0f - 4.0f * std::fabs(p - 0.5f); break;
        case Wave::Square: {
            float q = p + 0.5f;
            q -= std::floor(q);
            v = (p < 0.5f ? 1.0f : -1.0f) + PolyBlep(p, dt) - PolyBlep(q, dt);
            v *= 0.7f;
            break;
        }
        case Wave::Saw: v = (2.0f * p - 1.0f - PolyBlep(p, dt)) * 0.7f; break;
        }
        buffer_[i] += v * amp * envelope.Next();
    }
}

void Synth::Noise(float start, float duration, float amp, float c0, float c1, Envelope env, float highPass) {
    const std::size_t from = Index(start), to = Index(start + duration);
    float low = 0, band = 0;
    const float hpAlpha = highPass > 0 ? 1.0f - std::exp(-kTwoPi * highPass / rate_) : 0.0f;
    if (to <= from) return;
    const double glide = std::pow(static_cast<double>(c1) / c0, 1.0 / static_cast<double>(to - from));
    double cut = c0;
    EnvelopeRun envelope(env, duration, rate_);
    float alpha = 0, gain = 0;
    for (std::size_t i = from; i < to; ++i, cut *= glide) {
        // The cut-off glides slowly: its filter constant is refreshed every 16 samples.
        if (((i - from) & 15u) == 0) {
            alpha = 1.0f - std::exp(-kTwoPi * static_cast<float>(cut) / rate_);
            // A narrow low-pass passes little of the noise's power: make up for
            // it so that `amp` means about the same loudness at any cut-off.
            gain = std::min(4.0f, 0.7f / std::sqrt(alpha));
        }
        float white = Random() * 2.0f - 1.0f;
        low += alpha * (white - low);
        band += hpAlpha * (low - band);
        float v = (highPass > 0 ? low - band : low) * gain;
        buffer_[i] += v * amp * envelope.Next();
    }
}

void Synth::Bell(float start, float duration, float hz, float amp, float decay) {
    static constexpr float kRatio[] = {1.0f, 2.0f, 3.0f, 4.16f, 5.43f};
    static constexpr float kLevel[] = {1.0f, 0.45f, 0.25f, 0.12f, 0.06f};
    for (int k = 0; k < 5; ++k) {
        float f = hz * kRatio[k];
        if (f > 18000.0f) break;
        Envelope env{0.001f, 0.0f, decay / (1.0f + 0.7f * k), 0.02f};
        Tone(start, duration, f, f, amp * kLevel[k], Wave::Sine, env);
    }
}

AudioClip Synth::Finish(std::string name, float peak) {
    const std::size_t fadeIn = std::min(buffer_.size(), static_cast<std::size_t>(rate_ / 1000));  // 1 ms
    const std::size_t fadeOut = std::min(buffer_.size(), static_cast<std::size_t>(rate_ / 125));  // 8 ms
    float maxAbs = 0;
    for (std::size_t i = 0; i < buffer_.size(); ++i) {
        std::size_t fromEnd = buffer_.size() - 1 - i;
        if (i < fadeIn) buffer_[i] *= static_cast<float>(i) / fadeIn;
        if (fromEnd < fadeOut) buffer_[i] *= static_cast<float>(fromEnd) / fadeOut;
        maxAbs = std::max(maxAbs, std::fabs(buffer_[i]));
    }
    const float gain = maxAbs > 0 ? peak / maxAbs : 0.0f;
    for (float& v : buffer_) v *= gain;
    return AudioClip{std::move(name), rate_, std::move(buffer_)};
}

} // namespace nf
