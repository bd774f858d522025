// Money and gems: the two pots, purchases, banking, saturation, and their save files on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "game/core/InGameSettings.h"
#include "game/data/SaveRecords.h"
#include "game/economy/GemsData.h"
#include "game/economy/Money.h"
#include "game/economy/MoneySaveFile.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/nrbf/Nrbf.h"

using namespace nf;

namespace {

// These tests drive the money and gem keepers in a bare runtime with no game scene, and compare
// three views of each change: the value in memory, the events raised and the record on disk.
// Launch stands for one load of the game and can be repeated on the same folder to show what
// survives. The fixture records events and log lines in lists that go on growing across launches,
// so tests clear a list before the part they want to examine.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Decodes the file afresh at each call, so it shows what was really saved. A failed decode marks
// the test as failed but does not stop it, and the record is still returned.
template <class R> R ReadRecord(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    R r;
    EXPECT_TRUE(nrbf::Decode(bytes, r).ok) << file;
    return r;
}

using test::WriteRecord;

struct MoneyTest : ::testing::Test {
    test::TempDir dir;
    std::unique_ptr<Runtime> rt;
    Money* money = nullptr;
    std::vector<std::string> log;
    std::vector<std::uint64_t> general, level, bought;
    Subscription sg, sl, sb;

    void SetUp() override {
        // The folder must be set before any launch, because the keepers read their files as they
        // are created.
        ASSERT_TRUE(DataFolder::Use(dir.path()));
        // The sink captures the fixture, so TearDown must remove it before the fixture is gone.
        Log::SetSink([this](std::string_view line) { log.emplace_back(line); });
        Log::SetForced(true);
    }
    void TearDown() override {
        // The runtime goes first, while the sink is still in place to take any line logged on the
        // way out.
        rt.reset();
        Log::SetSink(nullptr);
        Log::SetForced(false);
    }

