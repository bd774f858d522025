// The big moments on the real scene, heard through the silent backend's
// record and seen through the panels: the boss's explosion and the victory
// fanfare, the ship's explosion and the defeat with its cause, the click of
// every interface press, the world's music ducking under the panels, and the
// new-ship panel showing the ship as it flies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestSupport.h"
#include "game/core/GameSession.h"
#include "game/core/LevelController.h"
#include "game/core/PanelMenu.h"
#include "game/core/Panel_NewShip_Unlocked_UI.h"
#include "game/data/SaveRecords.h"
#include "game/economy/Money.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Enemy_Boss_Behavior.h"
#include "game/fx/SoundManager.h"
#include "game/fx/WorldMusic.h"
#include "game/player/Player.h"
#include "game/player/Ship.h"
#include "platform/audio/NullAudio.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/UI.h"

using namespace nf;

namespace {

// Colours as the data files write them, with a byte's tolerance.
::testing::AssertionResult IsColor(Color c, const char* hex) {
    // A hex string that does not parse fails with its own message, so a typo in a test is not
    // mistaken for a wrong colour.
    Color want;
    if (!Color::FromHex(hex, want)) return ::testing::AssertionFailure() << "bad colour " << hex;
    // The largest difference of the four channels decides, alpha included, so a colour that is
    // right but has the wrong opacity still fails.
    const float d = std::max({std::fabs(c.r - want.r), std::fabs(c.g - want.g), std::fabs(c.b - want.b), std::fabs(c.a - want.a)});
    if (d <= 1.0f / 255) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ") is not " << hex;
}

// Each test gets its own session on a fresh data folder, with a fixed seed and analytics kept in
// memory. The folder is declared before the session, so it outlives it.
struct BigMoments : ::testing::Test {
    test::TempDir data;
    std::unique_ptr<GameSession> session;
    ScriptedInput script;

    void SetUp() override {
        SessionConfig c;
        c.seed = 9;
        c.dataDir = data.path();
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
        // The device system is global and keeps only a pointer to this fixture's script, so
        // TearDown has to take it out again.
        DeviceSystem::Get().script = &script;
        session->RunFrames(2);
        // Two frames let the scene start. Whatever sounded in them is dropped, so a test begins
        // with an empty record.
        Recorder().ClearPlayed();
    }
    void TearDown() override {
        DeviceSystem::Get().script = nullptr;
        session.reset();
    }
    Runtime& rt() { return session->runtime(); }
    // The cast is to a reference, so it throws if the session runs on another backend instead of
    // letting the tests read a record that is not there.
    NullAudio& Recorder() { return dynamic_cast<NullAudio&>(*DeviceSystem::Get().audio); }
    SoundManager& Sound() { return *SoundManager::instance(); }
    // The search for the slash starts at index 1 to skip the leading one.
    // "/RewardCanvas/CollectMoney/Title" splits at index 13 into the root "RewardCanvas" and the
    // rest "CollectMoney/Title". The path needs at least one part below the root.
    GameObject* Find(const std::string& path) {
        auto slash = path.find('/', 1);
        GameObject* root = session->content().loader().SceneObject(path.substr(1, slash - 1));
        return root ? root->Find(path.substr(slash + 1)) : nullptr;
    }
    float Alpha(const std::string& path) { return Find(path)->GetComponent<CanvasGroup>()->alpha; }
    UIText* Text(const std::string& path) { return Find(path)->GetComponent<UIText>(); }
    // Counts 60 frames to a second plus one, which makes up for the fraction the cast cuts off:
    // 0.5 gives 31 frames.
    void RunSeconds(float s) { session->RunFrames(static_cast<int>(s * 60) + 1); }
    void Play() {
        rt().FindObjectOfType<PanelMenu>()->Play();
        session->Frame();
    }
    // The last play of `clip`, or null.
    const PlayRecord* Played(const std::string& clip) {
        // Searches from the newest play backwards. The result points into the recorder's own list,
        // so read it before the record is cleared.
        const auto& all = Recorder().Played();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->clip == clip) return &*it;
        return nullptr;
    }
    Ship& TheShip() { return *rt().FindObjectOfType<Player>()->currentShip.get(); }
};

