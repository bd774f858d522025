/*
 * Simulates and draws one emitter's particles out of a fixed pool. The live ones are kept packed
 * in the first count_ slots: Emit adds at the end, Update ages, moves and removes them, and Draw
 * walks the same range without changing it. Play restarts the clock, the rate remainder and the
 * burst index, then Update advances all three and calls Emit for what has come due. The random
 * numbers come from one seeded state, so the same seed and the same calls give the same effect.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace nf {

// Xorshift maps zero to zero, so a zero seed would return 0 for ever; it is replaced by 1.
ParticleSystem::ParticleSystem(ParticleSettings settings, std::uint32_t seed)
    : settings_(std::move(settings)), rng_(seed ? seed : 1u) {
    Reserve();
}

void ParticleSystem::Reserve() {
    std::size_t n = static_cast<std::size_t>(std::max(0, settings_.maxParticles));
    if (pool_.size() != n) {
        pool_.resize(n);
        // A smaller pool drops the particles beyond its end, keeping count_ within the buffer.
        count_ = std::min(count_, static_cast<int>(n));
    }
}

float ParticleSystem::Random01() {
    // xorshift32: small, fast and reproducible from the seed.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::SetFirstBurstCount(int minCount, int maxCount) {
    if (settings_.bursts.empty()) settings_.bursts.push_back({});
    settings_.bursts.front().minCount = minCount;
    settings_.bursts.front().maxCount = maxCount;
}

void ParticleSystem::Play() {
    Reserve();
    playing_ = true;
    time_ = 0;
    rateCarry_ = 0;
    nextBurst_ = 0;
    // Update walks the bursts with a single index and stops at the first that is not due, which
    // needs ascending times.
    std::sort(settings_.bursts.begin(), settings_.bursts.end(),
              [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    // Bursts at time 0 go out at once, so an effect cloned and played this frame shows this frame.
    Update(0.0f);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) count_ = 0;
}

void ParticleSystem::Emit(int n) {
    const ParticleSettings& s = settings_;
    const float dirRad = (s.direction + rotation) * kDeg2Rad;
    const float spreadRad = s.spread * kDeg2Rad;
    // A full pool ends the emission early; the surplus is dropped, not queued.
    for (int i = 0; i < n && count_ < static_cast<int>(pool_.size()); ++i) {
        Particle& p = pool_[static_cast<std::size_t>(count_++)];
        // The spread is centred on the direction: 90 with a spread of 40 gives angles from 70 to
        // 110 degrees.
        float a = dirRad + (Random01() - 0.5f) * spreadRad;
        Vec2 dir{std::cos(a), std::sin(a)};
        // The square root spreads particles evenly over the circle's area; a plain random radius
        // would crowd them at the centre.
        float r = s.shapeRadius > 0 ? s.shapeRadius * std::sqrt(Random01()) : 0.0f;
        p.position = position + dir * r;
        p.velocity = dir * Range(s.startSpeed);
        p.age = 0;
        // Draw divides by the lifetime, so it must stay above zero.
        p.lifetime = std::max(1e-3f, Range(s.startLifetime));
        p.size = Range(s.startSize);
        p.rotation = Range(s.startRotation);
        p.angularVelocity = Range(s.angularVelocity);
        p.color = s.startColor;
    }
}

void ParticleSystem::EmitBurst(const ParticleBurst& b) {
    int lo = std::min(b.minCount, b.maxCount), hi = std::max(b.minCount, b.maxCount);
    // For 10 to 12, a random 0.9 gives 10 + int(2.7) = 12. The outer min guards against rounding
    // up past hi.
    Emit(std::min(hi, lo + static_cast<int>(Random01() * static_cast<float>(hi - lo + 1))));
}

void ParticleSystem::Update(float dt) {
    const ParticleSettings& s = settings_;
    // Age and move the live particles, swapping the dead out.
    if (dt > 0) {
        // Clamped at zero so a long step stops a particle instead of reversing it: drag 3 over 0.5
        // s would give -0.5.
        const float dragFactor = s.drag > 0 ? std::max(0.0f, 1.0f - s.drag * dt) : 1.0f;
        for (int i = 0; i < count_;) {
            Particle& p = pool_[static_cast<std::size_t>(i)];
            p.age += dt;
            if (p.age >= p.lifetime) {
                // The last live particle fills the gap, and i stays put so that one is updated
                // too.
                p = pool_[static_cast<std::size_t>(--count_)];
                continue;
            }
            p.velocity.y -= s.gravity * dt;
            p.velocity = p.velocity * dragFactor;
            p.position += p.velocity * dt;
            p.rotation += p.angularVelocity * dt;
            ++i;
        }
    }
    // Particles already out have moved by now, so they finish their lives after Stop.
    if (!playing_) return;

    float prev = time_;
    time_ += dt;
    float end = s.looping ? time_ : std::min(time_, s.duration);
    // Bursts due in (prev, end], or at 0 on the first call.
    while (nextBurst_ < s.bursts.size() && s.bursts[nextBurst_].time <= end) {
        EmitBurst(s.bursts[nextBurst_++]);
    }
    if (s.rateOverTime > 0) {
        // Fractions carry over: 30 a second at 60 updates a second adds 0.5 each time, one
        // particle every second update.
        rateCarry_ += s.rateOverTime * (end - std::min(prev, end));
        int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        Emit(n);
    }
    if (s.looping && time_ >= s.duration && s.duration > 0) {
        // The overshoot is kept: with a duration of 1, a time of 1.2 becomes 0.2, and bursts due
        // by then go out in this same update.
        time_ = std::fmod(time_, s.duration);
        nextBurst_ = 0;
        while (nextBurst_ < s.bursts.size() && s.bursts[nextBurst_].time <= time_) EmitBurst(s.bursts[nextBurst_++]);
    } else if (!s.looping && time_ >= s.duration) {
        playing_ = false;
    }
}

void ParticleSystem::Draw(RenderList& list, const SpriteAtlas& atlas) const {
    const ParticleSettings& s = settings_;
    if (!s.sprite.valid() || static_cast<std::size_t>(s.sprite.value) >= atlas.Count()) return;
    const PixelRect& cell = atlas.Info(s.sprite).rect;
    const float aspect = cell.w > 0 ? static_cast<float>(cell.h) / static_cast<float>(cell.w) : 1.0f;
    SpriteDraw d;
    d.sprite = s.sprite;
    d.layer = s.layer;
    d.order = s.order;
    d.space = s.space;
    for (int i = 0; i < count_; ++i) {
        const Particle& p = pool_[static_cast<std::size_t>(i)];
        // Update removes a particle once its age reaches its lifetime, so t stays below 1.
        float t = p.age / p.lifetime;
        float size = p.size * mathf::LerpUnclamped(s.sizeStart, s.sizeEnd, t);
        if (size <= 0) continue;
        Color c = p.color;
        if (s.useColorOverLifetime) {
            Color g = s.colorOverLifetime.Evaluate(t);
            c = {c.r * g.r, c.g * g.g, c.b * g.b, c.a * g.a};
        }
        c.a *= mathf::LerpUnclamped(s.alphaStart, s.alphaEnd, t);
        if (c.a <= 0) continue;
        d.position = p.position;
        d.color = c;
        d.size = {size, size * aspect};
        if (s.alignToVelocity) {
            d.rotation = std::atan2(p.velocity.y, p.velocity.x) * kRad2Deg;
            d.scale = {s.stretch, 1.0f};
        } else {
            d.rotation = p.rotation;
            d.scale = {1.0f, 1.0f};
        }
        list.Add(d);
    }
}

} // namespace nf
