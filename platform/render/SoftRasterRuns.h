// The CPU rasteriser's pixel loops: a run of pixels along a row, sampled
// from the texture, tinted and blended over the target.
//
// Texels and target pixels are 0xAARRGGBB words, straight alpha. A channel is
// mixed as (a * (256 - w) + b * w + 128) >> 8 with w in 0..256, in 16 bits
// per channel, rounded to nearest (truncating at each of the five steps of a
// sample darkened half-lit pixels by a level or two against GL's); the processor's vector unit (AVX2, picked once at run time) does
// eight pixels at a time with the very same arithmetic, so the picture does
// not depend on the processor.
#pragma once

#include <cstdint>

namespace nf::softraster {

struct Texture {
    const std::uint32_t* texels = nullptr; // with a transparent column and row past the edges, then 16 words
    int stride = 0;                        // words a row
    std::int64_t maxU = 0, maxV = 0;       // last texel centre, 16.16
};

// The vertex colour as multipliers 1..256 per channel (256 leaves a channel as it is).
struct Tint {
    std::uint32_t a = 256, r = 256, g = 256, b = 256;
    static Tint Of(std::uint32_t argb) {
        return {(argb >> 24) + 1, ((argb >> 16) & 255) + 1, ((argb >> 8) & 255) + 1, (argb & 255) + 1};
    }
};

// dst[k] = over(dst[k], tint(bilinear(u + k * du, v + k * dv))) for k < n.
// Positions are texels from texel centres in 16.16 fixed point, clamped to
// the texture's edge as a GL sampler clamps.
void SampleOver(std::uint32_t* dst, int n, std::int64_t u, std::int64_t du, std::int64_t v, std::int64_t dv,
                const Texture& texture, Tint tint);

// dst[k] = over(dst[k], tint(src[k])) for k < n: texel for pixel, no filtering.
void TexelsOver(std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint);

// Whether the runs use the vector unit (on by default where the processor
// has AVX2). Turning it off shows that both ways paint the same picture.
bool VectorUnitAvailable();
void UseVectorUnit(bool on);

// Straight-alpha blending onto an opaque target, and the mixing it rests on.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t g = 256 - w;
    const std::uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
    const std::uint32_t ag = (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * w + 0x800080u) & 0xFF00FF00u;
    return rb | ag;
}
inline std::uint32_t Apply(Tint t, std::uint32_t p) {
    return (((p >> 24) * t.a + 128) >> 8 << 24) | (((((p >> 16) & 255) * t.r + 128) >> 8) << 16) |
           (((((p >> 8) & 255) * t.g + 128) >> 8) << 8) | (((p & 255) * t.b + 128) >> 8);
}
// A source alpha of 0 gives back `dst`, one of 255 gives `src`.
inline std::uint32_t Over(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t sa = src >> 24;
    return Lerp(dst, src, sa + (sa >> 7)) | 0xFF000000u;
}

} // namespace nf::softraster