TEST(SoundPan, FollowsTheFieldAndStaysShortOfTheSides) {
    // The pan grows evenly with x and reaches 0.7 at the field's edge, so 2.25 of 4.5 gives 0.35.
    // Beyond the edge it stays at 0.7, and a position that is not a number is heard in the centre.
    const std::pair<float, float> cases[] = {{0, 0}, {-4.5f, -0.7f}, {4.5f, 0.7f}, {2.25f, 0.35f}, {-20, -0.7f}, {NAN, 0}};
    for (auto [x, pan] : cases) EXPECT_NEAR(SoundManager::PanAt(x), pan, 1e-5) << x;
}

TEST_F(BigMoments, TheBossDiesWithItsExplosionWhereItIsAndTheVictoryPanelPlaysItsFanfare) {
    Play();
    Money::instance()->AddMoneyDuringGame(50);
    GameObject* boss = rt().CreateObject("TestBoss");
    boss->SetPosition(Vec3{-2.25f, 3, 0});
    auto* enemy = boss->AddComponent<Enemy>();
    // The type is set before the first frame, so whatever reads it then already sees a boss.
    enemy->enemyType = EnemyType::Boss;
    boss->AddComponent<Enemy_Boss_Behavior>();
    session->Frame();
    // Drops the sounds of the start of play and of the boss's first frame, leaving only those of
    // its death.
    Recorder().ClearPlayed();
    // Ten hit points against fifty damage: one blow is certain to kill.
    enemy->currentHealth = 10;
    enemy->TakeDamage(50, boss->position(), boss->position(), BulletType::basic);

    // No frame has run since the blow, so the explosion must be played within TakeDamage itself.
    const PlayRecord* blast = Played(Sound().sound_destroyBoss);
    ASSERT_NE(blast, nullptr) << "the boss's death is heard";
    EXPECT_EQ(blast->source, Sound().audiosourceHit->source());
    EXPECT_NEAR(blast->pan, -0.35f, 1e-4) << "a quarter of the field to the left";
    EXPECT_EQ(Played(Sound().sound_victory), nullptr) << "the fanfare waits for the panel";

    // The panel comes up with a delay after the boss's death, and this wait has to be longer than
    // it.
    RunSeconds(2.2f);
    EXPECT_EQ(Text("/RewardCanvas/CollectMoney/Title")->text, "VICTORY!");
    const PlayRecord* fanfare = Played(Sound().sound_victory);
    ASSERT_NE(fanfare, nullptr);
    EXPECT_EQ(fanfare->source, Sound().audioSource2->source());
    // The fanfare belongs to the panel and not to a place on the field, so it stays centred
    // although the explosion before it was panned left.
    EXPECT_EQ(fanfare->pan, 0.0f);
    EXPECT_EQ(Text("/RewardCanvas/CollectMoney/Cause")->text, "");
    EXPECT_TRUE(Find("/RewardCanvas/CollectMoney/TitleBG")->activeInHierarchy());
    EXPECT_TRUE(IsColor(Find("/RewardCanvas/CollectMoney/TitleBG")->GetComponent<Image>()->color, "#ffd23f60"))
        << "the gold glow is the victory's";
}

TEST_F(BigMoments, TheShipHitExplodesWhereItIsAndTheDefeatPanelSaysSoInItsOwnColours) {
    Play();
    // Coins earned in the run send the defeat to the CollectMoney panel. With none, the TryAgain
    // banner would show instead.
    Money::instance()->AddMoneyDuringGame(80);
    Ship& ship = TheShip();
    // Only x changes and the ship keeps its row. At 4.5 the pan reaches its full 0.7.
    ship.gameObject()->SetPosition(Vec3{4.5f, ship.gameObject()->position().y, 0});
    GameObject* rammer = rt().CreateObject("Rammer");
    // The rammer has a tag and a collider but no Enemy component, so the tag is what marks it as
    // an enemy for the ship.
    rammer->tag = "Enemy";
    auto* collider = rammer->AddComponent<CircleCollider2D>();
    // The callback is called directly, so the hit does not depend on a physics step finding the
    // overlap.
    ship.OnTriggerEnter2D(*collider);

    const PlayRecord* blast = Played(Sound().sound_shipExplosion);
    ASSERT_NE(blast, nullptr) << "the ship's loss is heard";
    EXPECT_EQ(blast->source, Sound().audiosourceHit->source());
    EXPECT_NEAR(blast->pan, 0.7f, 1e-4) << "at the right edge";
    EXPECT_EQ(LevelController::instance()->defeatCause, DefeatCause::ShipHit);

    RunSeconds(2.2f);
    EXPECT_EQ(Alpha("/RewardCanvas/CollectMoney"), 1.0f);
    EXPECT_EQ(Text("/RewardCanvas/CollectMoney/Title")->text, "DEFEAT!");
    EXPECT_EQ(Text("/RewardCanvas/CollectMoney/Cause")->text, "Your ship was hit");
    EXPECT_TRUE(IsColor(Text("/RewardCanvas/CollectMoney/Title")->color, "#ff6b6bff"));
    EXPECT_TRUE(IsColor(Find("/RewardCanvas/CollectMoney/TitleBG")->GetComponent<Image>()->color, "#0a0e1c90"))
        << "no gold glow behind a defeat";
    // The rim has the title's red at a third of its opacity: 0x55 is 85 of 255.
    EXPECT_TRUE(IsColor(Find("/RewardCanvas/CollectMoney/Card/Rim")->GetComponent<Image>()->color, "#ff6b6b55"));
    const PlayRecord* sad = Played(Sound().sound_Defeat);
    ASSERT_NE(sad, nullptr);
    EXPECT_EQ(sad->source, Sound().audioSource3->source());
    EXPECT_EQ(Alpha("/RewardCanvas/TryAgain"), 0.0f) << "the banner is for defeats with nothing to collect";
}

