// Video capture mode on the game's own scene started as --capture starts it:
// real frames, real templates, keys and mouse fed through the real input, the
// upgrade file read back from disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include "TestSupport.h"
#include "game/capture/CaptureMode.h"
#include "game/capture/TapSpaceToPause.h"
#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/core/InGameResources.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/PanelMenu.h"
#include "game/core/ProgressDisplay.h"
#include "game/core/Stage.h"
#include "game/core/World.h"
#include "game/data/SaveRecords.h"
#include "game/economy/UpgradesManager.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Enemy_MoneyBonus.h"
#include "game/player/Player.h"
#include "game/player/Projectile.h"
#include "game/player/Ship.h"
#include "game/spawning/Spawner_CircularOrbit.h"
#include "game/spawning/Spawner_Enemy_Basic.h"
#include "game/spawning/Spawner_Enemy_Oscillate.h"
#include "platform/engine/Devices.h"
#include "platform/engine/SystemCursor.h"
#include "platform/engine/UI.h"
#include "platform/nrbf/Nrbf.h"

using namespace nf;
namespace fs = std::filesystem;

namespace {

using test::ReadRecord;

// Runs the game with the capture flag set and checks what that changes: the prepared ship, the
// shape of the waves, the time keys, the on-screen controls, the hand pictures and the restart
// after a defeat. Launch sets the static flag before it builds a session, since the session starts
// up by it. Input goes either through the script, which acts on a coming frame, or as SDL events
// handed straight to the input. Saved levels are checked by reading the upgrade file. The last
// test starts the built program in a shell and judges it by its exit code, output and files.
struct Sent {
    int level;
    Vec3 position;
    SpawnerType type;
    int columns; // basic spawners only
};

struct CaptureModeTest : ::testing::Test {
    // Outlives each session, so a second Launch within one test finds the files the first one
    // left.
    test::TempDir data;
    std::unique_ptr<GameSession> session;
    ScriptedInput script;

    void Launch(bool capture) {
        CaptureMode::requested = capture;
        // The old session goes before the new one is built, so two never exist side by side.
        session.reset();
        SessionConfig c;
        c.seed = 5;
        c.dataDir = data.path();
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
        DeviceSystem::Get().script = &script;
        session->RunFrames(2);
    }
    void SetUp() override { Launch(true); }
    // The flag is static and outlives the fixture, so it is put back here; otherwise later tests
    // in the same process would start in capture mode. The script pointer is cleared because the
    // script dies with the fixture.
    void TearDown() override {
        DeviceSystem::Get().script = nullptr;
        session.reset();
        CaptureMode::requested = false;
    }
    Runtime& rt() { return session->runtime(); }
    // Accepts a bare root such as "/CaptureCanvas" as well as a deeper path. Returns null when the
    // root is not in the scene.
    GameObject* Find(const std::string& path) {
        auto slash = path.find('/', 1);
        std::string rootName = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        GameObject* root = session->content().loader().SceneObject(rootName);
        if (!root || slash == std::string::npos) return root;
        return root->Find(path.substr(slash + 1));
    }
    // Rounds down and adds a frame, so the time asked for has fully passed: 2 seconds run 121
    // frames.
    void RunSeconds(float s) { session->RunFrames(static_cast<int>(s * 60) + 1); }
    void Tap(GameObject* b) {
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(b, nullptr);
        Vec3 p = b->position();
        // The object's position serves directly as the screen point. The tap is set for the next
        // frame, and three frames are run so that it is both made and handled.
        script.Tap(static_cast<int>(rt().time.frameCount) + 1, 0, {p.x, p.y});
        session->RunFrames(3);
    }
    // Frames as the window runs them: each one starts the input afresh, so a key counts once.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            DeviceSystem::Get().input.BeginFrame();
            session->Frame();
        }
    }
    void Key(SDL_Keycode key) {
        script.KeyPress(static_cast<int>(rt().time.frameCount) + 1, key);
        Frames(3);
    }
    Player& player() { return *rt().FindObjectOfType<Player>(); }
    std::string ShipName() { return player().currentShip ? player().currentShip->shipName : ""; }
    // Read from disk on every call, so the checks see what was really saved and not a value held
    // in memory.
    UpgradesDataInFile Upgrades() { return ReadRecord<UpgradesDataInFile>(data / "upgrades_data.dat"); }
    // One frame with SDL mouse events (window points: origin top-left, y down).
    void MouseFrame(std::vector<SDL_Event> events) {
        // BeginFrame has to come before the events, because it starts the input afresh. An empty
        // list runs a frame in which the mouse does nothing new.
        Input& in = DeviceSystem::Get().input;
        in.BeginFrame();
        for (const SDL_Event& e : events) in.HandleEvent(e);
        session->Frame();
    }
    static SDL_Event Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static SDL_Event Button(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
};

