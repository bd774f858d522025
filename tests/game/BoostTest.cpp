// Random boosts on the game's own scene: the real panel and its values, real
// enemies killed through the damage contract, real frames for the boost's
// seconds, the player's real shots, runs ended and the scene loaded again.
// The stage's own waves are taken off the field so only the test's kills count.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "game/core/GameManager.h"
#include "game/core/GameSession.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/PanelMenu.h"
#include "game/core/World.h"
#include "game/economy/Money.h"
#include "game/enemies/Enemy.h"
#include "game/player/Bullet_BasicShot.h"
#include "game/player/Player.h"
#include "game/player/RandomBoost.h"
#include "game/spawning/BB_Spawner.h"
#include "platform/audio/NullAudio.h"
#include "platform/engine/Devices.h"
#include "platform/engine/UI.h"

using namespace nf;

namespace {

// Drives the random boost from its trigger to its end, through a live session that is launched
// afresh for each test. The fixture records the start and end events in started and ended, and
// stamps startedAt with the game clock, so later checks are timed from the boost's own start. A
// test usually sets the saved progress first, enters the run with Play, makes kills with Spawn and
// Kill, and then reads the panel or the progress record. Play has to come before the kills,
// because it clears the field and leaves only the enemies the test spawns itself.
constexpr const char* kPanel = "/BoostCanvas/Panel";

struct BoostTest : ::testing::Test {
    test::TempDir data;
    std::unique_ptr<GameSession> session;
    ScriptedInput script;
    // SetUp does not empty this list or ended. A test that launches a second session by hand has
    // to clear both, or it counts the earlier session's events too.
    std::vector<std::pair<RandomBoostType, float>> started;
    std::vector<RandomBoostType> ended;
    // Game time of the latest start, not of the first; deadlines are built from it, such as
    // startedAt + 5.1 for a five-second boost.
    double startedAt = 0;
    Subscription onStart, onEnd;

    void SetUp() override {
        SessionConfig c;
        c.seed = 4;
        c.dataDir = data.path();
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
        // The events are the session's own: listened to afresh in every launch.
        onStart = RandomBoost::OnTriggerBooster.Add([this](RandomBoostType t, float v) {
            started.push_back({t, v});
            startedAt = rt().time.time;
        });
        onEnd = RandomBoost::OnBoosterOver.Add([this](RandomBoostType t) { ended.push_back(t); });
        DeviceSystem::Get().script = &script;
        session->RunFrames(2);
    }
    // The device system holds a plain pointer to the fixture's script member, so it is taken back
    // here before that member dies. The session goes next, while its data folder still exists.
    void TearDown() override {
        DeviceSystem::Get().script = nullptr;
        session.reset();
    }
    Runtime& rt() { return session->runtime(); }
    Loading& progress() { return *Loading::instance(); }
    // Splits the path at the second slash: "/BoostCanvas/Panel" gives the root "BoostCanvas" and
    // the child path "Panel". A path with no second slash yields the root itself, and a missing
    // object yields null.
    GameObject* Find(const std::string& path) {
        auto slash = path.find('/', 1);
        GameObject* root = session->content().loader().SceneObject(path.substr(1, slash - 1));
        return root && slash != std::string::npos ? root->Find(path.substr(slash + 1)) : root;
    }
    // The child must exist and carry a UIText, since nothing is checked on the way. It may be a
    // path of its own, such as "Progress/Count".
    std::string Text(const std::string& child) { return Find(std::string(kPanel) + "/" + child)->GetComponent<UIText>()->text; }
    bool Visible(const std::string& child) { return Find(std::string(kPanel) + "/" + child)->activeInHierarchy(); }
    RandomBoost* boost() { return rt().FindObjectOfType<RandomBoost>(); }
    void RunSeconds(float s) { session->RunFrames(static_cast<int>(std::lround(s * 60))); }
    // Waits for an absolute moment on the game clock, so frames already spent on spawning and
    // killing since the boost began do not push the deadline back.
    void RunUntilTime(double t) {
        rt().RunUntil([&] { return rt().time.time >= t; }, 60 * 60);
    }

