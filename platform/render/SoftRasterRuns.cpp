#include "platform/render/SoftRasterRuns.h"

#include <algorithm>
#include <atomic>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define NF_SOFT_AVX2 1
#endif

namespace nf::softraster {

namespace {

using u32 = std::uint32_t;
using i64 = std::int64_t;

inline u32 SampleOne(i64 u, i64 v, const Texture& t) {
    const i64 uc = std::clamp<i64>(u, 0, t.maxU), vc = std::clamp<i64>(v, 0, t.maxV);
    const u32* p = t.texels + static_cast<std::size_t>(vc >> 16) * t.stride + (uc >> 16);
    const u32 fx = static_cast<u32>(uc >> 8) & 255, fy = static_cast<u32>(vc >> 8) & 255;
    return Lerp(Lerp(p[0], p[1], fx), Lerp(p[t.stride], p[t.stride + 1], fx), fy);
}

void SampleOverPlain(u32* dst, int n, i64 u, i64 du, i64 v, i64 dv, const Texture& t, Tint tint) {
    for (int k = 0; k < n; ++k, u += du, v += dv) {
        const u32 s = SampleOne(u, v, t);
        if ((s >> 24) == 0) continue; // nothing painted here
        dst[k] = Over(dst[k], Apply(tint, s));
    }
}

void TexelsOverPlain(u32* dst, const u32* src, int n, Tint tint) {
    for (int k = 0; k < n; ++k)
        if (src[k] >> 24) dst[k] = Over(dst[k], Apply(tint, src[k]));
}

#if NF_SOFT_AVX2
// Positions in 32-bit lanes, eight pixels at a time.
bool Fits(i64 x) { return x > -(i64(1) << 30) && x < (i64(1) << 30); }

// (p * (256 - w) + q * w + 128) >> 8 per 16-bit channel.
[[gnu::target("avx2")]] inline __m256i Mix16(__m256i p, __m256i q, __m256i w) {
    const __m256i k256 = _mm256_set1_epi16(256), half = _mm256_set1_epi16(128);
    const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(p, _mm256_sub_epi16(k256, w)), _mm256_mullo_epi16(q, w));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, half), 8);
}

// A pixel's weight in both halves of its lane, then in its four channels
// (the order _mm256_unpacklo/hi_epi8 puts pixels in).
[[gnu::target("avx2")]] inline void Spread(__m256i w, __m256i& lo, __m256i& hi) {
    w = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    lo = _mm256_unpacklo_epi32(w, w);
    hi = _mm256_unpackhi_epi32(w, w);
}

// Four pixels' texels (a b over c d) filtered, tinted and blended over `target`, 16 bits a channel.
[[gnu::target("avx2")]] inline __m256i FilterOver(__m256i a, __m256i b, __m256i c, __m256i d, __m256i fx, __m256i fy,
                                                  __m256i tints, __m256i target) {
    __m256i s = Mix16(Mix16(a, b, fx), Mix16(c, d, fx), fy);
    s = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, tints), _mm256_set1_epi16(128)), 8);
    __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    alpha = _mm256_add_epi16(alpha, _mm256_srli_epi16(alpha, 7));
    return Mix16(target, s, alpha);
}

// Eight pixels from their texels (a b over c d) and weights, tinted and
// blended over dst[0..7]; lanes past the run's end (`mask` off) are left alone.
[[gnu::target("avx2")]] inline void FilterEightOver(u32* dst, bool whole, __m256i mask, __m256i a, __m256i b,
                                                   __m256i c, __m256i d, __m256i fxLo, __m256i fxHi, __m256i fyLo,
                                                   __m256i fyHi, __m256i tints) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i target = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst))
                                 : _mm256_maskload_epi32(reinterpret_cast<const int*>(dst), mask);
    const __m256i lo = FilterOver(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero),
                                  _mm256_unpacklo_epi8(c, zero), _mm256_unpacklo_epi8(d, zero), fxLo, fyLo, tints,
                                  _mm256_unpacklo_epi8(target, zero));
    const __m256i hi = FilterOver(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero),
                                  _mm256_unpackhi_epi8(c, zero), _mm256_unpackhi_epi8(d, zero), fxHi, fyHi, tints,
                                  _mm256_unpackhi_epi8(target, zero));
    const __m256i out = _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    if (whole) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), out);
    else _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), mask, out);
}