TEST_F(CaptureModeTest, WithoutTheFlagNothingOfItIsInTheGame) {
    // Replaces the capture session that SetUp launched. That one ran for two frames only, well
    // before the half second at which the prepared ship is set, so the shared data folder does not
    // bring it into this run.
    Launch(false);
    EXPECT_FALSE(Find("/CaptureCanvas")->activeInHierarchy());
    EXPECT_FALSE(InGameSettings::Instance()->videoMode);
    RunSeconds(1);
    EXPECT_EQ(ShipName(), "Sparrow");
    Image* gauge = player().currentShip->imageGauge.get();
    EXPECT_TRUE(gauge->enabled());
    EXPECT_TRUE(Find("/Canvas/LevelPanel/WorldStage")->activeInHierarchy());
}

// The map of what video mode changes elsewhere, over one run started as --capture starts it.
TEST_F(CaptureModeTest, ACaptureRunPlaysByTheVideoRules) {
    InGameSettings& settings = *InGameSettings::Instance();
    EXPECT_TRUE(settings.videoMode);
    EXPECT_TRUE(settings.hideGauge);
    EXPECT_FALSE(Find("/Canvas/LevelPanel/WorldStage")->activeInHierarchy()) << "no world and stage intro";

    // The prepared first ship and its levels, half a second in.
    RunSeconds(0.6f);
    EXPECT_EQ(ShipName(), "Kestrel");
    const UpgradesDataInFile u = Upgrades();
    EXPECT_EQ(u._level_Upgrade_Ship, 1);
    EXPECT_EQ(u._level_Upgrade_BasicShotInterval, 6);
    EXPECT_TRUE(u._unlock);
    session->Frame();
    EXPECT_FALSE(player().currentShip->imageGauge->enabled()) << "the gauge is hidden";

    std::vector<Sent> sent;
    // The spawner last added to the stage's list is taken as the one whose wave was just sent. Its
    // columns are noted as 0 when it is not a basic spawner, and the check below skips those.
    Subscription sub = Stage::OnWaveSentOver.Add([&](int) {
        BB_Spawner* s = rt().FindObjectOfType<Stage>()->stageSpawnersInstantiated.back().get();
        auto* basic = dynamic_cast<Spawner_Enemy_Basic*>(s);
        sent.push_back({s->waveLevel, s->gameObject()->position(), s->spawnerType, basic ? basic->spawnColumns : 0});
    });
    int bonusSeen = 0;
    AutoPlayer autoplay(*session, true, true);
    Ref<LevelController> run;
    // Runs for at most 40 seconds at 60 frames each, and stops early once a run has begun, has
    // ended and has sent a wave. The controller is kept only after its run starts, so the idle
    // menu is not taken for a finished run.
    for (int f = 0; f < 60 * 40 && (!run || run->gameStarted || sent.empty()); ++f) {
        autoplay.BeforeFrame();
        session->Frame();
        if (!run && LevelController::instance()->gameStarted) run = LevelController::instance();
        // Adds up over frames, so one enemy would count many times; only a total of zero has a
        // meaning.
        bonusSeen += static_cast<int>(rt().FindObjectsOfType<Enemy_MoneyBonus>().size());
    }
    // Also keeps the loop below from passing with nothing to check.
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(rt().FindObjectOfType<UpgradesManager>()->Get_BasicShotPower(), 1) << "basic shots carry power 1";
    EXPECT_EQ(player().basicShotBulletPower, 1);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("wave " + std::to_string(i));
        EXPECT_EQ(sent[i].level, static_cast<int>(i) * settings.difficultyStepForVideo);
        EXPECT_EQ(sent[i].position, (Vec3{0, 17, 0}));
        if (sent[i].columns) {
            // The fifth column comes at level 13: a wave at 12 still has four.
            EXPECT_EQ(sent[i].columns, sent[i].level >= 13 ? 5 : 4);
        }
    }
    EXPECT_EQ(bonusSeen, 0) << "no money bonus enemy";
}