TEST_F(BigMoments, ADefeatWithNoCoinsShowsTryAgainWithItsCauseBeforeTheReplay) {
    Play();
    // No coins were added after Play, which is what brings up the banner instead of the panel.
    LevelController::instance()->TriggerDefeat(DefeatCause::EnemyReachedGround);
    LevelController::instance()->TriggerDefeat(DefeatCause::ShipHit);  // the run is lost once, for the first cause
    session->Frame();
    EXPECT_EQ(Alpha("/RewardCanvas/TryAgain"), 1.0f);
    EXPECT_EQ(Text("/RewardCanvas/TryAgain/Title")->text, "Try again");
    EXPECT_EQ(Text("/RewardCanvas/TryAgain/Cause")->text, "An enemy reached the ground");
    EXPECT_EQ(Alpha("/RewardCanvas/CollectMoney"), 0.0f) << "no panel without coins";
    ASSERT_NE(Played(Sound().sound_Defeat), nullptr);

    // The reference empties when its controller is destroyed. Loading the stage again replaces the
    // controller, so an empty reference proves the reload, which asking instance() again would
    // not.
    Ref<LevelController> run = LevelController::instance();
    RunSeconds(2.1f);
    EXPECT_FALSE(run) << "the stage was loaded again";
    EXPECT_EQ(Alpha("/RewardCanvas/TryAgain"), 0.0f) << "the new scene starts without the banner";
}

TEST_F(BigMoments, EveryInterfacePressClicksCentred) {
    Sound().PlaySound_Shot(4);  // a panned sound first: the click must not inherit its pan
    Button* upgrades = nullptr;
    // Keeps the last button that can be pressed and is on screen, whichever it is, since the click
    // must not depend on the button.
    for (Button* b : rt().FindObjectsOfType<Button>())
        if (b->IsInteractable() && b->gameObject()->activeInHierarchy()) upgrades = b;
    ASSERT_NE(upgrades, nullptr);
    // Clears the shot as well, so the first record after this comes from the press.
    Recorder().ClearPlayed();
    upgrades->Click();
    ASSERT_FALSE(Recorder().Played().empty());
    // The first record and not the last: the button's own action may play further sounds after the
    // click.
    const PlayRecord& first = Recorder().Played().front();
    EXPECT_EQ(first.clip, Sound().sound_buttonUI);
    EXPECT_EQ(first.source, Sound().audioSourceDefault->source());
    EXPECT_EQ(first.pan, 0.0f);
}