    // Play with the coming kind chosen; the stage's waves are taken away.
    void Play(RandomBoostType coming) {
        // Chosen before the run is entered, so that the panel already shows this kind when play
        // begins.
        progress().currentBooster = coming;
        Play();
    }
    void Play() {
        // The first frame lets the run come up, so that its World and spawners can be found and
        // destroyed. The second lets those removals happen before a test spawns anything.
        rt().FindObjectOfType<PanelMenu>()->Play();
        session->Frame();
        if (World* w = rt().FindObjectOfType<World>()) rt().Destroy(w->gameObject());
        for (BB_Spawner* s : rt().FindObjectsOfType<BB_Spawner>()) rt().Destroy(s->gameObject());
        session->Frame();
    }
    // A real enemy of the game's templates, on the field after its first frame.
    Enemy* Spawn(double health, float x = -3, const char* kind = "Enemy_Swarm_Vertical") {
        const Enemy* prefab = session->content().loader().TemplateComponent<Enemy>(kind);
        // Health is written between the instantiation and the enemy's first frame, so that frame
        // already sees the test's value instead of the template's.
        Enemy* e = rt().Instantiate(prefab, Vec3{x, 12, 0}, Quat::identity()); // 7 s above the ground line
        e->Health = health;
        session->Frame();
        return e;
    }
    void Kill(Enemy* e) {
        const Vec3 at = e->gameObject()->position();
        // One point more than what is left, so a single hit is enough whatever the health: an
        // enemy with 7 left takes 8. The frame that follows removes the enemy, so the caller must
        // not use the pointer again.
        e->TakeDamage(e->currentHealth + 1, at, at, BulletType::basic);
        session->Frame();
    }
    // Each kill takes two frames, one in Spawn and one in Kill, so 79 kills use 158 frames of game
    // time.
    void Kills(int n) {
        for (int i = 0; i < n; ++i) Kill(Spawn(1));
    }
    // Gives an empty list when the audio device is not a NullAudio. The last entry is read as the
    // newest clip.
    std::vector<std::string> ClipsPlayed() {
        std::vector<std::string> clips;
        if (auto* audio = dynamic_cast<NullAudio*>(DeviceSystem::Get().audio.get()))
            for (const PlayRecord& r : audio->Played()) clips.push_back(r.clip);
        return clips;
    }
};

struct Kind {
    RandomBoostType type;
    float value;
    int seconds;
    const char* name;
    const char* sprite;
    const char* clip;
};

TEST_F(BoostTest, TheEightiethKillStartsTheComingKindForItsSecondsAndTheCountStartsOver) {
    const Kind kinds[] = {
        {RandomBoostType::BoosterCoins, 10.0f, 5, "COINS x10", "coin", "sound_MoneyBonus"},
        {RandomBoostType::BoosterPower, 2.0f, 6, "POWER x2", "icon_power", "sound_spawnItemFromSpawner"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Relaunched by hand so that the second kind meets a new session rather than the one in
        // which the first kind was played out.
        TearDown();
        SetUp();
        started.clear();
        ended.clear();
        EXPECT_EQ(Find(kPanel)->GetComponent<CanvasGroup>()->alpha, 0) << "the menu does not show the panel";
        Play(k.type);
        EXPECT_EQ(Find(kPanel)->GetComponent<CanvasGroup>()->alpha, 1);
        EXPECT_EQ(Text("Name"), k.name);
        EXPECT_EQ(Find(std::string(kPanel) + "/Icon")->GetComponent<Image>()->sprite, k.sprite);
        EXPECT_EQ(Text("Progress/Count"), "0/80");

        Kills(79);
        EXPECT_EQ(Text("Progress/Count"), "79/80");
        EXPECT_FLOAT_EQ(Find(std::string(kPanel) + "/Progress")->GetComponent<Slider>()->normalizedValue(), 79.0f / 80)
            << "the bar follows the counter";
        EXPECT_TRUE(started.empty());

        Kills(1);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].first, k.type);
        EXPECT_EQ(started[0].second, k.value);
        EXPECT_FALSE(Visible("Progress")) << "the seconds take the progress bar's place";
        EXPECT_TRUE(Visible("TimeLeft"));
        // The label shows whole seconds after the current one: a five-second boost opens with 4,
        // and 1.5 seconds in, with 3.5 left, it shows 3.
        EXPECT_EQ(Text("TimeLeft"), std::to_string(k.seconds - 1)) << "the seconds still to come after this one";
        EXPECT_EQ(ClipsPlayed().back(), k.clip);
        EXPECT_EQ(Find("/BoostCanvas/Announcement/Text")->GetComponent<UIText>()->text, std::string(k.name) + "!");

        Kills(2); // 82/80: counted, but a running boost is not started again
        EXPECT_EQ(started.size(), 1u);
        EXPECT_EQ(boost()->killedEnemies, 82);
        RunUntilTime(startedAt + 1.5);
        EXPECT_EQ(Text("TimeLeft"), std::to_string(k.seconds - 2));

        // The end is bracketed by a tenth of a second on either side, about six frames, so both an
        // early and a late end would be noticed.
        RunUntilTime(startedAt + k.seconds - 0.1);
        EXPECT_TRUE(ended.empty()) << "still on just before its length";
        EXPECT_EQ(Text("TimeLeft"), "0");
        RunUntilTime(startedAt + k.seconds + 0.1);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0], k.type);
        EXPECT_FALSE(Visible("TimeLeft"));
        EXPECT_TRUE(Visible("Progress"));
        EXPECT_EQ(Text("Progress/Count"), "0/80");
        EXPECT_EQ(Find(std::string(kPanel) + "/Progress")->GetComponent<Slider>()->normalizedValue(), 0)
            << "the bar starts again with the counter, not full";
        EXPECT_EQ(Text("Name"), k.name) << "the kind just used is the coming one for the rest of the run";
        EXPECT_EQ(progress().currentKilledEnemies, 0);
        EXPECT_EQ(progress().currentBooster, RandomBoostType::None) << "the next run draws again";
    }
}