// The tint's multipliers in each pixel's four 16-bit channels, in memory
// order: blue, green, red, alpha.
[[gnu::target("avx2")]] inline __m256i TintLanes(Tint tint) {
    return _mm256_set1_epi64x(static_cast<long long>((i64(tint.a) << 48) | (i64(tint.r) << 32) | (i64(tint.g) << 16) |
                                                     i64(tint.b)));
}

[[gnu::target("avx2")]] inline __m256i LoadTexels(const int* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Eight texels at `p + at` for lane offsets `at` in 0..7, or in 0..15 (`Wide`).
template <bool Wide>
[[gnu::target("avx2")]] inline __m256i PickTexels(const int* p, __m256i at) {
    const __m256i near = _mm256_permutevar8x32_epi32(LoadTexels(p), at);
    if (!Wide) return near;
    const __m256i far = _mm256_permutevar8x32_epi32(LoadTexels(p + 8), at);
    return _mm256_blendv_epi8(near, far, _mm256_cmpgt_epi32(at, _mm256_set1_epi32(7)));
}

// Along a row of an upright quad, v is fixed; drawn at its texture's size or
// larger, eight pixels read at most nine neighbouring texels of each of two
// rows, and down to half its size at most seventeen (`Wide`): plain loads
// and permutes in place of the four gathers (nearly all of a frame's pixels
// come this way). The texture is padded past its last row for the loads' far
// end.
template <bool Wide>
[[gnu::target("avx2")]] void SampleRowOverAvx2(u32* dst, int n, i64 u, i64 du, i64 v, const Texture& t, Tint tint) {
    const i64 vc = std::clamp<i64>(v, 0, t.maxV);
    const int* row0 = reinterpret_cast<const int*>(t.texels) + static_cast<std::size_t>(vc >> 16) * t.stride;
    const int* row1 = row0 + t.stride;
    const __m256i fy = _mm256_set1_epi16(static_cast<short>((vc >> 8) & 255));
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u)),
                                  _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(du))));
    const __m256i du8 = _mm256_set1_epi32(static_cast<int>(du * 8));
    const __m256i zero = _mm256_setzero_si256(), m255 = _mm256_set1_epi32(255);
    const __m256i maxU = _mm256_set1_epi32(static_cast<int>(t.maxU));
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i tints = TintLanes(tint);
    for (int k = 0; k < n; k += 8) {
        const bool whole = n - k >= 8;
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - k), lanes);
        const __m256i uc = _mm256_min_epi32(_mm256_max_epi32(uu, zero), maxU);
        uu = _mm256_add_epi32(uu, du8);
        // Lane 0 is the leftmost texel; the others are at most 7 (or 15) to its right.
        const int base = _mm256_cvtsi256_si32(uc) >> 16;
        const __m256i at = _mm256_sub_epi32(_mm256_srli_epi32(uc, 16), _mm256_set1_epi32(base));
        const __m256i a = PickTexels<Wide>(row0 + base, at), b = PickTexels<Wide>(row0 + base + 1, at);
        const __m256i c = PickTexels<Wide>(row1 + base, at), d = PickTexels<Wide>(row1 + base + 1, at);
        if (_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d)), opaque)) continue;
        __m256i fxLo, fxHi;
        Spread(_mm256_and_si256(_mm256_srli_epi32(uc, 8), m255), fxLo, fxHi);
        FilterEightOver(dst + k, whole, mask, a, b, c, d, fxLo, fxHi, fy, fy, tints);
    }
}

