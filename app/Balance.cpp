/*
 * Measures how each stage plays by running whole campaigns with the scripted player, then
 * condenses the figures into a CSV, a Markdown table and two charts. The same command has two
 * roles: without --child-seed it is a parent that starts copies of its own executable, up to the
 * job limit at once; with it, the process plays one campaign itself. The child builds its rows
 * from game events and writes them to a per-seed file under runs, which is how the figures reach
 * the parent. Once the children have ended, the parent reads those files in seed order and gives
 * the same list of rows to the summary and the charts.
 */
#include "app/Balance.h"
#include "app/BalanceCharts.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/Stage.h"
#include "game/economy/Money.h"
#include "game/economy/MoneySaveFile.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that a child runs
// with the parent's environment.
extern char** environ;

namespace nf {

namespace fs = std::filesystem;

namespace {

struct BalanceOptions {
    int firstWorld = 1, lastWorld = 3;
    int seeds = 10;
    int jobs = 0; // 0: every core
    fs::path out = "balance";
    long childSeed = -1; // >= 0: this process plays one seed
};

// Counts the first try too: the tenth defeat on one stage ends the campaign, and later stages then
// get no row from that seed.
constexpr int kMaxTries = 10;                // a stage lost this often stops the seed: it is a wall
constexpr double kMaxGameSeconds = 6 * 3600; // one seed never plays longer than this

// One stage as one seed played it; the figures of the try that ended it.
struct StageRow {
    // One row covers all tries at a stage: tries and upgradesBought add up over them, while the
    // other figures are overwritten by the latest try.
    long seed = 0;
    int world = 0, stage = 0;
    bool won = false;
    int tries = 0;
    double stageTime = 0, bossTime = 0;
    std::uint64_t coinsEarned = 0, bankAfterShopping = 0, bankAtEnd = 0;
    int upgradesBought = 0;
};

// The column order here must match the format strings in CsvLine and ReadRows. A new column has to
// be added in all three, and to the field count ReadRows tests.
const char* kCsvHeader =
    "seed,world,stage,won,tries,stage_time_s,boss_time_s,coins_earned,bank_after_shopping,bank_at_end,"
    "upgrades_bought";

// Serves both the per-seed files and the final balance.csv. Times are rounded to two decimals on
// the way, so the parent's medians work on rounded values.
std::string CsvLine(const StageRow& r) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%ld,%d,%d,%d,%d,%.2f,%.2f,%llu,%llu,%llu,%d", r.seed, r.world, r.stage,
                  r.won ? 1 : 0, r.tries, r.stageTime, r.bossTime, (unsigned long long)r.coinsEarned,
                  (unsigned long long)r.bankAfterShopping, (unsigned long long)r.bankAtEnd, r.upgradesBought);
    return buf;
}

