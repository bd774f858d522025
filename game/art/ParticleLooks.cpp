/*
 * Each function fills a fresh settings value, looks its sprite up by name in the given atlas and
 * returns it for the caller to adjust. The functions share no state, and fields they leave unset
 * keep the ParticleSettings defaults. The order values run from 19 for smoke to 22 for stars.
 */
#include "game/art/ParticleLooks.h"

namespace nf::particles {

ParticleSettings Explosion(const SpriteAtlas& atlas) {
    ParticleSettings s;
    s.duration = 0.6f;
    s.bursts = {{0.0f, 16, 24}};
    // The longest lifetime, 0.7, exceeds the duration of 0.6, so the duration alone does not cover
    // the last dots.
    s.startLifetime = {0.35f, 0.7f};
    s.startSpeed = {2.0f, 6.5f};
    s.startSize = {0.35f, 0.7f};
    s.drag = 2.5f;
    s.sizeStart = 1.0f; s.sizeEnd = 0.2f;
    s.alphaStart = 1.0f; s.alphaEnd = 0.0f;
    s.shapeRadius = 0.15f;
    s.sprite = atlas.Find("particle");
    s.order = 20;
    return s;
}

ParticleSettings Sparks(const SpriteAtlas& atlas) {
    ParticleSettings s;
    s.duration = 0.4f;
    s.bursts = {{0.0f, 8, 12}};
    s.startLifetime = {0.2f, 0.45f};
    s.startSpeed = {6.0f, 11.0f};
    s.startSize = {0.35f, 0.6f};
    s.gravity = 12.0f;
    s.drag = 1.5f;
    s.sizeStart = 1.0f; s.sizeEnd = 0.3f;
    s.alphaStart = 1.0f; s.alphaEnd = 0.2f;
    // The spark picture is a 64 x 16 strip, so it must turn with its flight to read as a streak.
    s.alignToVelocity = true;
    s.stretch = 1.0f;
    s.startColor = {1.0f, 0.95f, 0.7f, 1.0f};
    s.sprite = atlas.Find("spark");
    s.order = 21;
    return s;
}

ParticleSettings Smoke(const SpriteAtlas& atlas) {
    ParticleSettings s;
    s.duration = 1.0f;
    s.bursts = {{0.0f, 5, 8}};
    s.startLifetime = {0.7f, 1.2f};
    s.startSpeed = {0.3f, 1.2f};
    s.startSize = {0.5f, 0.9f};
    s.angularVelocity = {-60.0f, 60.0f};
    s.sizeStart = 0.6f; s.sizeEnd = 1.6f;
    s.alphaStart = 0.6f; s.alphaEnd = 0.0f;
    s.startColor = {0.7f, 0.7f, 0.75f, 1.0f};
    s.sprite = atlas.Find("smoke");
    s.order = 19;
    return s;
}

ParticleSettings Stars(const SpriteAtlas& atlas) {
    ParticleSettings s;
    s.duration = 0.8f;
    s.bursts = {{0.0f, 10, 14}};
    s.startLifetime = {0.6f, 1.0f};
    s.startSpeed = {3.0f, 6.0f};
    s.startSize = {0.15f, 0.3f};
    s.direction = 90.0f;
    s.spread = 100.0f;
    // Drag aside, a star sent straight up at speed 6 stops rising after 6 / 9 = 0.67, within the
    // longest lifetime of 1.0.
    s.gravity = 9.0f;
    s.angularVelocity = {-360.0f, 360.0f};
    s.sizeStart = 1.0f; s.sizeEnd = 0.6f;
    s.alphaStart = 1.0f; s.alphaEnd = 0.0f;
    s.startColor = {1.0f, 0.85f, 0.25f, 1.0f};
    s.sprite = atlas.Find("star_particle");
    s.order = 22;
    return s;
}

} // namespace nf::particles