TEST_F(BigMoments, TheWorldsMusicLoopsQuietlyAndDucksWhileAPanelIsUp) {
    Audio& audio = *DeviceSystem::Get().audio;
    ASSERT_TRUE(audio.MusicClip().valid());
    // Compares every sample with a freshly made loop. This works because making the same world's
    // loop twice gives equal samples, which the WorldMusic test checks.
    EXPECT_EQ(audio.Clip(audio.MusicClip())->samples, SynthesizeWorldMusic(1).samples) << "world 1's loop";
    // With the player's volume at 1, the gain read below is the music's own level alone.
    audio.SetMusicVolume(1);
    const float open = Sound().musicVolume;
    EXPECT_FLOAT_EQ(audio.MusicGain(), open) << "the loop sits under the effects";
    EXPECT_LT(open, 0.5f);
    EXPECT_FALSE(audio.MusicDucked());

    Play();
    Money::instance()->AddMoneyDuringGame(80);
    LevelController::instance()->TriggerDefeat(DefeatCause::ShipHit);
    RunSeconds(2.1f);
    ASSERT_EQ(Alpha("/RewardCanvas/CollectMoney"), 1.0f);
    EXPECT_TRUE(audio.MusicDucked());
    // The duck glides down instead of jumping. The comparison after this wait allows only rounding
    // error, so the glide must have arrived by then.
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(audio.MusicGain(), open * Audio::kDuckLevel) << "down within its glide";

    // Only the panel's alpha changes, with nothing collected and no button pressed, so the ducking
    // must follow what is visible.
    Find("/RewardCanvas/CollectMoney")->GetComponent<CanvasGroup>()->alpha = 0;
    session->Frame();
    EXPECT_FALSE(audio.MusicDucked());
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(audio.MusicGain(), open);

    audio.SetMusicVolume(0.5f);
    // The player's volume multiplies the music's own level, and the change counts at once, without
    // a frame.
    EXPECT_FLOAT_EQ(audio.MusicGain(), open * 0.5f);
    audio.SetMuted(true);
    EXPECT_FLOAT_EQ(audio.MusicGain(), 0.0f);
    // Mute and volume are put back, so these settings do not carry over to a later user of the
    // device.
    audio.SetMuted(false);
    audio.SetMusicVolume(1);
}

TEST(WorldMusic, LoopsAreQuietWholeAndOneOfThree) {
    const AudioClip one = SynthesizeWorldMusic(1);
    float peak = 0;
    for (float v : one.samples) peak = std::max(peak, std::fabs(v));
    // The loudest sample is half of full scale, before the music volume lowers it further.
    EXPECT_NEAR(peak, 0.5f, 1e-3);
    EXPECT_GT(one.Seconds(), 6.0);
    // World 4 wraps round to the loop of world 1.
    EXPECT_EQ(WorldMusicName(1), WorldMusicName(4)) << "three loops in all";
    EXPECT_NE(WorldMusicName(1), WorldMusicName(2));
    EXPECT_NE(WorldMusicName(2), WorldMusicName(3));
    // No randomness may enter the synthesis, or the music test's comparison would fail.
    EXPECT_EQ(SynthesizeWorldMusic(2).samples, SynthesizeWorldMusic(2).samples);
}

TEST_F(BigMoments, TheNewShipPanelShowsTheShipInItsColoursWithItsBarrelsAndWeapon) {
    auto* panel = rt().FindObjectOfType<Panel_NewShip_Unlocked_UI>();
    ASSERT_NE(panel, nullptr);
    Ship& ship = TheShip();
    // The ship is handed to the panel directly, so no unlock has to be played out first.
    panel->UpdateShip(&ship);
    EXPECT_EQ(Text("/Canvas/NewShip/Name")->text, ship.shipName);
    const Color tint = Find("/Canvas/NewShip/Picture")->GetComponent<Image>()->color;
    // Alpha is left out of the comparison: only red, green and blue must come from the ship.
    EXPECT_TRUE(tint.r == ship.colorShipSprite.r && tint.g == ship.colorShipSprite.g && tint.b == ship.colorShipSprite.b);
    EXPECT_EQ(Text("/Canvas/NewShip/Weapon")->text, "PIERCER");
    const auto& barrels = Find("/Canvas/NewShip/Barrels")->children();
    // One marker stands for each origin of the basic shot. The assertion stops the test before
    // barrels[0] is read from a list of the wrong size.
    ASSERT_EQ(barrels.size(), ship.basicShotOrigins.size());
    EXPECT_GT(barrels[0]->localPosition().y, 100.0f) << "at the ship's nose";

    // The basic bullet has no charged weapon name and gives an empty string.
    const std::pair<BulletType, const char*> names[] = {{BulletType::rocket, "PIERCER"},
                                                        {BulletType::blackHole, "CYCLONE"},
                                                        {BulletType::boomerang, "VECTORANG"},
                                                        {BulletType::homing_missile, "MISSILE"},
                                                        {BulletType::basic, ""}};
    for (auto [type, name] : names) EXPECT_EQ(Panel_NewShip_Unlocked_UI::ChargedWeaponName(type), name);
}

} // namespace