// Succeeds when the whole string is one number in range: "12" passes, while "", "12x" and "+5"
// fail because from_chars takes no plus sign and the end pointer must reach the end of the text.
// Negative numbers parse, so callers check the range themselves.
bool ParseInt(const std::string& s, long& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

const char* kUsage =
    "usage: numberfall balance [--worlds A-B] [--seeds N] [--jobs J] [--out DIR]\n"
    "  --worlds A-B   the worlds to play (default 1-3)\n"
    "  --seeds N      seeds 1 to N, one campaign each (default 10)\n"
    "  --jobs J       processes at once (default: every core)\n"
    "  --out DIR      where balance.csv and balance.md go (default ./balance)\n";

bool ParseBalance(int argc, const char* const* argv, BalanceOptions& o, std::string& error) {
    // Starts at 2 because argv[0] is the program and argv[1] the word "balance".
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop's own increment
        // then steps past the value instead of reading it as an option.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        long n = 0;
        if (a == "--worlds") {
            if (!value(v)) return false;
            const auto dash = v.find('-');
            long lo = 0, hi = 0;
            // A single number means one world: "3" gives lo = hi = 3, with the comma expression
            // copying lo and yielding true. "2-5" is split at the first dash, and "-3" fails
            // because the part before the dash is empty.
            const bool ok = dash == std::string::npos ? ParseInt(v, lo) && (hi = lo, true)
                                                       : ParseInt(v.substr(0, dash), lo) && ParseInt(v.substr(dash + 1), hi);
            if (!ok || lo < 1 || hi < lo || hi > 1000) {
                error = "--worlds takes A-B with 1 <= A <= B, not \"" + v + "\"";
                return false;
            }
            o.firstWorld = int(lo);
            o.lastWorld = int(hi);
        } else if (a == "--seeds" || a == "--jobs" || a == "--child-seed") {
            if (!value(v)) return false;
            // A child seed may be 0, since a childSeed below 0 is what marks the parent role;
            // seeds and jobs start at 1.
            if (!ParseInt(v, n) || n < (a == "--child-seed" ? 0 : 1) || n > 100000) {
                error = a + " takes a positive whole number, not \"" + v + "\"";
                return false;
            }
            if (a == "--seeds") o.seeds = int(n);
            else if (a == "--jobs") o.jobs = int(n);
            else o.childSeed = n;
        } else if (a == "--out") {
            if (!value(v)) return false;
            o.out = v;
        } else {
            error = "unknown balance option \"" + a + "\"";
            return false;
        }
    }
    return true;
}

// Parent and child both build the path here from the same output folder and seed, so the name
// needs no passing between them.
fs::path SeedFile(const BalanceOptions& o, long seed) { return o.out / "runs" / ("seed-" + std::to_string(seed) + ".csv"); }