TEST_F(CaptureModeTest, SwarmAndOrbitWavesOfTheCatalogueKeepTheirVideoShapes) {
    rt().FindObjectOfType<PanelMenu>()->Play();
    session->Frame();
    InGameResources& res = *InGameResources::Instance();
    std::vector<Vec3> spawned;
    Subscription sub = Enemy::OnInstantiatingEnemy.Add([&](Enemy* e) { spawned.push_back(e->gameObject()->position()); });
    // One odd and one even level, since the side on which the crossing columns begin depends on
    // parity: 3 starts at x 1.5 and 4 at -1.5.
    for (int level : {3, 4}) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto* columns = rt().Instantiate(res.GetSpawnerType(SpawnerType::Osc_05_Columns), Vec3{0, 17, 0}, Quat::identity());
        ASSERT_NE(columns, nullptr);
        columns->ApplyLevelAndStart(level);
        columns->SetEnemyType();
        // Emptied right before the wave starts, so that front() is not an enemy noted earlier.
        spawned.clear();
        columns->StartWave();
        EXPECT_EQ(columns->gameObject()->position(), (Vec3{0, 17, 0})) << "no random shift at start";
        RunSeconds(0.1f);
        ASSERT_FALSE(spawned.empty());
        // The spawner itself stays at 17 while its enemies appear at 16, so the lower start must
        // not come from moving the spawner.
        EXPECT_NEAR(spawned.front().y, 16, 0.2f) << "sent from one unit lower";
        EXPECT_NEAR(spawned.front().x, level % 2 ? 1.5f : -1.5f, 0.2f) << "crossing columns by the level's parity";
        rt().Destroy(columns->gameObject());
        session->Frame();
    }
    auto* orbit = dynamic_cast<Spawner_CircularOrbit*>(
        rt().Instantiate(res.GetSpawnerType(SpawnerType::Circ_01), Vec3{0, 17, 0}, Quat::identity()));
    ASSERT_NE(orbit, nullptr);
    orbit->ApplyLevelAndStart(2);
    orbit->SetEnemyType();
    orbit->StartWave();
    EXPECT_TRUE(orbit->directionsAlternate());
}

TEST_F(CaptureModeTest, SpaceAndSKeysShareTheTimeScale) {
    TapSpaceToPause& keys = *Find("/CaptureCanvas")->GetComponent<TapSpaceToPause>();
    Key(SDLK_SPACE);
    EXPECT_EQ(rt().time.timeScale, 0);
    Key(SDLK_SPACE);
    EXPECT_EQ(rt().time.timeScale, 1);
    Key(SDLK_SPACE);
    // Pressed while paused. The scale becomes 0.1 but the pause flag stays set, so the two states
    // overlap from here on.
    Key(SDLK_s);
    EXPECT_FLOAT_EQ(rt().time.timeScale, 0.1f) << "slow motion un-pauses";
    EXPECT_TRUE(keys.isPaused());
    Key(SDLK_SPACE);
    EXPECT_EQ(rt().time.timeScale, 1) << "the pause flag was still set: this press resumes";
    // Slow motion had stayed switched on beneath the resumed scale of 1, so this press turns it
    // off and the scale does not drop to 0.1.
    Key(SDLK_s);
    EXPECT_EQ(rt().time.timeScale, 1) << "slow motion off";
}

