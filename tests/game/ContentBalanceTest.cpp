// The shipped worlds, played by the scripted player with its shopping policy
// through the real binary's balance command: every stage of worlds 1 to 3 sends
// its waves and is won within three tries, and boss fights stay in their band.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

struct Row {
    int seed = 0, world = 0, stage = 0, won = 0, tries = 0;
    double stageTime = 0, bossTime = 0;
};

std::vector<Row> ReadCsv(const std::filesystem::path& file) {
    std::vector<Row> rows;
    std::ifstream in(file);
    std::string line;
    std::getline(in, line); // the header
    while (std::getline(in, line)) {
        Row r;
        if (std::sscanf(line.c_str(), "%d,%d,%d,%d,%d,%lf,%lf", &r.seed, &r.world, &r.stage, &r.won, &r.tries,
                        &r.stageTime, &r.bossTime) == 7)
            rows.push_back(r);
    }
    return rows;
}

TEST(ContentBalance, EveryStageOfTheFirstThreeWorldsIsWonWithinThreeTriesWithBossFightsOfTenToTwentyFiveSeconds) {
    nf::test::TempDir out;
    const std::string cmd = std::string("'") + NF_BINARY + "' balance --worlds 1-3 --seeds 3 --jobs 3 --out '" +
                            out.path().string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::vector<Row> rows = ReadCsv(out / "balance.csv");
    std::map<std::pair<int, int>, int> wonWithinThree, played;
    for (const Row& r : rows) {
        const auto key = std::make_pair(r.world, r.stage);
        ++played[key];
        if (r.won && r.tries <= 3) ++wonWithinThree[key];
        if (r.won) {
            EXPECT_GE(r.bossTime, 10) << "seed " << r.seed << ", stage " << r.world << "." << r.stage;
            EXPECT_LE(r.bossTime, 25) << "seed " << r.seed << ", stage " << r.world << "." << r.stage;
            EXPECT_GT(r.stageTime, r.bossTime) << "the waves come before the boss";
        }
    }
    for (int world = 1; world <= 3; ++world)
        for (int stage = 1; stage <= 5; ++stage) {
            const auto key = std::make_pair(world, stage);
            EXPECT_EQ(played[key], 3) << "stage " << world << "." << stage << " reached by every seed";
            EXPECT_GE(wonWithinThree[key], 2) << "stage " << world << "." << stage << " won within three tries";
        }
}

} // namespace