    // One load of the game scene: the settings, the two keepers and the money.
    void Launch(bool survivor = false) {
        // Ends the old runtime before the next is built; the assignment below alone would have
        // both alive for a moment.
        rt.reset();
        rt = std::make_unique<Runtime>(1);
        // The events are the runtime's: every launch is listened to afresh.
        sg = Money::OnAddingMoneyGeneral.Add([this](std::uint64_t v) { general.push_back(v); });
        sl = Money::OnAddingMoneyLevel.Add([this](std::uint64_t v) { level.push_back(v); });
        sb = Money::OnBuyingStuff.Add([this](std::uint64_t v) { bought.push_back(v); });
        rt->CreateObject("Settings")->AddComponent<InGameSettings>()->survivorMode = survivor;
        GameObject* keepers = rt->CreateObject("Money");
        // Keepers load on creation; the settings must exist first for survivor mode.
        keepers->AddComponent<MoneySaveFile>();
        keepers->AddComponent<GemsData>();
        money = keepers->AddComponent<Money>();
        rt->Frame();
    }
    std::uint64_t BankOnDisk() { return ReadRecord<MoneyDataInFile>(dir / "money_data.dat").moneyGeneral; }
    bool Logged(const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }
};

TEST_F(MoneyTest, AFirstLaunchCreatesBothFilesHolding0) {
    Launch();
    EXPECT_TRUE(Logged("CREATE SAVE FILE..."));
    EXPECT_EQ(BankOnDisk(), 0u);
    EXPECT_EQ(ReadRecord<GemsDataInFile>(dir / "GemsData.dat").allGems, 0);
    EXPECT_EQ(money->HowMuchMoneyDoIHave(), 0u);
    EXPECT_EQ(money->GetMoneyLevel(), 0u);
    EXPECT_EQ(level, std::vector<std::uint64_t>{0}) << "the in-game counters are told 0 on the first frame";
    EXPECT_EQ(GemsData::instance()->numberOfGems, 0);
}

TEST_F(MoneyTest, TheBankIsReadBackOnTheNextLaunch) {
    WriteRecord(dir / "money_data.dat", MoneyDataInFile{1234});
    WriteRecord(dir / "GemsData.dat", GemsDataInFile{7});
    Launch();
    EXPECT_FALSE(Logged("CREATE SAVE FILE..."));
    EXPECT_EQ(money->HowMuchMoneyDoIHave(), 1234u);
    EXPECT_EQ(GemsData::instance()->numberOfGems, 7);
    // Nothing saves explicitly before the second launch, so reading back 1234 + 6 = 1240 shows
    // that the addition itself wrote the file.
    money->AddMoneyToGeneral(6);
    Launch();
    EXPECT_EQ(money->HowMuchMoneyDoIHave(), 1240u);
}

TEST_F(MoneyTest, APriceEqualToTheBankIsAffordableOneCoinMoreIsNot) {
    Launch();
    money->AddMoneyToGeneral(100);
    // Drops the event of the deposit, so that the check at the end sees only what the purchases
    // raised.
    general.clear();
    EXPECT_FALSE(money->BuyStuff(101));
    EXPECT_TRUE(Logged("Not Enough Coins"));
    EXPECT_EQ(money->HowMuchMoneyDoIHave(), 100u);
    EXPECT_TRUE(bought.empty());
    EXPECT_EQ(BankOnDisk(), 100u);

    EXPECT_TRUE(money->BuyStuff(40));
    EXPECT_TRUE(money->BuyStuff(60));
    // The event carries what is left in the bank, not the price: 100 - 40 = 60, then 60 - 60 = 0.
    EXPECT_EQ(bought, (std::vector<std::uint64_t>{60, 0}));
    EXPECT_EQ(money->HowMuchMoneyDoIHave(), 0u);
    EXPECT_EQ(BankOnDisk(), 0u);
    EXPECT_EQ(MoneySaveFile::instance()->moneyGeneral, 0u);
    EXPECT_TRUE(general.empty()) << "a purchase is not an addition";
}

TEST_F(MoneyTest, BankingTwiceBanksTheStageCoinsTwiceAndDoublingBanksOnce) {
    Launch();
    money->AddMoneyDuringGame(30);
    money->AddMoneyToLevelMoney(20);
    // Both ways of adding raise the same event with the running total: 0 from the first frame,
    // then 30, then 30 + 20 = 50.
    EXPECT_EQ(level, (std::vector<std::uint64_t>{0, 30, 50}));
    EXPECT_EQ(BankOnDisk(), 0u) << "level money is not saved";
    money->AddMoneyLevelToGeneral();
    money->AddMoneyLevelToGeneral();
    EXPECT_EQ(money->GetMoneyLevel(), 50u) << "banking keeps the level money";
    EXPECT_EQ(money->HowMuchMoneyDoIHave(), 100u);
    EXPECT_EQ(BankOnDisk(), 100u);

    general.clear();
    // The level money becomes 50 * 2 = 100, and banking it lifts the bank from 100 to 200.
    money->MultiplyMoneyLevel(2);
    money->AddMoneyLevelToGeneral();
    EXPECT_EQ(general, std::vector<std::uint64_t>{200});
    // Adds 100 * 3 = 300 to the 200 in the bank, and a single event reports 500.
    money->MultiplyMoneyAndAddToGeneral(3);
    EXPECT_EQ(general, (std::vector<std::uint64_t>{200, 500}));
    EXPECT_EQ(BankOnDisk(), 500u);
}

TEST_F(MoneyTest, ResetSaves0WithoutAnEvent) {
    Launch();
    money->AddMoneyToGeneral(77);
    // The deposit raised an event of its own, which would hide whether the reset raises one.
    general.clear();
    money->ResetMoney();
    EXPECT_TRUE(general.empty());
    EXPECT_EQ(money->HowMuchMoneyDoIHave(), 0u);
    EXPECT_EQ(BankOnDisk(), 0u);
}

TEST_F(MoneyTest, SumsAndProductsSaturateInsteadOfWrapping) {
    Launch();
    money->AddMoneyToGeneral(kMax - 5);
    // The true sum is 5 above the maximum; wrapping would leave a bank of 4.
    money->AddMoneyToGeneral(10);
    EXPECT_EQ(money->HowMuchMoneyDoIHave(), kMax);
    EXPECT_EQ(BankOnDisk(), kMax);

    // This is 2^63, the smallest amount whose double no longer fits: wrapped, it would become 0.
    money->AddMoneyDuringGame(kMax / 2 + 1);
    money->MultiplyMoneyLevel(2);
    EXPECT_EQ(money->GetMoneyLevel(), kMax);
    money->AddMoneyDuringGame(1);
    EXPECT_EQ(money->GetMoneyLevel(), kMax);
    money->AddMoneyLevelToGeneral();
    EXPECT_EQ(money->HowMuchMoneyDoIHave(), kMax);
    EXPECT_TRUE(money->BuyStuff(kMax));
    EXPECT_EQ(money->HowMuchMoneyDoIHave(), 0u);

    // A zero factor gives 0 even beside the maximum, a case that an overflow check by division has
    // to keep apart.
    EXPECT_EQ(Money::SaturatingMultiply(0, kMax), 0u);
    EXPECT_EQ(Money::SaturatingMultiply(kMax, 1), kMax);
    // The two sides of the limit: 2^32 * 2^32 is 2^64, one too many, and saturates, while (2^32 -
    // 1) * 2^32 still fits and must come out exact.
    EXPECT_EQ(Money::SaturatingMultiply(1ull << 32, 1ull << 32), kMax);
    EXPECT_EQ(Money::SaturatingMultiply((1ull << 32) - 1, 1ull << 32), ((1ull << 32) - 1) << 32);
}

TEST_F(MoneyTest, SurvivorModeStartsFromAnEmptyBankAtEveryLoad) {
    WriteRecord(dir / "money_data.dat", MoneyDataInFile{900});
    Launch(true);
    EXPECT_EQ(money->HowMuchMoneyDoIHave(), 0u);
    // The 900 is overwritten on disk as well, not just ignored in memory.
    EXPECT_EQ(BankOnDisk(), 0u);
    money->AddMoneyToGeneral(5);
    EXPECT_EQ(BankOnDisk(), 5u) << "survivor coins are saved at once";
    EXPECT_EQ(money->GetMoneyLevel(), 0u);
}

TEST_F(MoneyTest, GemsAreCountedSavedAndRaised) {
    Launch();
    std::vector<int> gems;
    Subscription s = GemsData::OnAddingGem.Add([&](int n) { gems.push_back(n); });
    GemsData::instance()->AddToCurrency(3);
    GemsData::instance()->AddToCurrency(-1);
    // Listeners get the new count rather than the change: 0 + 3 = 3, then 3 - 1 = 2. A negative
    // amount takes gems away.
    EXPECT_EQ(gems, (std::vector<int>{3, 2}));
    EXPECT_EQ(ReadRecord<GemsDataInFile>(dir / "GemsData.dat").allGems, 2);
}

TEST_F(MoneyTest, SecondKeepersRemoveThemselvesAndDeletedFilesAreMadeAgain) {
    Launch();
    money->AddMoneyToGeneral(10);
    MoneySaveFile* first = MoneySaveFile::instance();
    GameObject* extraKeeper = rt->CreateObject("ExtraKeeper");
    // The reference turns empty once its object is destroyed, while the raw pointer must not be
    // used after the next frame.
    Ref<GameObject> extraKeeperRef = extraKeeper;
    extraKeeper->AddComponent<MoneySaveFile>();
    GameObject* extraMoney = rt->CreateObject("ExtraMoney");
    extraMoney->AddComponent<Money>();
    // The check that the extra object is gone comes after a full frame, which gives the removal
    // time to be carried out.
    rt->Frame();
    EXPECT_EQ(MoneySaveFile::instance(), first);
    EXPECT_FALSE(extraKeeperRef) << "a second save-file keeper removes its whole object";
    EXPECT_EQ(Money::instance(), money);
    EXPECT_EQ(extraMoney->GetComponent<Money>(), nullptr) << "a second money removes only its component";
    EXPECT_FALSE(extraMoney->destroyPending());

    MoneySaveFile::instance()->Deletedata();
    GemsData::instance()->Deletedata();
    EXPECT_FALSE(std::filesystem::exists(dir / "money_data.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir / "GemsData.dat"));
    // Adding still works with the file gone; only the next launch makes a file again, and it holds
    // 0, not the 11 earned before.
    money->AddMoneyToGeneral(1);
    EXPECT_FALSE(std::filesystem::exists(dir / "money_data.dat")) << "a save never creates the file";
    Launch();
    EXPECT_EQ(BankOnDisk(), 0u);
    EXPECT_TRUE(std::filesystem::exists(dir / "GemsData.dat"));
}

} // namespace