TEST_F(CaptureModeTest, BarrageAndPierceControls) {
    rt().FindObjectOfType<PanelMenu>()->Play();
    RunSeconds(0.6f);
    ASSERT_EQ(ShipName(), "Kestrel");
    Tap(Find("/CaptureCanvas/Controls/Barrage"));
    EXPECT_EQ(ShipName(), "Falcon Prime");
    EXPECT_EQ(Upgrades()._level_Upgrade_Ship, 4);
    EXPECT_EQ(Upgrades()._level_Upgrade_BasicShotInterval, 12);

    // Two timed barrages: each goes back to the first ship four seconds after its own press.
    int switches = 0;
    // Counts every time a ship is set, even when it is the ship already in use.
    Subscription sub = Player::OnNewShipSet.Add([&](Ship*) { ++switches; });
    Tap(Find("/CaptureCanvas/Controls/BarrageTemp"));
    RunSeconds(2);
    Tap(Find("/CaptureCanvas/Controls/BarrageTemp"));
    EXPECT_EQ(ShipName(), "Falcon Prime");
    RunSeconds(2);
    EXPECT_EQ(ShipName(), "Kestrel");
    // Two presses and the first return. The second press does not put off the first one's timer,
    // which runs out about four seconds after its own press.
    EXPECT_EQ(switches, 3);
    RunSeconds(2.1f);
    // The second timer sets the first ship again although it is already flying, hence a fourth
    // event with no change of name.
    EXPECT_EQ(switches, 4);
    EXPECT_EQ(ShipName(), "Kestrel");
    EXPECT_EQ(Upgrades()._level_Upgrade_Ship, 1);

    // Pierce with an empty gauge still launches every charged weapon.
    ASSERT_EQ(player().gaugePercentage(), 0);
    // The number of charged weapons one launch has to send out, taken from the ship so that the
    // check follows its design.
    const std::size_t launchPoints = player().currentShip->chargedWeaponOrigins.size();
    auto charged = [&] {
        std::size_t n = 0;
        for (Projectile* p : rt().FindObjectsOfType<Projectile>()) n += p->bulletType != BulletType::basic;
        return n;
    };
    // Charged projectiles may already be in flight, so only the increase is held against the
    // launch points.
    const std::size_t before = charged();
    Tap(Find("/CaptureCanvas/Controls/Pierce"));
    RunSeconds(1);
    EXPECT_GE(charged(), before + launchPoints);
    EXPECT_EQ(player().gaugePercentage(), 0);
}

TEST_F(CaptureModeTest, TheFingertipFollowsTheMouseAndShowsAPress) {
    GameObject* tip = Find("/CaptureCanvas/Fingertip");
    Image* picture = Find("/CaptureCanvas/Fingertip/Tip")->GetComponent<Image>();
    // Window points count down from the top of a field 960 high and the scene counts up from the
    // bottom, so 960 - 300 arrives as y 300.
    MouseFrame({Motion(100, 960 - 300)});
    EXPECT_EQ(tip->position(), (Vec3{100, 300, 0}));
    EXPECT_EQ(picture->sprite, "finger");
    MouseFrame({Button(true, 120, 960 - 320)});
    EXPECT_EQ(picture->sprite, "finger") << "the press shows a moment later";
    // Twelve frames, a fifth of a second, are enough for the delayed press picture to appear.
    for (int i = 0; i < 12; ++i) MouseFrame({});
    EXPECT_EQ(picture->sprite, "circle");
    MouseFrame({Button(false, 140, 960 - 340)});
    EXPECT_EQ(picture->sprite, "finger");
    // The press's half-second glide to where it began ends, then the tip is on the pointer again.
    for (int i = 0; i < 30; ++i) MouseFrame({});
    EXPECT_EQ(tip->position(), (Vec3{140, 340, 0}));
}

