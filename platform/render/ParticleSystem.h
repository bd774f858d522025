// A pooled particle effect, simulated on the game time the caller passes.
//
// One system is one emitter: it plays for `duration` seconds (or loops),
// emits its bursts and a steady rate, and keeps its particles in a buffer
// sized once to `maxParticles`; dead particles are swapped out, never freed.
// Particles live in world space: moving the emitter does not drag them along.
// Nothing here knows about the scene; a component owns a system, moves it,
// updates it and submits it to the render list.
#pragma once

#include "platform/math/Math.h"
#include "platform/render/RenderList.h"

#include <cstdint>
#include <vector>

namespace nf {

struct MinMax {
    float min = 0, max = 0;
    constexpr MinMax() = default;
    constexpr MinMax(float v) : min(v), max(v) {}
    constexpr MinMax(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0;     // seconds after Play
    int minCount = 10;  // both inclusive
    int maxCount = 10;
};

struct ParticleSettings {
    float duration = 1.0f;
    bool looping = false;
    MinMax startLifetime{0.4f, 0.8f};
    MinMax startSpeed{2.0f, 5.0f};       // world units per second
    MinMax startSize{0.1f, 0.25f};       // world units (the sprite's width)
    MinMax startRotation{0.0f, 360.0f};  // degrees
    MinMax angularVelocity{0.0f, 0.0f};  // degrees per second
    Color startColor = Color::white();
    float gravity = 0.0f;                // world units per second squared, downwards
    float drag = 0.0f;                   // fraction of speed lost per second
    // Multipliers over the particle's life (linear from start to end).
    float sizeStart = 1.0f, sizeEnd = 0.0f;
    float alphaStart = 1.0f, alphaEnd = 0.0f;
    bool useColorOverLifetime = false;
    Gradient colorOverLifetime;          // multiplies the start colour
    // Emission.
    std::vector<ParticleBurst> bursts{ParticleBurst{}};
    float rateOverTime = 0.0f;           // particles per second while playing
    float shapeRadius = 0.0f;            // particles start anywhere within this circle
    float direction = 90.0f;             // degrees, 90 = up
    float spread = 360.0f;               // full cone angle in degrees
    bool alignToVelocity = false;        // sparks and streaks point where they fly
    float stretch = 1.0f;                // length multiplier along the velocity when aligned
    int maxParticles = 200;
    // Drawing.
    SpriteId sprite;
    std::int16_t layer = 0;
    std::int16_t order = 0;
    Space space = Space::World;
};

class ParticleSystem {
public:
    explicit ParticleSystem(ParticleSettings settings = {}, std::uint32_t seed = 0x9E3779B9u);

    // Settings may be changed at any time; a new maxParticles takes effect on the next Play.
    ParticleSettings& settings() { return settings_; }
    const ParticleSettings& settings() const { return settings_; }
    void SetStartColor(Color c) { settings_.startColor = c; }
    // The first burst's count range (what the game tunes per effect).
    void SetFirstBurstCount(int minCount, int maxCount);

    Vec2 position;   // emitter position, world units
    float rotation = 0; // emitter rotation, degrees: turns the emission direction

    void Play();
    // Stops emitting; live particles finish their lives unless `clear` is set.
    void Stop(bool clear = false);
    void Clear() { count_ = 0; }
    void Emit(int count);
    void Update(float dt);
    // Submits the live particles; a particle's size is its sprite's width,
    // the height following the sprite's shape.
    void Draw(RenderList& list, const SpriteAtlas& atlas) const;

    bool IsPlaying() const { return playing_; }
    // Playing or still showing particles.
    bool IsAlive() const { return playing_ || count_ > 0; }
    int ParticleCount() const { return count_; }
    float time() const { return time_; }

    struct Particle {
        Vec2 position, velocity;
        float age = 0, lifetime = 1;
        float size = 1, rotation = 0, angularVelocity = 0;
        Color color;
    };
    const Particle* particles() const { return pool_.data(); }

private:
    float Random01();
    float Range(MinMax r) { return r.min + (r.max - r.min) * Random01(); }
    void Reserve();
    void EmitBurst(const ParticleBurst& b);

    ParticleSettings settings_;
    std::vector<Particle> pool_;
    int count_ = 0;
    bool playing_ = false;
    float time_ = 0;
    float rateCarry_ = 0;
    std::size_t nextBurst_ = 0;
    std::uint32_t rng_;
};

} // namespace nf
