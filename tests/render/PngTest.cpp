// Screenshots: a picture big enough to be compressed in pieces on several
// threads comes back pixel for pixel, and its compressed stream is one valid
// zlib stream (zlib's own inflate checks it, checksum included), as any
// viewer expects.
#include "platform/render/Png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nf {
namespace {

// The concatenated IDAT data of a PNG file.
std::vector<unsigned char> ImageData(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<unsigned char> idat;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = (std::size_t(file[at]) << 24) | (std::size_t(file[at + 1]) << 16) |
                                   (std::size_t(file[at + 2]) << 8) | file[at + 3];
        if (std::string(file.begin() + at + 4, file.begin() + at + 8) == "IDAT")
            idat.insert(idat.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
        at += 12 + length;
    }
    return idat;
}

TEST(Png, ABigPictureComesBackWholeFromOneValidStream) {
    for (const auto& [w, h] : {std::pair{700, 520}, {3, 2}}) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                // Flat panels, gradients and noise, as a screen has.
                const bool panel = (x / 90 + y / 70) % 3 == 0;
                p[0] = panel ? 40 : static_cast<std::uint8_t>(x);
                p[1] = panel ? 60 : static_cast<std::uint8_t>(y * 3);
                p[2] = static_cast<std::uint8_t>((x * 7919 + y * 104729) >> 3);
                p[3] = 255;
            }
        const std::filesystem::path path = std::filesystem::temp_directory_path() / "nf-png-test.png";
        std::string error;
        ASSERT_TRUE(WritePng(path.string(), w, h, rgba.data(), &error)) << error;

        std::vector<std::uint8_t> back;
        int bw = 0, bh = 0;
        ASSERT_TRUE(ReadPng(path.string(), back, bw, bh, &error)) << error;
        EXPECT_EQ(bw, w);
        EXPECT_EQ(bh, h);
        EXPECT_TRUE(back == rgba) << w << " x " << h;

        const std::vector<unsigned char> stream = ImageData(path.string());
        std::vector<unsigned char> raw(static_cast<std::size_t>(h) * (w * 4 + 1) + 1);
        uLongf rawSize = static_cast<uLongf>(raw.size());
        EXPECT_EQ(uncompress(raw.data(), &rawSize, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
        EXPECT_EQ(rawSize, static_cast<uLongf>(h) * (w * 4 + 1)) << "a filter byte and the pixels of each row";
        std::filesystem::remove(path);
    }
}

} // namespace
} // namespace nf