TEST_F(BoostTest, APowerBoostDoublesTheShotsFiredWhileItLastsOnly) {
    // Set before Play so that the run takes up the count at 79 and a single kill is enough to
    // start the boost.
    progress().currentKilledEnemies = 79;
    Play(RandomBoostType::BoosterPower);
    Player* player = rt().FindObjectOfType<Player>();
    // The finger holds the ship and fires, away from the test's enemies on the left.
    script.Press(static_cast<int>(rt().time.frameCount) + 1, 0, {400, 300});
    RunSeconds(1);
    // Searches from the newest projectile backwards and skips those that are not basic shots. The
    // result is an empty Ref when there is none.
    auto lastShot = [&] {
        for (auto it = player->allBullets.rbegin(); it != player->allBullets.rend(); ++it)
            if (auto* b = dynamic_cast<Bullet_BasicShot*>(it->get())) return Ref<Bullet_BasicShot>(b);
        return Ref<Bullet_BasicShot>();
    };
    Ref<Bullet_BasicShot> before = lastShot();
    ASSERT_TRUE(before);
    // Measured rather than written as a number, so the test holds whatever power the starting
    // upgrades give.
    const double normal = before->power();
    ASSERT_GT(normal, 0);

    Kills(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(before->power(), normal) << "a shot already flying keeps its power";
    // A larger count afterwards proves that lastShot returns a shot fired during the boost and not
    // one left from before it.
    const std::size_t shotsAtStart = player->allBullets.size();
    RunSeconds(1);
    ASSERT_GT(player->allBullets.size(), shotsAtStart);
    EXPECT_EQ(lastShot()->power(), 2 * normal);

    RunUntilTime(startedAt + 6.1);
    ASSERT_EQ(ended.size(), 1u);
    const std::size_t shotsAtEnd = player->allBullets.size();
    RunSeconds(1);
    ASSERT_GT(player->allBullets.size(), shotsAtEnd);
    EXPECT_EQ(lastShot()->power(), normal) << "the factor goes back to 1 when the boost ends";
    EXPECT_EQ(player->boosterPowerMultiplier(), 1);
}

TEST_F(BoostTest, ACoinsBoostPaysTenfoldForTheEnemiesItFoundAndNoMore) {
    progress().currentKilledEnemies = 79;
    Play(RandomBoostType::BoosterCoins);
    Money* money = Money::instance();
    // The order of spawning is what is tested: these two stand on the field when the boost starts,
    // while the latecomer is made after it. With 7 health each pays 7 coins, or 70 under the
    // boost.
    Enemy* waiting = Spawn(7);
    Enemy* survivor = Spawn(7, -1);
    Kills(1); // the 80th: the boost starts with these two on the field
    ASSERT_EQ(started.size(), 1u);
    Enemy* latecomer = Spawn(7, 3);

    // Read again before each kill, so the difference holds that one enemy's coins and not those of
    // the 80th kill or an earlier check.
    std::uint64_t bank = money->GetMoneyLevel();
    Kill(waiting);
    EXPECT_EQ(money->GetMoneyLevel() - bank, 70u) << "alive at the start: ten times";
    bank = money->GetMoneyLevel();
    Kill(latecomer);
    EXPECT_EQ(money->GetMoneyLevel() - bank, 7u) << "came after the start: it never heard of the boost";

    // Just past the five seconds, yet short enough that the survivor, spawned about seven seconds
    // above the ground line, is still there to be killed.
    RunUntilTime(startedAt + 5.1);
    ASSERT_EQ(ended.size(), 1u);
    bank = money->GetMoneyLevel();
    Kill(survivor);
    EXPECT_EQ(money->GetMoneyLevel() - bank, 7u) << "the boost's end puts the survivors back to their own coins";
}

TEST_F(BoostTest, TheCountCarriesOverRunsAndARunCutOffInABoostStartsItAgainNextRun) {
    // Run 1: 25 kills, then lost. The count goes to the progress record.
    Play(RandomBoostType::BoosterPower);
    Kills(25);
    // A Ref and not a plain pointer, because it turns false once the object is destroyed, and that
    // is checked below.
    Ref<RandomBoost> first = boost();
    LevelController::instance()->TriggerDefeat();
    EXPECT_EQ(progress().currentKilledEnemies, 25);
    // Sixty is enough to show a mistake: added to the 25 already counted it would make 85 and
    // start a boost.
    Kills(60); // after the end of the run nothing counts
    EXPECT_FALSE(first) << "the panel goes with the end of the run";
    EXPECT_TRUE(started.empty());

    // Run 2 takes the count up, with the same kind.
    rt().FindObjectOfType<GameManager>()->ReplayGame();
    session->RunFrames(2);
    // No kind is passed here, so the name on the panel can only come from what the first run left
    // in the progress record.
    Play();
    EXPECT_EQ(Text("Progress/Count"), "25/80");
    EXPECT_EQ(Text("Name"), "POWER x2");
    Kills(55);
    ASSERT_EQ(started.size(), 1u);
    RunSeconds(2);
    LevelController::instance()->TriggerVictory(); // two seconds into the boost
    // Together with the two seconds before the victory this makes eight, past the boost's six, so
    // a timer still running would have fired by now.
    RunSeconds(6);
    EXPECT_TRUE(ended.empty()) << "a boost cut off by the end of the run does not end";
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(progress().currentKilledEnemies, 80);
    EXPECT_EQ(progress().currentBooster, RandomBoostType::BoosterPower);

    // Run 3: the counter is full; the first kill starts the same kind, for its full length.
    rt().FindObjectOfType<GameManager>()->ReplayGame();
    session->RunFrames(2);
    Play();
    EXPECT_EQ(Text("Progress/Count"), "80/80");
    // This kill takes the count from 80 to 81, so the start must not depend on the counter being
    // exactly 80.
    Kills(1);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].first, RandomBoostType::BoosterPower);
    EXPECT_EQ(Text("TimeLeft"), "5") << "again for its full six seconds";
}

