/*
 * Renders a grouped bar chart into an in-memory surface and saves it as a PNG, with no window
 * involved. Drawing goes in one pass: open the fonts, create the surface and its software
 * renderer, fit the value axis to the data, then paint grid, bars, whiskers and legend over each
 * other. One function maps values to pixel rows, so the grid, bars and whiskers agree. The
 * finished pixels are copied out row by row for the PNG writer.
 */
#include "app/BalanceCharts.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "game/core/GameContent.h"
#include "platform/render/Png.h"

namespace nf {

namespace {

constexpr int kWidth = 1400, kHeight = 700;
// Margins around the plot area, which leaves 1260 by 530 pixels for the bars. The title, legend
// and labels are placed inside the margins.
constexpr int kLeft = 110, kRight = 30, kTop = 80, kBottom = 90;

// Closes whichever fonts were opened on every return path, including the one where just one of the
// two loaded.
struct Fonts {
    TTF_Font* normal = nullptr;
    TTF_Font* title = nullptr;
    ~Fonts() {
        if (normal) TTF_CloseFont(normal);
        if (title) TTF_CloseFont(title);
    }
};

// Text with its left (align 0), centre (1) or right (2) edge at x.
void Text(SDL_Renderer* r, TTF_Font* font, const std::string& s, int x, int y, int align, SDL_Color c = {40, 40, 48, 255}) {
    if (s.empty()) return;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, s.c_str(), c);
    if (!surface) return;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, surface);
    // Shifts the left edge by the text's width: with x 100 and width 40, centring starts at 80 and
    // right alignment at 60.
    SDL_Rect dst{x - (align == 1 ? surface->w / 2 : align == 2 ? surface->w : 0), y, surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!t) return;
    SDL_RenderCopy(r, t, nullptr, &dst);
    SDL_DestroyTexture(t);
}

// Short axis labels: whole values drop the decimal, so 2000 gives "2K" and 2500 gives "2.5K".
std::string Amount(double v) {
    const char* units[] = {"", "K", "M", "B", "T", "Qa", "Qi"};
    int u = 0;
    while (std::fabs(v) >= 1000 && u < 6) {
        v /= 1000;
        ++u;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, v == std::floor(v) ? "%.0f%s" : "%.1f%s", v, units[u]);
    return buf;
}

} // namespace