[[gnu::target("avx2")]] void SampleOverAvx2(u32* dst, int n, i64 u, i64 du, i64 v, i64 dv, const Texture& t,
                                             Tint tint) {
    if (dv == 0 && du >= 0 && du <= 2 * 65536 && Fits(u) && Fits(u + du * (n + 8)))
        return du <= 65536 ? SampleRowOverAvx2<false>(dst, n, u, du, v, t, tint)
                           : SampleRowOverAvx2<true>(dst, n, u, du, v, t, tint);
    if (Fits(u) && Fits(v) && Fits(u + du * n) && Fits(v + dv * n) && Fits(du * 8) && Fits(dv * 8)) {
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u)),
                                      _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(du))));
        __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v)),
                                      _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(dv))));
        const __m256i du8 = _mm256_set1_epi32(static_cast<int>(du * 8)), dv8 = _mm256_set1_epi32(static_cast<int>(dv * 8));
        const __m256i zero = _mm256_setzero_si256(), m255 = _mm256_set1_epi32(255);
        const __m256i maxU = _mm256_set1_epi32(static_cast<int>(t.maxU)), maxV = _mm256_set1_epi32(static_cast<int>(t.maxV));
        const __m256i stride = _mm256_set1_epi32(t.stride);
        const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        const __m256i tints = TintLanes(tint);
        const int* row0 = reinterpret_cast<const int*>(t.texels);
        const int* row1 = row0 + t.stride;
        // The last few pixels of a run go through the same lanes, masked.
        for (int k = 0; k < n; k += 8) {
            const bool whole = n - k >= 8;
            const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - k), lanes);
            const __m256i uc = _mm256_min_epi32(_mm256_max_epi32(uu, zero), maxU);
            const __m256i vc = _mm256_min_epi32(_mm256_max_epi32(vv, zero), maxV);
            uu = _mm256_add_epi32(uu, du8);
            vv = _mm256_add_epi32(vv, dv8);
            const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(vc, 16), stride),
                                                _mm256_srli_epi32(uc, 16));
            const __m256i a = _mm256_i32gather_epi32(row0, at, 4), b = _mm256_i32gather_epi32(row0 + 1, at, 4);
            const __m256i c = _mm256_i32gather_epi32(row1, at, 4), d = _mm256_i32gather_epi32(row1 + 1, at, 4);
            if (_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d)), opaque)) continue;
            __m256i fxLo, fxHi, fyLo, fyHi;
            Spread(_mm256_and_si256(_mm256_srli_epi32(uc, 8), m255), fxLo, fxHi);
            Spread(_mm256_and_si256(_mm256_srli_epi32(vc, 8), m255), fyLo, fyHi);
            FilterEightOver(dst + k, whole, mask, a, b, c, d, fxLo, fxHi, fyLo, fyHi, tints);
        }
        return;
    }
    SampleOverPlain(dst, n, u, du, v, dv, t, tint);
}

[[gnu::target("avx2")]] void TexelsOverAvx2(u32* __restrict dst, const u32* __restrict src, int n, Tint tint) {
    int k = 0;
    for (; k + 8 <= n; k += 8)
        for (int i = 0; i < 8; ++i) dst[k + i] = Over(dst[k + i], Apply(tint, src[k + i]));
    TexelsOverPlain(dst + k, src + k, n - k, tint);
}

const bool kAvx2 = __builtin_cpu_supports("avx2");
#endif

std::atomic<bool> vectors{true};

} // namespace

bool VectorUnitAvailable() {
#if NF_SOFT_AVX2
    return kAvx2;
#else
    return false;
#endif
}

void UseVectorUnit(bool on) { vectors = on; }

void SampleOver(u32* dst, int n, i64 u, i64 du, i64 v, i64 dv, const Texture& texture, Tint tint) {
#if NF_SOFT_AVX2
    if (kAvx2 && vectors.load(std::memory_order_relaxed)) return SampleOverAvx2(dst, n, u, du, v, dv, texture, tint);
#endif
    SampleOverPlain(dst, n, u, du, v, dv, texture, tint);
}

void TexelsOver(u32* dst, const u32* src, int n, Tint tint) {
#if NF_SOFT_AVX2
    if (kAvx2 && vectors.load(std::memory_order_relaxed)) return TexelsOverAvx2(dst, src, n, tint);
#endif
    TexelsOverPlain(dst, src, n, tint);
}

} // namespace nf::softraster
