// The lessons on the game's own scene: a first launch, a scripted finger that
// presses, holds and lifts on the field, real frames for the fades, the stored
// lesson keys read back by the next launch from the same data folder.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "game/core/GameManager.h"
#include "game/core/GameSession.h"
#include "game/core/Loading.h"
#include "game/core/PanelMenu.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/player/Player.h"
#include "game/player/Tutorial.h"
#include "game/player/TutorialHand.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"

using namespace nf;

namespace {

constexpr const char* kMove = "/Canvas/PromptsHelpAndTuto/HoldToFire";
constexpr const char* kCharge = "/Canvas/PromptsHelpAndTuto/HoldToCharge";
constexpr const char* kFirstStages = "/Canvas/PromptsHelpAndTuto/FirstStages";
constexpr Vec2 kField{270, 400}; // a point of the play field, clear of every control

struct LessonTest : ::testing::Test {
    test::TempDir data;
    std::unique_ptr<GameSession> session;
    ScriptedInput script;

    void SetUp() override { Launch(); }
    void TearDown() override {
        if (session) DeviceSystem::Get().script = nullptr;
        session.reset();
    }
    // A launch of the game on the test's data folder (the stored keys stay).
    void Launch() {
        TearDown();
        SessionConfig c;
        c.seed = 4;
        c.dataDir = data.path();
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
        script = ScriptedInput{};
        DeviceSystem::Get().script = &script;
        session->RunFrames(2);
    }
    Runtime& rt() { return session->runtime(); }
    GameObject* Find(const std::string& path) {
        auto slash = path.find('/', 1);
        GameObject* root = session->content().loader().SceneObject(path.substr(1, slash - 1));
        return root && slash != std::string::npos ? root->Find(path.substr(slash + 1)) : root;
    }
    bool Active(const std::string& path) { return Find(path)->activeInHierarchy(); }
    float Alpha(const std::string& path) { return Find(path)->GetComponent<CanvasGroup>()->alpha; }
    void RunSeconds(float s) { session->RunFrames(static_cast<int>(s * 60) + 1); }
    int Next() { return static_cast<int>(rt().time.frameCount) + 1; }
    void Play() {
        rt().FindObjectOfType<PanelMenu>()->Play();
        session->RunFrames(2);
    }
    void Press() {
        script.Press(Next(), 0, kField);
        session->Frame();
    }
    void Lift() {
        script.Lift(Next(), 0);
        session->Frame();
    }
    Player& player() { return *rt().FindObjectOfType<Player>(); }
};

TEST_F(LessonTest, AFirstLaunchTeachesTheDragWithAHandUntilAFullHoldLearnsIt) {
    Play();
    ASSERT_TRUE(Active(kMove)) << "first launch: the move-and-fire lesson";
    EXPECT_FALSE(Active(kCharge)) << "the charged weapon is not owned";
    EXPECT_EQ(Alpha("/Canvas/PromptsHelpAndTuto"), 1) << "Play shows the lessons' layer";
    EXPECT_EQ(Alpha(kMove), 1);
    GameObject* hand = Find(std::string(kMove) + "/Finger");
    const float handX = hand->position().x;
    RunSeconds(0.4f);
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_GT(hand->position().x, handX) << "the hand slides to show the drag";

    // A press fades the hint out and puts the hand away; a lift before the
    // lesson's hold brings the text back, not the hand, and learns nothing.
    Press();
    RunSeconds(0.35f);
    EXPECT_EQ(Alpha(kMove), 0);
    EXPECT_FALSE(hand->activeSelf());
    RunSeconds(0.6f);
    Lift();
    RunSeconds(0.35f);
    EXPECT_EQ(Alpha(kMove), 1);
    EXPECT_FALSE(hand->activeSelf());
    Find(kMove)->GetComponent<TutorialHand>()->StartHand();
    RunSeconds(0.2f);
    EXPECT_FALSE(hand->activeSelf()) << "once stopped, the hand never starts again";
    EXPECT_FALSE(Prefs::HasKey(Tutorial::kDragToMoveKey));

    // The hold timer starts again at every press: two holds of 1.2 s teach nothing.
    Press();
    RunSeconds(1.2f);
    Lift();
    EXPECT_FALSE(Prefs::HasKey(Tutorial::kDragToMoveKey));
    Press();
    RunSeconds(1.6f);
    EXPECT_TRUE(Prefs::HasKey(Tutorial::kDragToMoveKey)) << "held past 1.5 s";
    RunSeconds(0.45f);
    EXPECT_FALSE(Active(kMove)) << "the learned lesson fades away and goes";
    Lift();
    EXPECT_FALSE(Active(kMove));

    // The next launch remembers it.
    Launch();
    Play();
    EXPECT_FALSE(Active(kMove));
    EXPECT_FALSE(Active(kCharge));
}

TEST_F(LessonTest, TheChargeLessonComesWithTheChargedWeaponAndIsLearnedAtTheThirdRelease) {
    UpgradesSaveFiles::instance()->unlock = true;
    Play();
    ASSERT_TRUE(Active(kCharge));
    EXPECT_EQ(Alpha(kCharge), 1);
    RunSeconds(0.45f);
    EXPECT_FALSE(Active(kMove)) << "with the charged weapon owned the move lesson is not taught";

    const float charge = player().rocketInterval;
    ASSERT_GT(charge, 0);
    for (int release = 1; release <= 3; ++release) {
        SCOPED_TRACE(release);
        Press();
        RunSeconds(0.35f);
        // Every frame of charging starts a fresh fade from where the last one got to.
        EXPECT_LT(Alpha(kCharge), 0.1f) << "out while charging";
        RunSeconds(charge);
        Lift();
        EXPECT_EQ(player().chargedWeaponsFired, release);
        EXPECT_EQ(Prefs::HasKey(Tutorial::kHoldToFireKey), release == 3);
        RunSeconds(0.35f);
        if (release < 3) EXPECT_EQ(Alpha(kCharge), 1) << "back after a release";
        else EXPECT_LT(Alpha(kCharge), 0.1f) << "not back after the third";
    }

    Launch();
    UpgradesSaveFiles::instance()->unlock = true;
    Play();
    EXPECT_FALSE(Active(kCharge)) << "learned";
}

TEST_F(LessonTest, DeletingTheKeysBringsBothLessonsBack) {
    Prefs::SetInt(Tutorial::kDragToMoveKey, 1);
    Prefs::SetInt(Tutorial::kHoldToFireKey, 1);
    Launch();
    UpgradesSaveFiles::instance()->unlock = true;
    Play();
    EXPECT_FALSE(Active(kMove));
    EXPECT_FALSE(Active(kCharge));

    Prefs::DeleteKey(Tutorial::kDragToMoveKey);
    Prefs::DeleteKey(Tutorial::kHoldToFireKey);
    Launch();
    UpgradesSaveFiles::instance()->unlock = true;
    Play();
    EXPECT_TRUE(Active(kMove));
    EXPECT_TRUE(Active(kCharge));
    EXPECT_EQ(Alpha(kCharge), 1);
}

TEST_F(LessonTest, TheFirstStagePromptsGoFromStageSeven) {
    for (int stage : {1, 6, 7, 12}) {
        SCOPED_TRACE(stage);
        Loading::instance()->currentStage = stage;
        rt().FindObjectOfType<GameManager>()->ReplayGame();
        session->RunFrames(2);
        EXPECT_EQ(Alpha(kFirstStages), stage <= 6 ? 1 : 0);
    }
}

} // namespace