// Plays one seed's campaign through the worlds and writes its rows.
int PlayOneSeed(const BalanceOptions& o) {
    const long seed = o.childSeed;
    // The folder name holds the seed, so children running at the same time do not share saves. It
    // is emptied first, or a campaign would continue from what an interrupted run left behind.
    const fs::path data = o.out / "runs" / ("seed-" + std::to_string(seed) + "-data");
    std::error_code ec;
    fs::remove_all(data, ec);
    fs::create_directories(data);

    SessionConfig config;
    config.seed = std::uint64_t(seed);
    config.dataDir = data;
    // The setup session exists so that the starting stage can be written to the save. The block
    // ends its life before the playing session below opens the same folder and loads that save.
    if (o.firstWorld > 1) {
        // A campaign that starts later begins at that world's first stage.
        GameSession setup(config);
        Loading* loading = Loading::instance();
        loading->currentWorld = o.firstWorld;
        loading->currentStage = 1;
        loading->SaveData();
    }

    GameSession session(config);
    AutoPlayer player(session, true, true);
    const auto& clock = session.runtime().time;

    // A std::map keeps its elements in place when others are inserted, so the pointer in current
    // stays valid as rows are added. A container that moves its elements would break the handlers.
    std::map<std::pair<int, int>, StageRow> rows;
    // Stages in the order they were first played, which is the order their rows are written.
    std::vector<std::pair<int, int>> order;
    StageRow* current = nullptr;
    double runStart = 0, bossStart = -1;
    int boughtSinceLastRun = 0;
    bool awaitingBank = false;
    bool stop = false;

    // Reads 0 while no save object exists, so it can be called between scenes.
    auto bank = [] { return MoneySaveFile::instance() ? MoneySaveFile::instance()->moneyGeneral : 0; };
    // The handlers capture the locals above by reference. Declared after them, this vector is
    // destroyed before them.
    std::vector<Subscription> subs;
    subs.push_back(LevelController::OnStartingGame.Add([&] {
        Loading* loading = Loading::instance();
        const std::pair<int, int> key{loading->currentWorld, loading->currentStage};
        if (key.first > o.lastWorld) {
            stop = true;
            return;
        }
        // A retry finds the row of the earlier try and adds to it. Buying 3 upgrades before the
        // first try and 2 before the second leaves one row with tries 2 and upgradesBought 5.
        auto [it, fresh] = rows.try_emplace(key);
        if (fresh) order.push_back(key);
        current = &it->second;
        current->seed = seed;
        current->world = key.first;
        current->stage = key.second;
        current->tries += 1;
        // Read as the run starts, after any shopping. A retry overwrites it, so the row keeps the
        // bank before the last try.
        current->bankAfterShopping = bank();
        current->upgradesBought += boughtSinceLastRun;
        boughtSinceLastRun = 0;
        runStart = clock.time;
        // Back to -1, meaning no boss yet, so that a try does not inherit the boss start of the
        // one before.
        bossStart = -1;
    }));
    subs.push_back(Stage::OnStageSentOver.Add([&] { bossStart = clock.time; }));
    // Shared by victory and defeat. It runs as the run ends, before the reward is in the bank, so
    // it sets awaitingBank and leaves bankAtEnd to the frame loop.
    auto ended = [&](bool won) {
        if (!current) return;
        current->won = won;
        current->stageTime = clock.time - runStart;
        // Runs from the moment the stage was sent over to the victory; a defeat stores 0.
        current->bossTime = won && bossStart >= 0 ? clock.time - bossStart : 0;
        current->coinsEarned = Money::instance() ? Money::instance()->moneyLevel : 0;
        awaitingBank = true;
        if (!won && current->tries >= kMaxTries) stop = true;
    };
    subs.push_back(LevelController::OnVictory.Add([&] { ended(true); }));
    subs.push_back(LevelController::OnDefeat.Add([&] { ended(false); }));
    // Purchases are counted here and credited to the next run that starts, because the stage they
    // prepare for is not known until then.
    subs.push_back(Money::OnBuyingStuff.Add([&](std::uint64_t) { ++boughtSinceLastRun; }));

    LevelController* seenController = LevelController::instance();
    // The limit is in game time, so a slow machine plays as far as a fast one. A campaign cut off
    // by it still writes the rows it has.
    while (!stop && clock.time < kMaxGameSeconds) {
        player.BeforeFrame();
        session.Frame();
        LevelController* lc = LevelController::instance();
        // A changed controller pointer is the sign that the scene was replaced.
        if (lc != seenController) {
            // A new scene: the reward of the last run is in the bank now.
            seenController = lc;
            if (awaitingBank && current) current->bankAtEnd = bank();
            awaitingBank = false;
            if (Loading::instance() && Loading::instance()->currentWorld > o.lastWorld) stop = true;
        }
    }
    // The loop can stop before a new scene comes, as on the tenth defeat, so the last run's bank
    // is still to be read here.
    if (awaitingBank && current) current->bankAtEnd = bank();

    std::ofstream f(SeedFile(o, seed));
    for (const auto& key : order) f << CsvLine(rows[key]) << "\n";
    // Closing flushes the rows, and a failed write shows in the stream's state, which the return
    // value below turns into the exit status the parent checks.
    f.close();
    // The seed's analytics stay beside its figures, for checking them against each other.
    fs::rename(data / "analytics.jsonl", o.out / "runs" / ("seed-" + std::to_string(seed) + "-analytics.jsonl"), ec);
    fs::remove_all(data, ec);
    return f ? 0 : 1;
}

// A file that cannot be opened gives no rows, so a seed that wrote nothing is absent from the
// report. A line that does not yield all eleven fields is skipped.
std::vector<StageRow> ReadRows(const fs::path& file) {
    std::vector<StageRow> rows;
    std::ifstream f(file);
    std::string line;
    while (std::getline(f, line)) {
        StageRow r;
        int won = 0;
        // The %llu conversions need exactly unsigned long long, and std::uint64_t may be another
        // type of the same size, so the amounts pass through these.
        unsigned long long coins = 0, bankShop = 0, bankEnd = 0;
        if (std::sscanf(line.c_str(), "%ld,%d,%d,%d,%d,%lf,%lf,%llu,%llu,%llu,%d", &r.seed, &r.world, &r.stage, &won,
                        &r.tries, &r.stageTime, &r.bossTime, &coins, &bankShop, &bankEnd, &r.upgradesBought) == 11) {
            r.won = won != 0;
            r.coinsEarned = coins;
            r.bankAfterShopping = bankShop;
            r.bankAtEnd = bankEnd;
            rows.push_back(r);
        }
    }
    return rows;
}

