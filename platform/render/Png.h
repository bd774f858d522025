// PNG files of RGBA images (screenshots).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nf {

// Rows top to bottom, 4 bytes a pixel. False with a message when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba, std::string* error);
// Reads a PNG as RGBA; false with a message when the file is missing or not a PNG.
bool ReadPng(const std::string& path, std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error);

} // namespace nf