bool DrawBarChart(const BarChart& chart, const std::string& pngPath, std::string* error) {
    // The library stays started after the first chart, so a second call skips this step.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (error) *error = std::string("cannot start the font library: ") + TTF_GetError();
        return false;
    }
    const std::string fontPath = (GameContent::DefaultAssetsDir() / "fonts/DejaVuSans-Bold.ttf").string();
    Fonts fonts;
    fonts.normal = TTF_OpenFont(fontPath.c_str(), 14);
    fonts.title = TTF_OpenFont(fontPath.c_str(), 22);
    if (!fonts.normal || !fonts.title) {
        if (error) *error = "cannot load the font " + fontPath + ": " + TTF_GetError();
        return false;
    }
    // RGBA32 means the bytes lie in memory as red, green, blue, alpha on any byte order, which
    // lets the rows be copied out below without conversion.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface);
    if (!surface) {
        if (error) *error = std::string("cannot make the chart's surface: ") + SDL_GetError();
        return false;
    }
    // Declared after the surface so that it is destroyed first; it draws into that surface.
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(SDL_CreateSoftwareRenderer(surface.get()),
                                                                           &SDL_DestroyRenderer);
    if (!renderer) {
        if (error) *error = std::string("cannot draw the chart: ") + SDL_GetError();
        return false;
    }
    SDL_Renderer* r = renderer.get();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
    SDL_RenderClear(r);

    // The value axis: from 0 (or the smallest power of ten below the data) to a round top.
    double top = 0, bottom = chart.logScale ? 1e300 : 0;
    for (const auto& s : chart.series)
        for (std::size_t i = 0; i < s.high.size(); ++i) {
            top = std::max(top, std::max(s.high[i], s.median[i]));
            if (chart.logScale && s.low[i] > 0) bottom = std::min(bottom, s.low[i]);
        }
    // Widens the range to whole powers of ten: lows from 35 and highs to 4200 give an axis from 10
    // to 10000. Without a positive low, bottom is still 1e300 and falls back to 1. The top is at
    // least ten times the bottom, so yOf does not divide by log10(1) = 0.
    if (chart.logScale) {
        if (bottom > top) bottom = 1;
        bottom = std::pow(10.0, std::floor(std::log10(std::max(bottom, 1.0))));
        top = std::pow(10.0, std::ceil(std::log10(std::max(top, bottom * 10))));
    } else {
        // Rounds up to one leading digit: 620 has step 100 and gives a top of 700. With no data
        // the top is 1, which keeps yOf from dividing by zero.
        const double step = top > 0 ? std::pow(10.0, std::floor(std::log10(top))) : 1;
        top = top > 0 ? std::ceil(top / step) * step : 1;
    }
    const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    // Turns a value into a pixel row, counted downwards from the top of the image. On a log axis
    // from 10 to 10000, 100 is a third of the way up: 177 of 530 pixels, so row 433. Values at or
    // below the bottom, zero included, sit on the baseline.
    auto yOf = [&](double v) {
        double f = chart.logScale ? (v <= bottom ? 0 : std::log10(v / bottom) / std::log10(top / bottom)) : v / top;
        f = std::clamp(f, 0.0, 1.0);
        return kTop + plotH - static_cast<int>(std::lround(f * plotH));
    };

    // Grid and value labels.
    std::vector<double> ticks;
    // The factor 1.0001 keeps the top label when repeated multiplication lands slightly above it.
    // A linear axis gets six labels, from 0 to the top in fifths.
    if (chart.logScale)
        for (double v = bottom; v <= top * 1.0001; v *= 10) ticks.push_back(v);
    else
        for (int i = 0; i <= 5; ++i) ticks.push_back(top * i / 5);
    for (double v : ticks) {
        const int y = yOf(v);
        SDL_SetRenderDrawColor(r, 225, 225, 232, 255);
        SDL_RenderDrawLine(r, kLeft, y, kLeft + plotW, y);
        Text(r, fonts.normal, Amount(v), kLeft - 8, y - 9, 2);
    }
    SDL_SetRenderDrawColor(r, 60, 60, 70, 255);
    SDL_RenderDrawLine(r, kLeft, kTop, kLeft, kTop + plotH);
    SDL_RenderDrawLine(r, kLeft, kTop + plotH, kLeft + plotW, kTop + plotH);
    Text(r, fonts.title, chart.title, kWidth / 2, 18, 1);
    Text(r, fonts.normal, chart.yLabel, 12, kTop - 30, 0);

    // Bars, a group per category, with the range as a whisker.
    const int groups = std::max<int>(1, static_cast<int>(chart.categories.size()));
    const int groupW = plotW / groups;
    const int nSeries = std::max<int>(1, static_cast<int>(chart.series.size()));
    // Bars fill about three quarters of a group: 30 stages with two series give groups of 42
    // pixels and a bar pitch of 15. Each bar is drawn 2 pixels narrower to leave a gap.
    const int barW = std::max(2, (groupW * 3 / 4) / nSeries);
    for (int g = 0; g < static_cast<int>(chart.categories.size()); ++g) {
        const int x0 = kLeft + g * groupW + (groupW - barW * nSeries) / 2;
        for (int s = 0; s < nSeries; ++s) {
            const ChartSeries& series = chart.series[static_cast<std::size_t>(s)];
            // A series with fewer medians than there are categories leaves its slot empty. The low
            // and high lists are read at the same index, so they must be as long as median.
            if (static_cast<std::size_t>(g) >= series.median.size()) continue;
            const int x = x0 + s * barW;
            const int y = yOf(series.median[static_cast<std::size_t>(g)]);
            SDL_Rect bar{x, y, barW - 2, kTop + plotH - y};
            SDL_SetRenderDrawColor(r, series.r, series.g, series.b, 255);
            SDL_RenderFillRect(r, &bar);
            const int lo = yOf(series.low[static_cast<std::size_t>(g)]), hi = yOf(series.high[static_cast<std::size_t>(g)]);
            const int cx = x + (barW - 2) / 2;
            SDL_SetRenderDrawColor(r, 30, 30, 36, 255);
            SDL_RenderDrawLine(r, cx, lo, cx, hi);
            SDL_RenderDrawLine(r, cx - 3, lo, cx + 3, lo);
            SDL_RenderDrawLine(r, cx - 3, hi, cx + 3, hi);
        }
        Text(r, fonts.normal, chart.categories[static_cast<std::size_t>(g)], kLeft + g * groupW + groupW / 2,
             kTop + plotH + 8, 1);
    }
    Text(r, fonts.normal, "stage (world.stage); bars: median over the seeds, whiskers: the range", kWidth / 2,
         kHeight - 50, 1);

    // Legend.
    int lx = kLeft + 220;
    // Entries advance by an estimated 9 pixels per character, not the measured text width: "stage
    // time" takes 40 + 90 = 130.
    for (const auto& s : chart.series) {
        SDL_Rect swatch{lx, kTop - 28, 16, 16};
        SDL_SetRenderDrawColor(r, s.r, s.g, s.b, 255);
        SDL_RenderFillRect(r, &swatch);
        Text(r, fonts.normal, s.name, lx + 22, kTop - 28, 0);
        lx += 40 + 9 * static_cast<int>(s.name.size());
    }
    // SDL may hold drawing commands back in a batch; presenting carries them out, so it must come
    // before the pixels are read.
    SDL_RenderPresent(r);

    // Rows of the surface as RGBA bytes, without the pitch's padding.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    SDL_LockSurface(surface.get());
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    kWidth * 4, rgba.data() + static_cast<std::size_t>(y) * kWidth * 4);
    SDL_UnlockSurface(surface.get());
    return WritePng(pngPath, kWidth, kHeight, rgba.data(), error);
}

} // namespace nf