// Takes a copy because it sorts. An even count averages the middle two: 1, 2, 3, 10 gives 2.5. An
// empty list gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Divides by 1000 until the value is below that or the units run out: 1500000 becomes 1.5 after
// two steps and prints as "1.5 M". Amounts under 1000 print without decimals.
std::string Abbrev(double v) {
    const char* units[] = {"", " K", " M", " B", " T", " Qa", " Qi"};
    int u = 0;
    while (v >= 1000 && u < 6) {
        v /= 1000;
        ++u;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, u ? "%.1f%s" : "%.0f%s", v, units[u]);
    return buf;
}

// Bands a stage must keep: won within three tries on 9 seeds in 10, a boss
// fight of 10 to 25 s, and a bank that shopping can spend (at most half of it
// left over).
void WriteSummary(const BalanceOptions& o, const std::vector<StageRow>& all) {
    std::map<std::pair<int, int>, std::vector<StageRow>> byStage;
    // The share of the bank that shopping left unspent before each stage: the
    // bank it met is what the stage before banked (a world starts from nothing).
    std::map<std::pair<int, int>, std::vector<double>> keptShare;
    // Holds pointers into all, which must not change while the map is in use.
    std::map<std::tuple<long, int, int>, const StageRow*> bySeed;
    for (const auto& r : all) {
        byStage[{r.world, r.stage}].push_back(r);
        bySeed[{r.seed, r.world, r.stage}] = &r;
    }
    for (const auto& r : all) {
        // Looks up the stage before in the same world and seed. Stage 1 finds none and is skipped,
        // as is an empty bank, which would divide by zero. With 200 banked after 1.1 and 60 left
        // when 1.2 starts, 1.2 gets 30 percent.
        auto prev = bySeed.find({r.seed, r.world, r.stage - 1});
        if (prev == bySeed.end() || prev->second->bankAtEnd == 0) continue;
        keptShare[{r.world, r.stage}].push_back(100.0 * double(r.bankAfterShopping) / double(prev->second->bankAtEnd));
    }
    std::ofstream md(o.out / "balance.md");
    md << "# Balance report\n\nWorlds " << o.firstWorld << " to " << o.lastWorld << ", seeds 1 to " << o.seeds
       << ". Times are game seconds; a cell gives the median and, in brackets, the range.\n\n";
    md << "| stage | seeds | won in 3 tries | median tries | stage time | boss time | coins earned | bank at end | "
          "upgrades | % of the bank kept | flags |\n|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const auto& [key, rows] : byStage) {
        std::vector<double> tries, stageT, bossT, coins, bankEnd, ups;
        int within3 = 0;
        for (const auto& r : rows) {
            if (r.won && r.tries <= 3) ++within3;
            tries.push_back(r.tries);
            // Times come from won stages alone, since a defeat cuts them short. Tries, coins and
            // upgrades take in the lost stages too.
            if (r.won) {
                stageT.push_back(r.stageTime);
                bossT.push_back(r.bossTime);
            }
            coins.push_back(double(r.coinsEarned));
            bankEnd.push_back(double(r.bankAtEnd));
            ups.push_back(r.upgradesBought);
        }
        // Gives "median (low-high)", or "-" when there is nothing to show, such as the times of a
        // stage no seed won.
        auto range = [](const std::vector<double>& v, bool money) {
            if (v.empty()) return std::string("-");
            auto [lo, hi] = std::minmax_element(v.begin(), v.end());
            char buf[96];
            if (money)
                std::snprintf(buf, sizeof buf, "%s (%s-%s)", Abbrev(Median(v)).c_str(), Abbrev(*lo).c_str(),
                              Abbrev(*hi).c_str());
            else std::snprintf(buf, sizeof buf, "%.1f (%.1f-%.1f)", Median(v), *lo, *hi);
            return std::string(buf);
        };
        std::string flags;
        // Whole-number form of "under 90 percent": 9 of 10 gives 90 < 90 and passes, 8 of 10 gives
        // 80 < 90 and is flagged. The count is of seeds that reached the stage, not of all seeds
        // asked for.
        if (within3 * 10 < int(rows.size()) * 9) flags += "win rate ";
        // The boss flags look at the extremes, so a single seed outside the band raises them even
        // when the median is inside.
        if (!bossT.empty() && *std::max_element(bossT.begin(), bossT.end()) > 25) flags += "boss>25s ";
        if (!bossT.empty() && *std::min_element(bossT.begin(), bossT.end()) < 10) flags += "boss<10s ";
        // Indexing adds an empty list for a stage without shares, which then shows as "-" and
        // raises no flag.
        const std::vector<double>& kept = keptShare[key];
        // Coins that shopping leaves in the bank are coins the player could not use.
        if (!kept.empty() && Median(kept) > 50) flags += "bank unspent ";
        md << "| " << key.first << "." << key.second << " | " << rows.size() << " | " << within3 << " | "
           << Median(tries) << " | " << range(stageT, false) << " | " << range(bossT, false) << " | "
           << range(coins, true) << " | " << range(bankEnd, true) << " | " << range(ups, false) << " | "
           << range(kept, false) << " | " << (flags.empty() ? "" : "**" + flags + "**") << " |\n";
    }
}

