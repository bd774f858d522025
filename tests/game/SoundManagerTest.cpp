// The sound manager on the silent backend, which records every play: which
// clip went on which channel at which pitch, and what a later request cut off.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "TestSupport.h"
#include "game/core/AutoPlayer.h"
#include "game/core/GameSession.h"
#include "game/enemies/Enemy.h"
#include "game/fx/SoundManager.h"
#include "game/art/GameClips.h"
#include "platform/audio/NullAudio.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Runtime.h"

using namespace nf;

namespace {

// Sends sound requests to the manager and reads the silent backend's play records to see which
// clip went to which channel, at which pitch, and what was cut off. SoundFixture builds a manager
// in code on a bare runtime, while SoundInGame starts a session on the shipped scene and listens
// to real play. In both, a record is tied to a channel by comparing its source with that of the
// channel's AudioSource. The records pile up in one list on the current device system, so a
// runtime must exist before they are read, and tests clear them where earlier sounds would disturb
// a count.
NullAudio& Recorder() {
    auto* audio = dynamic_cast<NullAudio*>(DeviceSystem::Get().audio.get());
    EXPECT_NE(audio, nullptr) << "the tests run on the silent backend";
    return *audio;
}

// A manager built in code, each channel with its own pitch from the scene so
// that a channel keeping its pitch can be told from one given pitch 1.
struct SoundFixture : ::testing::Test {
    // Owns the objects that sm and the channel map point to; those pointers are good only while
    // the runtime keeps the objects alive.
    Runtime rt;
    SoundManager* sm = nullptr;
    // Channels by label, as wired by the latest Build.
    std::map<std::string, AudioSource*> channel;

    void SetUp() override {
        // The clips are registered before a manager exists, so requests made by the tests find
        // them by name.
        AddGameClips(*rt.System<DeviceSystem>().audio);
        sm = Build("SoundManager");
        // Each test starts with an empty record, so sizes and indexes below count only its own
        // requests.
        Recorder().ClearPlayed();
    }

    // Makes a root object with the manager and one child per channel, then wires the children to
    // the manager's fields. A second call points the channel map at the new manager's sources, so
    // tests that use the map build only once.
    SoundManager* Build(const std::string& name) {
        GameObject* root = rt.CreateObject(name);
        auto* m = root->AddComponent<SoundManager>();
        // Pairs each channel field with a label through member pointers, so one loop can create,
        // tune and wire them all. A new channel needs a row here to be recognised by ChannelOf.
        const std::pair<Ref<AudioSource> SoundManager::*, const char*> fields[] = {
            {&SoundManager::audioSourceDefault, "default"}, {&SoundManager::audioSource2, "secondary"},
            {&SoundManager::audioSource3, "third"},         {&SoundManager::audioSource4, "fourth"},
            {&SoundManager::audioSourceClick, "click"},     {&SoundManager::audioSourceShot, "shot"},
            {&SoundManager::audiosourceHit, "hit"},         {&SoundManager::audioSource_Low, "low"},
        };
        // Pitches rise by 0.1 in table order: the default channel gets 0.6, the third 0.8, the
        // shot 1.1 and the low one 1.3.
        float pitch = 0.6f;
        for (auto& [field, label] : fields) {
            auto* source = rt.CreateObject(label, root)->AddComponent<AudioSource>();
            source->pitch = pitch;
            pitch += 0.1f;
            m->*field = source;
            channel[label] = source;
        }
        // The click request names no clip of its own and plays what its channel holds, so this
        // channel needs one from the start.
        channel["click"]->clip = std::string(kCoinClickClip);
        return m;
    }