TEST_F(BoostTest, TheBossFallingAsTheEightiethKillStartsNoBoost) {
    progress().currentKilledEnemies = 79;
    Play(RandomBoostType::BoosterCoins);
    Enemy* boss = Spawn(50, 0, "Enemy_Boss");
    // Kill reads currentHealth, so this fixes its blow at 51.
    boss->currentHealth = 50;
    Kill(boss); // its victory ends the run before its death is counted
    EXPECT_FALSE(LevelController::instance()->gameStarted);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(progress().currentKilledEnemies, 79);
}

TEST_F(BoostTest, ARunLeftFromThePausePanelKeepsItsKills) {
    Play(RandomBoostType::BoosterCoins);
    Kills(12);
    // Leaving a run loads the scene again without a victory or a defeat.
    rt().FindObjectOfType<GameManager>()->ReplayGame();
    session->RunFrames(2);
    EXPECT_EQ(progress().currentKilledEnemies, 12);
    EXPECT_EQ(Text("Progress/Count"), "12/80");
}

TEST_F(BoostTest, TheFirstKindIsDrawnEvenlyAndTheSameSeedDrawsTheSame) {
    RandomBoost* b = boost();
    ASSERT_NE(b, nullptr);
    int coins = 0;
    std::vector<RandomBoostType> draws;
    for (int i = 0; i < 400; ++i) {
        draws.push_back(b->RandomizeBooster());
        // The comparison adds 1 for a coins draw and 0 for any other.
        coins += draws.back() == RandomBoostType::BoosterCoins;
        EXPECT_NE(draws.back(), RandomBoostType::DoubleSpeed);
        EXPECT_NE(draws.back(), RandomBoostType::None);
        session->Frame();
    }
    // An even draw gives about 200 of 400 with a standard deviation of 10, so these bounds lie
    // four deviations out. The seed is fixed, so the result does not change from one run to the
    // next.
    EXPECT_GT(coins, 160);
    EXPECT_LT(coins, 240);

    // The same seed and the same frames give the same draws.
    test::TempDir other;
    SessionConfig c;
    c.seed = 4;
    c.dataDir = other.path();
    c.analytics = std::make_shared<MemoryAnalytics>();
    // The old session is destroyed before the new one is built; assigning alone would construct
    // the second while the first was still alive.
    session.reset();
    session = std::make_unique<GameSession>(c);
    // As many frames as SetUp runs, so both sessions reach their first draw at the same point.
    session->RunFrames(2);
    for (RandomBoostType expected : draws) {
        ASSERT_EQ(boost()->RandomizeBooster(), expected);
        session->Frame();
    }
}

} // namespace