TEST_F(CaptureModeTest, HandCursorsOverTheFieldOnly) {
    // The cursor state is static and could still hold what an earlier test requested.
    SystemCursor::Reset();
    MouseFrame({Motion(270, 480)});
    EXPECT_EQ(SystemCursor::current().sprite, "finger");
    MouseFrame({Button(true, 270, 480)});
    EXPECT_EQ(SystemCursor::current().sprite, "circle") << "the pressing hand while the button is held";
    MouseFrame({Button(false, 270, 480)});
    EXPECT_EQ(SystemCursor::current().sprite, "finger");
    // Compared as a difference, since the counter has already risen with the pictures set above.
    const int changes = SystemCursor::changes();
    MouseFrame({});
    EXPECT_EQ(SystemCursor::changes(), changes) << "the same picture is not set again every frame";
    MouseFrame({Motion(-400, 480)});
    MouseFrame({});
    EXPECT_EQ(SystemCursor::current(), SystemCursor::Request{}) << "outside the field: the default cursor";
}

TEST_F(CaptureModeTest, ADefeatReplaysTheStageWithoutTheRewardPanel) {
    rt().FindObjectOfType<PanelMenu>()->Play();
    session->Frame();
    // Held as a Ref so that it turns false when the scene is loaded again and this controller is
    // destroyed.
    Ref<LevelController> run = LevelController::instance();
    run->TriggerDefeat();
    // The two waits bracket the two-second delay: about 1.9 seconds have passed at the first check
    // and about 2.2 at the second.
    RunSeconds(1.9f);
    EXPECT_TRUE(run) << "two seconds pass first";
    RunSeconds(0.3f);
    EXPECT_FALSE(run) << "the stage starts again by itself";
}

// The real binary: --capture is a flag, its saves stay out of the player's folder.
TEST(CaptureBinary, TheFlagsRunHeadless) {
    test::TempDir data, home;
    // Quoted for the shell, so a build path with spaces stays one word.
    const std::string bin = std::string("'") + NF_BINARY + "'";
    auto run = [](const std::string& command) {
        // Error output is joined to the normal output, so a failed check can print both.
        FILE* p = popen((command + " 2>&1").c_str(), "r");
        std::string out;
        std::array<char, 4096> buf{};
        while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
        // pclose gives a wait status, not the exit code. A program ended by a signal is reported
        // as -1, so a crash cannot pass for a 0.
        const int raw = pclose(p);
        return std::make_pair(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out);
    };
    auto [status, out] = run(bin + " --headless --capture --debug --play --frames 120 --data-dir '" + data.path().string() + "'");
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(ReadRecord<UpgradesDataInFile>(data / "upgrades_data.dat")._level_Upgrade_Ship, 1) << "the prepared ship";

    // Without --data-dir the capture keeps its own folder under the default one.
    auto [status2, out2] = run("XDG_DATA_HOME='" + home.path().string() + "' " + bin + " --headless --capture --frames 60");
    EXPECT_EQ(status2, 0) << out2;
    EXPECT_TRUE(fs::exists(home / "numberfall/capture/upgrades_data.dat"));
    // The second half of the rule: the capture's upgrade file must not appear where the normal
    // game keeps its own.
    EXPECT_FALSE(fs::exists(home / "numberfall/upgrades_data.dat"));

    auto [helpStatus, help] = run(bin + " --help");
    EXPECT_EQ(helpStatus, 0);
    EXPECT_NE(help.find("--capture"), std::string::npos);
    EXPECT_NE(help.find("--debug"), std::string::npos);
}

} // namespace
