// The progress displays on the real scene: the wave counter over a real stage
// played by the scripted finger, the boss's banner, the world and stage labels
// and the level label.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "TestSupport.h"
#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/PanelMenu.h"
#include "game/core/Stage.h"
#include "game/core/WorldBuilder.h"
#include "game/data/SaveRecords.h"
#include "game/economy/NumberAbbreviator.h"
#include "game/enemies/Enemy.h"
#include "game/spawning/EnemyBossChooser.h"
#include "platform/engine/UI.h"
#include "platform/nrbf/Nrbf.h"

using namespace nf;
namespace fs = std::filesystem;

namespace {

constexpr const char* kWave = "/Canvas/LevelPanel/Wave";
constexpr const char* kBanner = "/Canvas/BossIntro";

// PlayerData takes the stage first and the world second, the reverse of this function's
// parameters. The temporary stream closes at the end of its statement, so the file is complete
// when the function returns.
void WriteSavedProgress(const fs::path& file, int world, int stage) {
    std::vector<uint8_t> bytes = nrbf::Encode(PlayerData{stage, world});
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

struct ProgressDisplayTest : ::testing::Test {
    // Members are destroyed in reverse order, so the session ends before the folder holding its
    // save files goes away.
    test::TempDir data;
    std::unique_ptr<GameSession> session;

    // The save must be on disk before GameSession is constructed, because that is how the chosen
    // world and stage reach the game. The fixed seed keeps the enemies' random choices the same
    // from run to run.
    void Launch(int world = 1, int stage = 1, const fs::path& assets = {}) {
        WriteSavedProgress(data / "save_02.dat", world, stage);
        SessionConfig c;
        c.seed = 4;
        c.dataDir = data.path();
        c.assetsDir = assets;
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
    }
    Runtime& rt() { return session->runtime(); }
    // Splits the path at its second slash: "/Canvas/LevelPanel/Wave" gives the scene root "Canvas"
    // and the child path "LevelPanel/Wave". A path therefore needs at least one name below the
    // root. An unknown root gives null.
    GameObject* Find(const std::string& path) {
        auto slash = path.find('/', 1);
        GameObject* root = session->content().loader().SceneObject(path.substr(1, slash - 1));
        return root ? root->Find(path.substr(slash + 1)) : nullptr;
    }
    // The path must lead to an object with a UIText, since neither lookup is checked here; Alpha
    // asks the same for a CanvasGroup.
    std::string Text(const std::string& path) { return Find(path)->GetComponent<UIText>()->text; }
    float Alpha(const std::string& path) { return Find(path)->GetComponent<CanvasGroup>()->alpha; }
};

TEST_F(ProgressDisplayTest, OverARealStageTheCounterFollowsEachWaveTwoSecondsLateAndTheBannerShowsTheBossOnly) {
    Launch();
    struct Sent { double at; int wave, total; };
    std::vector<Sent> sent;
    // Waves are stamped with the game's clock, the same one used for the text changes below, so
    // the two can be subtracted however fast the test really runs.
    auto s = Stage::OnSpawningWave.Add([&](int i, int n) { sent.push_back({rt().time.time, i, n}); });
    double bossAt = -1, bossHp = 0;
    auto b = Enemy::OnInstantiatingEnemy.Add([&](Enemy* e) {
        if (e->enemyType == EnemyType::Boss) {
            bossAt = rt().time.time;
            // The health is taken at the moment the boss is announced, before any shot can lower
            // it, and is compared with the banner's HP text at the end.
            bossHp = e->Health;
        }
    });
    struct Change { double at; std::string text; };
    std::vector<Change> changes;
    double bannerFirstUp = -1, bannerFullAt = -1, bannerGoneAt = -1;

    AutoPlayer finger(*session, true, true);
    Ref<LevelController> run;
    session->Frame();
    run = LevelController::instance();
    std::string shown = Text(kWave);
    EXPECT_EQ(shown, "") << "nothing before the first wave";
    rt().RunUntil(
        [&] {
            // The condition doubles as the per-frame probe: it moves the finger, then samples the
            // display. The run is tested before use because the reference may have gone empty, and
            // the assertion after the loop tells that case from a stage that really ended.
            finger.BeforeFrame();
            if (!run || run->runEnded()) return true;
            const std::string now = Text(kWave);
            // The assignment inside the braces stores the new text and makes it the one to compare
            // with next, so a text that stays up for many frames gives a single entry.
            if (now != shown) changes.push_back({rt().time.time, shown = now});
            const float a = Alpha(kBanner);
            // Each mark keeps the first time its condition held, with -1 for not yet. The end
            // counts only after full alpha was seen, because the banner is also at 0 before it
            // ever appears.
            if (a > 0 && bannerFirstUp < 0) bannerFirstUp = rt().time.time;
            if (a == 1 && bannerFullAt < 0) bannerFullAt = rt().time.time;
            if (a == 0 && bannerFullAt >= 0 && bannerGoneAt < 0) bannerGoneAt = rt().time.time;
            return false;
        },
        60 * 60 * 6);
    ASSERT_TRUE(run && run->runEnded()) << "the stage ended";
    // World 1, stage 1 are the defaults of Launch, and both lists are indexed by those numbers
    // directly.
    const std::size_t waves =
        rt().FindObjectOfType<WorldBuilder>()->worldContainers[1].worldStages[1]->waveConfigs.size();
    ASSERT_EQ(sent.size(), waves) << "every wave of stage 1 was sent, the boss last";

    // Each wave sent shows as "Wave i/8" two seconds later (waves overlap, so
    // the texts follow one another in order).
    ASSERT_EQ(changes.size(), sent.size());
    for (std::size_t k = 0; k < sent.size(); ++k) {
        SCOPED_TRACE("wave " + std::to_string(k));
        // The wave index sent with the event counts from 0 and the label from 1, so index 0 of 8
        // reads "Wave 1/8".
        EXPECT_EQ(changes[k].text, "Wave " + std::to_string(sent[k].wave + 1) + "/" + std::to_string(sent[k].total));
        // The text is sampled once per frame, so the tolerance is a frame and a half: 1.5 / 60 =
        // 0.025 s.
        EXPECT_NEAR(changes[k].at - sent[k].at, 2.0, 1.5 / 60);
    }
    EXPECT_EQ(changes.front().text, "Wave 1/" + std::to_string(waves));

    // The banner comes up with the boss, not with the waves before it.
    ASSERT_GE(bossAt, 0);
    // This also fails if the banner never showed, as -1 is below any valid boss time.
    EXPECT_GE(bannerFirstUp, bossAt) << "never for an ordinary enemy";
    EXPECT_NEAR(bannerFirstUp, bossAt, 1.5 / 60);
    EXPECT_NEAR(bannerFullAt - bossAt, 0.5, 2.0 / 60);
    EXPECT_NEAR(bannerGoneAt - bossAt, 4.0, 2.0 / 60) << "0.5 s in, 3 s held, 0.5 s out";
    EXPECT_EQ(Text(kBanner + std::string("/Name")), "Grumbler");
    EXPECT_EQ(Text(kBanner + std::string("/HP")), "HP : " + NumberAbbreviator::AbbreviateNumber(bossHp));
}

TEST_F(ProgressDisplayTest, TheBossHitPointsAreAbbreviatedAndOnlyABossRaisesTheBanner) {
    Launch();
    session->RunFrames(2);
    GameObject* o = rt().CreateObject("Extra");
    o->SetActive(false); // only its events are wanted
    Enemy* e = o->AddComponent<Enemy>();
    e->enemyType = EnemyType::Swarm_Vertical;
    Enemy::OnInstantiatingEnemy.Raise(e);
    // 40 frames are about 0.67 s, longer than the 0.5 s fade-in, so a banner wrongly raised would
    // be visible by now.
    session->RunFrames(40);
    EXPECT_EQ(Alpha(kBanner), 0) << "an ordinary enemy";

    // The texts are read back with no frame in between, so the event's handler has to fill them in
    // at once.
    EnemyBossChooser::OnChoosingBoss.Raise("Magma Maw", 123456789.0);
    EXPECT_EQ(Text(kBanner + std::string("/Name")), "Magma Maw");
    const std::string hp = Text(kBanner + std::string("/HP"));
    EXPECT_EQ(hp, "HP : " + NumberAbbreviator::AbbreviateNumber(123456789.0));
    EXPECT_FALSE(std::regex_search(hp, std::regex("[0-9]{4}"))) << hp << ": never in full digits";
    EXPECT_EQ(Alpha(kBanner), 0) << "naming the boss does not show the banner";

    e->enemyType = EnemyType::Boss;
    Enemy::OnInstantiatingEnemy.Raise(e);
    session->RunFrames(33); // 0.5 s, and the frame a new tween waits before it moves
    EXPECT_EQ(Alpha(kBanner), 1);
    // 33 + 174 = 207 frames, or 3.45 s after the event, just short of the 3.5 s where the fade-out
    // begins. The 40 frames that follow reach 247, past the end at 240 (4 s).
    session->RunFrames(60 * 3 - 6);
    EXPECT_EQ(Alpha(kBanner), 1) << "held for 3 s";
    session->RunFrames(40);
    EXPECT_EQ(Alpha(kBanner), 0);
    EXPECT_FALSE(Find(kBanner)->GetComponent<CanvasGroup>()->blocksRaycasts) << "presses go through it";
}

TEST_F(ProgressDisplayTest, TheRunAndThePauseCardSayWhereThePlayerIs) {
    // World and stage differ, so labels with the two numbers swapped would fail.
    Launch(2, 3);
    session->RunFrames(2);
    EXPECT_EQ(Text("/Canvas/LevelPanel/WorldStage/World"), "World - 2");
    EXPECT_EQ(Text("/Canvas/LevelPanel/WorldStage/Stage"), "Stage - 3");
    EXPECT_EQ(Text("/Canvas/Quit/Level/World"), "World 2");
    EXPECT_EQ(Text("/Canvas/Quit/Level/Stage"), "Stage 3");
    EXPECT_EQ(Alpha("/Canvas/LevelPanel"), 0) << "the in-run display waits for Play";
    rt().FindObjectOfType<PanelMenu>()->Play();
    session->Frame();
    EXPECT_EQ(Alpha("/Canvas/LevelPanel"), 1);
    EXPECT_TRUE(Find("/Canvas/LevelPanel/WorldStage")->activeInHierarchy());
}

TEST_F(ProgressDisplayTest, InVideoModeTheWorldAndStageLabelsAreOff) {
    // A copy of the game's data with video mode switched on.
    test::TempDir assets;
    fs::copy(GameContent::DefaultAssetsDir(), assets.path(), fs::copy_options::recursive);
    const fs::path core = assets / "scene/10_core.json";
    std::ifstream in(core);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    const std::string off = "\"videoMode\": false";
    // Without a match, replace would be called with npos and throw; the assertion also catches a
    // change in how the setting is spelled in the file.
    ASSERT_NE(text.find(off), std::string::npos);
    text.replace(text.find(off), off.size(), "\"videoMode\": true");
    std::ofstream(core) << text;

    Launch(1, 1, assets.path());
    // Proves that the edited copy is what the session loaded; otherwise the label checks would say
    // nothing about video mode.
    ASSERT_TRUE(InGameSettings::Instance()->videoMode);
    session->RunFrames(2);
    EXPECT_FALSE(Find("/Canvas/LevelPanel/WorldStage")->activeSelf());
    EXPECT_TRUE(Find("/Canvas/LevelPanel/Wave")->activeSelf()) << "only the labels go";
}

} // namespace
