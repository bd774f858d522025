// The balance command on one world with two seeds: it writes balance.csv,
// balance.md and the two charts, and the figures agree with the analytics the
// same runs wrote (stage started, completed or failed, with the game time).
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "platform/render/Png.h"

namespace nf {
namespace {

// Runs the command through the shell with stderr folded into stdout and appends all it prints to
// output, which must not be null. Reading goes on to the end of the stream before pclose waits for
// the exit. Returns the exit code, or -1 if the pipe could not be opened or the command did not
// exit normally, as when a signal ended it.
int RunCommand(const std::string& command, std::string* output) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) output->append(buf.data(), n);
    const int raw = pclose(p);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Empty cells in the middle are kept but one after a final separator is not: "a,,b" gives three
// cells, "a,b," gives two. Quoted separators get no special treatment.
std::vector<std::string> Split(const std::string& line, char sep) {
    std::vector<std::string> out;
    std::stringstream s(line);
    for (std::string cell; std::getline(s, cell, sep);) out.push_back(cell);
    return out;
}

// What the analytics of one seed say about one stage.
struct Told {
    int starts = 0;
    bool completed = false;
    // Both are overwritten by later events, so after the whole file is read they describe the last
    // try.
    double lastStart = 0, end = 0;
};

TEST(BalanceReport, OneWorldTwoSeedsWritesTheOutputsAndAgreesWithTheAnalytics) {
    test::TempDir dir;
    std::string output;
    const int status = RunCommand(std::string("'") + NF_BINARY + "' balance --worlds 1-1 --seeds 2 --out '" +
                               (dir / "out").string() + "'",
                           &output);
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("balance: 2 of 2 seeds played"), std::string::npos) << output;

    std::map<std::pair<int, std::string>, Told> told;
    for (int seed : {1, 2}) {
        std::ifstream in(dir / "out" / "runs" / ("seed-" + std::to_string(seed) + "-analytics.jsonl"));
        ASSERT_TRUE(in) << "seed " << seed << " kept no analytics";
        for (std::string line; std::getline(in, line);) {
            const auto e = nlohmann::json::parse(line);
            Told& t = told[{seed, e.at("name").get<std::string>()}];
            const std::string what = e.at("status");
            const double time = e.at("time");
            if (what == "Start") {
                ++t.starts;
                t.lastStart = time;
            } else {
                // Anything but Start ends a try, and the last ending wins. Start at 10, Fail at
                // 30, Start at 32 and Complete at 50 leave two starts, completed true and a stage
                // time of 50 - 32 = 18.
                t.completed = what == "Complete";
                t.end = time;
            }
        }
    }

    std::ifstream csv(dir / "out" / "balance.csv");
    std::string line;
    ASSERT_TRUE(std::getline(csv, line));
    // The rows below are read by position, so a stage time moved to another column is caught here.
    EXPECT_EQ(Split(line, ',')[5], "stage_time_s");
    std::map<std::string, std::vector<double>> stageTimes;
    int rows = 0;
    while (std::getline(csv, line)) {
        const auto c = Split(line, ',');
        ASSERT_EQ(c.size(), 11u) << line;
        const int seed = std::stoi(c[0]);
        const std::string stage = c[1] + "." + c[2];
        // A stage the analytics never named gets a zeroed entry here, so its row fails on the
        // number of tries instead of throwing.
        const Told& t = told[{seed, stage}];
        SCOPED_TRACE("seed " + c[0] + ", stage " + stage);
        EXPECT_EQ(std::stoi(c[4]), t.starts) << "tries";
        EXPECT_EQ(c[3] == "1", t.completed) << "won";
        EXPECT_NEAR(std::stod(c[5]), t.end - t.lastStart, 0.02) << "stage time";
        const double boss = std::stod(c[6]);
        EXPECT_TRUE(boss > 0 && boss < std::stod(c[5])) << "boss time " << boss;
        // Only won stages count towards the summary. The check for two times below therefore fails
        // for a stage that just one seed won, and passes over one that neither won.
        if (c[3] == "1") stageTimes[stage].push_back(std::stod(c[5]));
        ++rows;
    }
    EXPECT_EQ(rows, 10) << "five stages of world 1 for each of two seeds";

    // The summary's medians and ranges are those of the same stage times.
    std::ifstream mdIn(dir / "out" / "balance.md");
    const std::string md((std::istreambuf_iterator<char>(mdIn)), std::istreambuf_iterator<char>());
    for (auto& [stage, times] : stageTimes) {
        ASSERT_EQ(times.size(), 2u) << stage;
        char cell[64];
        // With two values the median is their mean: 20 and 31 give "25.5 (20.0-31.0)".
        std::snprintf(cell, sizeof cell, "%.1f (%.1f-%.1f)", (times[0] + times[1]) / 2, std::min(times[0], times[1]),
                      std::max(times[0], times[1]));
        // The bars and spaces make the search match a whole table cell, not a number inside
        // another figure.
        const std::size_t row = md.find("| " + stage + " |");
        ASSERT_NE(row, std::string::npos) << stage << "\n" << md;
        const std::string rowText = md.substr(row, md.find('\n', row) - row);
        EXPECT_NE(rowText.find(cell), std::string::npos) << stage << ": " << rowText << " lacks " << cell;
    }

    // Two charts, drawn: many colours, not a blank page.
    for (const char* chart : {"balance_times.png", "balance_bank.png"}) {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        std::string error;
        ASSERT_TRUE(ReadPng((dir / "out" / chart).string(), rgba, w, h, &error)) << chart << ": " << error;
        EXPECT_GE(w, 800);
        EXPECT_GE(h, 400);
        std::size_t coloured = 0;
        // Four bytes a pixel, alpha ignored. Greys have nearly equal channels and do not count,
        // while (200, 120, 60) does, as red and green differ by 80.
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (std::abs(int(rgba[i]) - int(rgba[i + 1])) > 40 || std::abs(int(rgba[i + 1]) - int(rgba[i + 2])) > 40)
                ++coloured;
        // Size / 4 is the number of pixels, and a fiftieth of it is 2%: a chart of 800 by 400
        // needs more than 6400 coloured pixels.
        EXPECT_GT(coloured, rgba.size() / 4 / 50) << chart << ": the bars are missing";
    }
}

} // namespace
} // namespace nf
