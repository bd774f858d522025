// Bar charts of the balance report, drawn with SDL's software renderer and
// SDL_ttf on a plain surface and written as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nf {

struct ChartSeries {
    std::string name;
    std::uint8_t r = 0, g = 0, b = 0;
    // One value per category; the range is drawn as a whisker over the bar.
    std::vector<double> median, low, high;
};

struct BarChart {
    std::string title;
    std::string yLabel;
    std::vector<std::string> categories; // "1.1", "1.2", ...
    std::vector<ChartSeries> series;
    bool logScale = false;               // for amounts that span many powers of ten
};

// False with the reason when the font cannot be loaded or the file cannot be written.
bool DrawBarChart(const BarChart& chart, const std::string& pngPath, std::string* error);

} // namespace nf