// The two charts: stage and boss time per stage, and the bank after shopping
// with what shopping spent before each stage (the bank the stage before left,
// less what was kept; a world starts from nothing).
bool WriteCharts(const BalanceOptions& o, const std::vector<StageRow>& all, std::string* error) {
    std::map<std::pair<int, int>, std::vector<const StageRow*>> byStage;
    std::map<std::tuple<long, int, int>, const StageRow*> bySeed;
    for (const auto& r : all) {
        byStage[{r.world, r.stage}].push_back(&r);
        bySeed[{r.seed, r.world, r.stage}] = &r;
    }
    // Adds one entry to each list even when there are no values, using 0. Skipping an entry would
    // shift the later bars under the wrong stage labels.
    auto add = [](ChartSeries& s, std::vector<double> v) {
        if (v.empty()) v.push_back(0);
        auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        s.low.push_back(*lo);
        s.high.push_back(*hi);
        s.median.push_back(Median(v));
    };
    BarChart times{"Stage time and boss time per stage (won runs)", "game seconds", {}, {}, false};
    times.series = {{"stage time", 70, 110, 200, {}, {}, {}}, {"boss time", 235, 140, 40, {}, {}, {}}};
    BarChart money{"Bank after shopping and coins spent per stage", "coins (log scale)", {}, {}, true};
    money.series = {{"bank after shopping", 60, 160, 90, {}, {}, {}}, {"spent in the shop", 200, 70, 70, {}, {}, {}}};
    for (const auto& [key, rows] : byStage) {
        const std::string label = std::to_string(key.first) + "." + std::to_string(key.second);
        times.categories.push_back(label);
        money.categories.push_back(label);
        std::vector<double> stageT, bossT, bank, spent;
        for (const StageRow* r : rows) {
            if (r->won) {
                stageT.push_back(r->stageTime);
                bossT.push_back(r->bossTime);
            }
            bank.push_back(double(r->bankAfterShopping));
            auto prev = bySeed.find({r->seed, r->world, r->stage - 1});
            // A world's first stage has no stage before it, so its spending comes out as 0.
            // Otherwise 500 banked and 120 left gives 380, and the max keeps a bank that grew from
            // giving a negative bar.
            const double before = prev == bySeed.end() ? 0 : double(prev->second->bankAtEnd);
            spent.push_back(std::max(0.0, before - double(r->bankAfterShopping)));
        }
        add(times.series[0], stageT);
        add(times.series[1], bossT);
        add(money.series[0], bank);
        add(money.series[1], spent);
    }
    return DrawBarChart(times, (o.out / "balance_times.png").string(), error) &&
           DrawBarChart(money, (o.out / "balance_bank.png").string(), error);
}

