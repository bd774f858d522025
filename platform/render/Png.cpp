#include "platform/render/Png.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {
// One piece of a deflate stream cut into pieces made side by side: a raw
// stream of its own (no header), ended on a byte boundary by a sync flush, or
// finished when it is the last; the pieces one after another decode as one.
bool DeflatePiece(const unsigned char* data, std::size_t length, bool last, std::vector<unsigned char>& out) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out.resize(deflateBound(&z, static_cast<uLong>(length)) + 16);
    z.next_in = const_cast<unsigned char*>(data);
    z.avail_in = static_cast<uInt>(length);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool ok = last ? status == Z_STREAM_END : status == Z_OK && z.avail_in == 0;
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return ok;
}

// stb's own deflate takes a tenth of a second on a window-sized screenshot;
// zlib at its fastest level takes a few milliseconds for a file a little
// larger, and the pieces of it made on four threads a quarter of that (the
// screenshot of a launch's first frame is on the path to that frame).
unsigned char* Deflate(unsigned char* data, int length, int* outLength, int /*quality*/) {
    const std::size_t total = static_cast<std::size_t>(std::max(0, length));
    constexpr std::size_t kMinPiece = 256 * 1024;
    const std::size_t pieces = std::clamp<std::size_t>(total / kMinPiece, 1, 4);
    std::vector<std::vector<unsigned char>> parts(pieces);
    std::vector<char> ok(pieces, 0);
    auto make = [&](std::size_t k) {
        const std::size_t from = total * k / pieces, to = total * (k + 1) / pieces;
        ok[k] = DeflatePiece(data + from, to - from, k + 1 == pieces, parts[k]);
    };
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < pieces; ++k) helpers.emplace_back(make, k);
    make(0);
    for (std::thread& t : helpers) t.join();
    if (std::find(ok.begin(), ok.end(), 0) != ok.end()) return nullptr;

    std::size_t size = 2 + 4;
    for (const auto& p : parts) size += p.size();
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out) return nullptr;
    unsigned char* at = out;
    *at++ = 0x78; // deflate, 32 KiB window
    *at++ = 0x01; // fastest; the header's check bits
    for (const auto& p : parts) at = std::copy(p.begin(), p.end(), at);
    const uLong sum = adler32(adler32(0, nullptr, 0), data, static_cast<uInt>(total));
    for (int shift = 24; shift >= 0; shift -= 8) *at++ = static_cast<unsigned char>(sum >> shift);
    *outLength = static_cast<int>(size);
    return out;
}
} // namespace

// The stb implementations are compiled here, private to this file.
#define STBIW_ZLIB_COMPRESS Deflate
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <cstring>

namespace nf {

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba, std::string* error) {
    if (width <= 0 || height <= 0 || !rgba) {
        if (error) *error = "cannot write \"" + path + "\": empty image";
        return false;
    }
    // Each row as the difference from the row above: a screen of flat panels
    // and repeated sprites compresses well that way, without trying every filter.
    stbi_write_force_png_filter = 2;
    if (stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) == 0) {
        if (error) *error = "cannot write \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        if (error) *error = "cannot read \"" + path + "\": " + stbi_failure_reason();
        return false;
    }
    rgba.assign(data, data + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(data);
    return true;
}

} // namespace nf