    // The reference points into the recorder's own list, so read it before the next request or
    // clear.
    const PlayRecord& Last() {
        EXPECT_FALSE(Recorder().Played().empty());
        return Recorder().Played().back();
    }
    std::string ChannelOf(const PlayRecord& r) {
        for (auto& [label, source] : channel)
            if (source->source() == r.source) return label;
        // A source outside the map gets a label no test expects, so the comparison fails with a
        // readable value.
        return "?";
    }
};

TEST_F(SoundFixture, EachNamedSoundPlaysItsClipOnItsChannel) {
    // pitch 0: the channel keeps the pitch it was given in the scene.
    struct Case {
        // Used only to name the failing row in the trace.
        const char* op;
        // Holds either a member function pointer, called on the manager passed in, or a lambda
        // that makes the call.
        std::function<void(SoundManager&)> play;
        const char* channel;
        const char* clip;
        // Zero can stand for "unchanged" because no request in the table asks for a pitch of 0.
        float pitch;
    };
    // Rows on the default channel expect pitch 1 and rows on the other channels expect the
    // channel's own pitch. A new named sound needs a row here to be covered.
    const Case cases[] = {
        {"Play", &SoundManager::PlaySound_Play, "default", "sound_Play", 1},
        {"BuyUpgrade", &SoundManager::PlaySound_BuyUpgrade, "default", "sound_SpendCoins", 1},
        {"buttonUI", &SoundManager::PlaySound_buttonUI, "default", "sound_buttonUI", 1},
        {"coinCollectInGame", [](SoundManager& m) { m.PlaySound_coinCollectInGame(); }, "low", "sound_moneyCollectInGame", 0},
        {"Shot", [](SoundManager& m) { m.PlaySound_Shot(); }, "shot", "sound_shot", 0},
        {"MoneyCollect", &SoundManager::PlaySound_MoneyCollect, "default", "sound_moneyCollect", 1},
        {"OpenBlackHole", [](SoundManager& m) { m.PlaySound_OpenBlackHole(); }, "default", "sound_BlackHoleOpen", 1},
        {"MoneyArrive", &SoundManager::PlaySound_MoneyArriveToMoneyTotal, "shot", "sound_money_ArriveToTotalMoney", 0},
        {"HitBoss", [](SoundManager& m) { m.PlaySound_HitBoss(); }, "secondary", "sound_HitBoss", 0},
        {"DestroyBoss", [](SoundManager& m) { m.PlaySound_DestroyBoss(); }, "hit", "sound_destroyBoss", 0},
        {"Rocket", [](SoundManager& m) { m.PlaySound_Rocket(); }, "third", "sound_Rocket", 0},
        {"RocketReady", [](SoundManager& m) { m.PlaySound_RocketReady(); }, "third", "sound_RocketReady", 0},
        {"SpawnItem", &SoundManager::PlaySound_SpawnItem, "default", "sound_spawnItemFromSpawner", 1},
        {"Click", &SoundManager::PlaySound_Click, "click", "sound_coinClick", 0},
        {"Defeat", &SoundManager::PlaySound_Defeat, "third", "sound_Defeat", 0},
        {"Victory", &SoundManager::PlaySound_Victory, "secondary", "sound_victory", 0},
        {"coins", [](SoundManager& m) { m.PlaySound_coins(); }, "default", "sound_Coins", 1},
        {"MoneyBonus", [](SoundManager& m) { m.PlaySound_MoneyBonus(); }, "default", "sound_MoneyBonus", 1},
        {"MoneyBonusMega", [](SoundManager& m) { m.PlaySound_MoneyBonusMega(); }, "default", "sound_MoneyBonusMega", 1},
        {"SpendCoins", &SoundManager::PlaySound_SpendCoins, "default", "sound_SpendCoins", 1},
        {"DropPiece", &SoundManager::PlaySound_DropPiece, "secondary", "sound_DropPiece", 0},
        {"PieceLand", &SoundManager::PlaySound_PieceLand, "default", "sound_PieceLand", 1},
        {"Confettis", &SoundManager::PlaySound_Confettis, "third", "sound_confettis", 0},
        {"Square", &SoundManager::PlaySoundSquare, "default", "sound_Plop", 1},
        {"BulletHit", [](SoundManager& m) { m.PlaySoundBulletHit(); }, "hit", "sound_Hit", 0},
        {"BulletHitDestroy", [](SoundManager& m) { m.PlaySoundBulletHitDestroy(); }, "fourth", "sound_HitDestroy", 0},
        {"HitBossBlackHole", [](SoundManager& m) { m.PlaySound_HitBossBlackHole(); }, "low", "sound_hitBossBlackHole", 0},
        {"ShipDestroyed", [](SoundManager& m) { m.PlaySound_ShipDestroyed(); }, "hit", "sound_shipExplosion", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // Set again for every row, because a request leaves its pitch on this channel. Without it,
        // a request that forgot to set pitch 1 would pass on the 1 left by the row before.
        channel["default"]->pitch = 0.37f; // a pitch no request asks for
        // Read before the request, so a request that changes the channel's pitch is compared with
        // the old value.
        const float designPitch = channel[c.channel]->pitch;
        const std::size_t before = Recorder().Played().size();
        c.play(*sm);
        // Stops the test when nothing was played, since Last() would then describe the row before.
        ASSERT_EQ(Recorder().Played().size(), before + 1) << "one play per request";
        const PlayRecord& r = Last();
        EXPECT_EQ(r.clip, c.clip);
        EXPECT_EQ(ChannelOf(r), c.channel);
        // For Rocket the table's 0 selects the third channel's 0.8; for Play the 1 is used, and
        // the 0.37 set above would fail.
        EXPECT_NEAR(r.pitch, c.pitch > 0 ? c.pitch : designPitch, 0.006f);
    }
}

TEST_F(SoundFixture, ChannelOperationsTakeAnyClipAndOnlyTheDefaultOneTakesAPitch) {
    // The clip is one that normally goes to the hit channel, which shows that the operation
    // decides the channel and not the clip.
    sm->PlaySoundDefault("sound_Hit", 1.5f);
    EXPECT_EQ(ChannelOf(Last()), "default");
    EXPECT_EQ(Last().clip, "sound_Hit");
    EXPECT_FLOAT_EQ(Last().pitch, 1.5f);
    EXPECT_FLOAT_EQ(channel["default"]->pitch, 1.5f) << "the pitch stays on the channel";

    using Op = std::function<void(SoundManager&, const std::string&)>;
    // These operations take a clip but no pitch. The label serves both as the expected channel and
    // as the key into the map.
    const std::pair<Op, const char*> ops[] = {
        {[](SoundManager& m, const std::string& c) { m.PlaySoundSecondary(c); }, "secondary"},
        {[](SoundManager& m, const std::string& c) { m.PlaySoundThird(c); }, "third"},
        {[](SoundManager& m, const std::string& c) { m.PlaySoundFourth(c); }, "fourth"},
        {[](SoundManager& m, const std::string& c) { m.PlaySoundShot(c); }, "shot"},
        {[](SoundManager& m, const std::string& c) { m.PlaySound_Low(c); }, "low"},
    };
    for (const auto& entry : ops) {
        const Op& op = entry.first;
        const std::string label = entry.second;
        SCOPED_TRACE(label);
        const float designPitch = channel[label]->pitch;
        op(*sm, "sound_Plop");
        EXPECT_EQ(ChannelOf(Last()), label);
        EXPECT_EQ(Last().clip, "sound_Plop");
        EXPECT_NEAR(Last().pitch, designPitch, 0.006f);
        // The record shows the pitch that was heard, and this shows that the channel was left as
        // it was for the next sound.
        EXPECT_FLOAT_EQ(channel[label]->pitch, designPitch);
    }
}

TEST_F(SoundFixture, DestroyingItemsRaisesThePlopWithTheCountAndTheNextRequestSetsItsOwnPitch) {
    // The expected pitch is 0.5 plus 0.05 for each ball: 1 ball gives 0.55, 10 give 1.0 and 20
    // give 1.5.
    const std::pair<int, float> cases[] = {{0, 0.5f}, {1, 0.55f}, {10, 1.0f}, {20, 1.5f}};
    for (auto [balls, pitch] : cases) {
        sm->OnDestroyingItem(balls);
        EXPECT_EQ(Last().clip, "sound_Plop");
        EXPECT_EQ(ChannelOf(Last()), "default");
        EXPECT_NEAR(Last().pitch, pitch, 0.006f) << balls << " balls";
    }
    // The channel still holds 1.5 from the last case, so this request has to set its pitch itself.
    sm->PlaySound_coins();
    EXPECT_FLOAT_EQ(Last().pitch, 1.0f) << "a pitch-1 sound after a high plop is not left high";
}

TEST_F(SoundFixture, ANewRequestCutsItsOwnChannelOnly) {
    // The bonus enemy's death: coins then the bonus fanfare on the same channel, in one frame.
    sm->PlaySoundBulletHitDestroy();
    // No frame runs between these requests. Record 0 is the kill on the fourth channel, record 1
    // the coins and record 2 the bonus, both on the default channel.
    sm->PlaySound_coins();
    sm->PlaySound_MoneyBonus();
    const auto& played = Recorder().Played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_TRUE(played[1].cut) << "only the second sound on the default channel is heard";
    EXPECT_FALSE(played[2].cut);
    EXPECT_FALSE(played[0].cut) << "another channel goes on";
    EXPECT_TRUE(channel["default"]->isPlaying());
    EXPECT_TRUE(channel["fourth"]->isPlaying());

    // A burst of hits restarts the hit each time, and leaves the shot alone.
    Recorder().ClearPlayed();
    // The shot is record 0 and the three hits are records 1 to 3. Each hit cuts the one before it,
    // so only the last is left whole.
    sm->PlaySound_Shot();
    for (int i = 0; i < 3; ++i) sm->PlaySoundBulletHit();
    const auto& burst = Recorder().Played();
    ASSERT_EQ(burst.size(), 4u);
    EXPECT_FALSE(burst[0].cut);
    EXPECT_TRUE(burst[1].cut);
    EXPECT_TRUE(burst[2].cut);
    EXPECT_FALSE(burst[3].cut);
    // The cuts come from sharing one source; hits spread over several sources would overlap
    // instead.
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(burst[i].source, channel["hit"]->source());
}

TEST_F(SoundFixture, TheCoinClickPlaysTheClipItsChannelHoldsAndNeverChangesIt) {
    sm->PlaySound_Click();
    EXPECT_EQ(Last().clip, kCoinClickClip);
    // A different clip shows that the request reads the channel each time and does not put the
    // usual click back.
    channel["click"]->clip = "sound_Hit"; // whatever the scene put there
    sm->PlaySound_Click();
    EXPECT_EQ(Last().clip, "sound_Hit");
    EXPECT_EQ(channel["click"]->clip, "sound_Hit");
    // The first click is cut by the second although their clips differ: the channel decides what
    // is cut, not the clip.
    EXPECT_TRUE(Recorder().Played().front().cut) << "clicks cut each other on their one channel";
}

TEST_F(SoundFixture, AMissingChannelPlaysNothingAndBreaksNothing) {
    // Both the named request and the general one for this channel must cope with the empty
    // reference.
    sm->audioSource3 = nullptr;
    sm->PlaySound_Rocket();
    sm->PlaySoundThird("sound_Rocket");
    EXPECT_TRUE(Recorder().Played().empty());
    // A request on another channel still plays, so the missing one did not stop the manager.
    sm->PlaySound_Shot();
    EXPECT_EQ(Recorder().Played().size(), 1u);
}

TEST_F(SoundFixture, OneManagerAtATimeAndAGoneOneIsAbsent) {
    EXPECT_EQ(SoundManager::instance(), sm);
    // Built while the first manager is alive, so the copy must give way and not take over the
    // instance.
    SoundManager* second = Build("SoundManager (copy)");
    // Taken straight away, because the copy and its object are gone after the next frame.
    GameObject* secondObject = second->gameObject();
    Ref<GameObject> secondRef = secondObject;
    EXPECT_EQ(SoundManager::instance(), sm) << "the first one keeps the sound";
    // The copy is removed by the time this frame ends, not inside Build, which is why its object
    // could still be reached above.
    rt.Frame();
    EXPECT_EQ(secondRef.get(), nullptr) << "the copy's object is destroyed";
    EXPECT_EQ(SoundManager::instance(), sm);

    rt.Destroy(sm->gameObject());
    // Destroying also takes effect with the frame. From here on sm points to a destroyed manager
    // and must not be used.
    rt.Frame();
    EXPECT_EQ(SoundManager::instance(), nullptr) << "a destroyed manager counts as absent";
    SoundManager* next = Build("SoundManager (next)");
    // The new manager is registered as soon as it is built, with no frame in between.
    EXPECT_EQ(SoundManager::instance(), next) << "the next one registers";
}

// The shipped scene: the manager, its channels and clips, on real frames.
struct SoundInGame : ::testing::Test {
    test::TempDir dir;
    // Declared after the folder and so destroyed before it: the session never outlives the
    // directory it saves to.
    std::unique_ptr<GameSession> session;
    void SetUp() override {
        SessionConfig c;
        // A fixed seed keeps the game's random choices the same from run to run.
        c.seed = 4;
        c.dataDir = dir.path();
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
    }
};

TEST_F(SoundInGame, TheSceneWiresEveryChannelAndEveryClipIsOneTheGameMakes) {
    SoundManager* sm = SoundManager::instance();
    ASSERT_NE(sm, nullptr);
    const Ref<AudioSource>* channels[] = {&sm->audioSourceDefault, &sm->audioSource2,    &sm->audioSource3,
                                          &sm->audioSource4,       &sm->audioSourceClick, &sm->audioSourceShot,
                                          &sm->audiosourceHit,     &sm->audioSource_Low};
    // A set drops repeats, so two fields wired to the same source would leave fewer than eight
    // entries.
    std::set<AudioSource*> distinct;
    for (auto* c : channels) {
        ASSERT_NE(c->get(), nullptr);
        distinct.insert(c->get());
    }
    EXPECT_EQ(distinct.size(), 8u) << "eight channels, none shared";

    Audio& audio = *DeviceSystem::Get().audio;
    // The order matters: entry by entry it follows GameClipNames(), and the loop compares the two
    // by index. A clip added to the game has to go into the same place here.
    const std::string clips[] = {
        sm->sound_Plop, sm->sound_Hit, sm->sound_HitDestroy, sm->sound_victory, sm->sound_destroyBlock,
        sm->sound_Coins, sm->sound_SpendCoins, sm->sound_DropPiece, sm->sound_PieceLand,
        sm->sound_spawnItemFromSpawner, sm->sound_confettis, sm->sound_Defeat, sm->sound_shot, sm->sound_Rocket,
        sm->sound_powershot_hit, sm->sound_RocketReady, sm->sound_HitBoss, sm->sound_hitBossBlackHole,
        sm->sound_BlackHoleOpen, sm->sound_destroyBoss, sm->sound_buttonUI, sm->sound_moneyCollect,
        sm->sound_moneyCollectInGame, sm->sound_MoneyBonus, sm->sound_MoneyBonusMega,
        sm->sound_money_ArriveToTotalMoney, sm->sound_Play, sm->sound_shipExplosion, sm->audioSourceClick->clip};
    std::size_t i = 0;
    for (const std::string& clip : clips) {
        EXPECT_TRUE(audio.FindClip(clip).valid()) << clip;
        // Entries past the end of the name list are only looked up in the audio system, not
        // compared by name.
        if (i < GameClipNames().size()) {
            EXPECT_EQ(clip, GameClipNames()[i]) << "each field holds the clip of its name";
        }
        ++i;
    }
    EXPECT_EQ(sm->audioSourceClick->clip, kCoinClickClip);
}

TEST_F(SoundInGame, ARunSoundsThePlayButtonShotsHitsAndKillsOnTheirChannels) {
    SoundManager* sm = SoundManager::instance();
    ASSERT_NE(sm, nullptr);
    NullAudio& audio = Recorder();
    // Drops whatever sounded while the scene came up, so that the first record is the first sound
    // after this point.
    audio.ClearPlayed();
    AutoPlayer finger(*session, true, true);
    Runtime& rt = session->runtime();
    int kills = 0;
    // Counts kills through the game's own event; the subscription is kept in a variable until the
    // test ends.
    auto d = Enemy::OnEnemyDestroyed.Add([&](Enemy*) { ++kills; });
    // The condition does double duty: each time it is asked it also moves the scripted player on,
    // then reports whether three enemies are down. The limit of 3600 frames, a minute at 60 a
    // second, ends a run in which too few die.
    const int frames = rt.RunUntil(
        [&] {
            finger.BeforeFrame();
            return kills >= 3;
        },
        60 * 60);
    ASSERT_GE(kills, 3) << "after " << frames << " frames";
    // Gathers every channel a clip was heard on. Comparing with a set of one label proves both
    // that the clip played and that it used no other channel.
    std::map<std::string, std::set<std::string>> channelsOf;
    // Only the four channels checked below have names here; a sound on any of the rest counts as
    // "other".
    auto label = [&](SourceId s) -> std::string {
        if (s == sm->audioSourceDefault->source()) return "default";
        if (s == sm->audioSourceShot->source()) return "shot";
        if (s == sm->audiosourceHit->source()) return "hit";
        if (s == sm->audioSource4->source()) return "fourth";
        return "other";
    };
    for (const PlayRecord& r : audio.Played()) channelsOf[r.clip].insert(label(r.source));
    EXPECT_EQ(channelsOf["sound_Play"], std::set<std::string>{"default"});
    EXPECT_EQ(channelsOf["sound_shot"], std::set<std::string>{"shot"});
    EXPECT_EQ(channelsOf["sound_HitDestroy"], std::set<std::string>{"fourth"});
    // A run may end without a plain hit sound, so its absence passes. The count comes first
    // because indexing a map adds an empty set for a missing key.
    EXPECT_TRUE(channelsOf.count("sound_Hit") == 0 || channelsOf["sound_Hit"] == std::set<std::string>{"hit"});
    EXPECT_EQ(audio.Played().front().clip, "sound_Play") << "the run starts with the Play sound";
}

TEST_F(SoundInGame, AfterTheSceneIsLoadedAgainTheNewManagerPlays) {
    // Held through a Ref so that its end can be seen; it turns null when the old scene's manager
    // is destroyed.
    Ref<SoundManager> first = SoundManager::instance();
    ASSERT_NE(first.get(), nullptr);
    Runtime& rt = session->runtime();
    rt.LoadScene(rt.activeSceneIndex());
    rt.RunFrames(3);
    SoundManager* now = SoundManager::instance();
    EXPECT_EQ(first.get(), nullptr) << "the old scene's manager went with its scene";
    ASSERT_NE(now, nullptr) << "the reloaded scene's manager took over";
    // Exactly one is left: the old manager is gone, and the new one was not removed as a second
    // copy.
    EXPECT_EQ(rt.FindObjectsOfType<SoundManager>().size(), 1u);
    Recorder().ClearPlayed();
    now->PlaySound_Play();
    ASSERT_EQ(Recorder().Played().size(), 1u);
    // The sound came from the new manager's own channel, not from a source left over from the old
    // scene.
    EXPECT_EQ(Recorder().Played()[0].source, now->audioSourceDefault->source());
}

} // namespace