// Keeps up to jobs children running: fill the free slots, wait for one child to end, repeat. The
// reports are written after the last child has been collected.
int RunAllSeeds(const BalanceOptions& o, const char* self) {
    fs::create_directories(o.out / "runs");
    // hardware_concurrency may return 0 when the count is unknown; at least one job is needed, or
    // no child would start.
    const int jobs = o.jobs > 0 ? o.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    std::map<pid_t, long> running;
    long next = 1, done = 0, failed = 0;
    const std::string worlds = std::to_string(o.firstWorld) + "-" + std::to_string(o.lastWorld);
    auto progress = [&] {
        std::fprintf(stderr, "\rbalance: %ld of %d seeds played, %zu running   ", done, o.seeds, running.size());
        std::fflush(stderr);
    };
    while (next <= o.seeds || !running.empty()) {
        while (next <= o.seeds && int(running.size()) < jobs) {
            const std::string seed = std::to_string(next), out = o.out.string();
            // The child gets its seed, the worlds and the output folder, and needs no more. The
            // pointers refer to strings in this scope, so they must live until posix_spawn
            // returns.
            const char* args[] = {self, "balance", "--child-seed", seed.c_str(), "--worlds", worlds.c_str(),
                                  "--out", out.c_str(), nullptr};
            pid_t pid = 0;
            if (posix_spawn(&pid, self, nullptr, nullptr, const_cast<char* const*>(args), environ) != 0) {
                std::fprintf(stderr, "\nnumberfall: cannot start a balance process\n");
                return 1;
            }
            running[pid] = next++;
        }
        progress();
        int status = 0;
        // Blocks until some child ends, in whatever order, which frees a slot without polling.
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        if (running.erase(pid)) {
            ++done;
            // A child killed by a signal has no exit status, so it is tested first and counts as
            // failed, like one that returned non-zero.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
        }
    }
    progress();
    std::fprintf(stderr, "\n");

    std::vector<StageRow> all;
    // Read by seed number rather than by finishing order, so the CSV's row order does not depend
    // on the number of jobs.
    for (long s = 1; s <= o.seeds; ++s) {
        auto rows = ReadRows(SeedFile(o, s));
        all.insert(all.end(), rows.begin(), rows.end());
    }
    std::ofstream csv(o.out / "balance.csv");
    csv << kCsvHeader << "\n";
    for (const auto& r : all) csv << CsvLine(r) << "\n";
    WriteSummary(o, all);
    std::string chartError;
    if (!WriteCharts(o, all, &chartError)) {
        std::fprintf(stderr, "numberfall: cannot write the balance charts: %s\n", chartError.c_str());
        return 1;
    }
    std::printf("numberfall: balance of worlds %s over %d seeds written to %s (balance.csv, balance.md, "
                "balance_times.png, balance_bank.png)\n",
                worlds.c_str(), o.seeds, o.out.string().c_str());
    if (failed) std::fprintf(stderr, "numberfall: %ld seed(s) did not finish cleanly\n", failed);
    return failed ? 1 : 0;
}

} // namespace

// Returns 2 for bad arguments, 1 for a failed run and 0 for success. Exceptions, such as a folder
// that cannot be created, are caught here for parent and child alike.
int RunBalance(int argc, const char* const* argv) {
    BalanceOptions o;
    std::string error;
    if (!ParseBalance(argc, argv, o, error)) {
        std::fprintf(stderr, "numberfall: %s\n\n%s", error.c_str(), kUsage);
        return 2;
    }
    try {
        if (o.childSeed >= 0) return PlayOneSeed(o);
        std::error_code ec;
        // On Linux this link names the running executable, which works even when the program was
        // found through PATH and argv[0] is a bare name. posix_spawn does no PATH search.
        const fs::path self = fs::read_symlink("/proc/self/exe", ec);
        return RunAllSeeds(o, ec ? argv[0] : self.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "numberfall: balance: %s\n", e.what());
        return 1;
    }
}

} // namespace nf
