// The player's own sounds (shot, gauge full, charged release, ship change)
// play the clips the sound manager was given in the data, like every other
// caller's: a copy of the game's data names other clips for those four.
#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "game/core/GameSession.h"
#include "game/core/LevelController.h"
#include "game/core/PanelMenu.h"
#include "game/economy/UpgradesSaveFiles.h"
#include "game/fx/SoundManager.h"
#include "game/player/Player.h"
#include "game/player/Ship.h"
#include "platform/audio/NullAudio.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Rendering.h"

using namespace nf;
namespace fs = std::filesystem;

namespace {

// Changes the first match only. The assertion leaves just this helper when the text is not found:
// the failure is recorded, but the calling test goes on with the text unchanged.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Gives the four sounds other clip names in copied data, then asks two things of one short run:
// that the new clips played on the expected sources, and that the old names did not play at all.
TEST(PlayerSound, TheFourPlayerSoundsPlayTheClipsGivenToTheManagerInTheData) {
    test::TempDir assets, data;
    // The edit below goes into this copy, so the shipped assets stay as they are for the other
    // tests.
    fs::copy(GameContent::DefaultAssetsDir(), assets.path(), fs::copy_options::recursive);
    const fs::path file = assets / "scene/70_sound.json";
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    // Matching key and value together, quotes included, pins one entry. The "sound_Rocket"
    // pattern, for example, cannot hit the "sound_RocketReady" line, because its closing quote
    // comes right after Rocket.
    Replace(text, "\"sound_shot\": \"sound_shot\"", "\"sound_shot\": \"sound_Plop\"");
    Replace(text, "\"sound_RocketReady\": \"sound_RocketReady\"", "\"sound_RocketReady\": \"sound_Coins\"");
    Replace(text, "\"sound_Rocket\": \"sound_Rocket\"", "\"sound_Rocket\": \"sound_HitBoss\"");
    Replace(text, "\"sound_buttonUI\": \"sound_buttonUI\"", "\"sound_buttonUI\": \"sound_victory\"");
    // The temporary stream is closed at the end of this statement, so the new text is on disk
    // before the session loads it.
    std::ofstream(file) << text;

    SessionConfig c;
    c.dataDir = data.path();
    c.assetsDir = assets.path();
    c.analytics = std::make_shared<MemoryAnalytics>();
    GameSession session(c);
    ScriptedInput script;
    DeviceSystem::Get().script = &script;
    UpgradesSaveFiles::instance()->unlock = true; // the charged weapon is owned
    session.Frame();
    auto* audio = dynamic_cast<NullAudio*>(DeviceSystem::Get().audio.get());
    ASSERT_NE(audio, nullptr) << "the tests run on the silent backend";
    SoundManager* sm = SoundManager::instance();
    ASSERT_NE(sm, nullptr);
    ASSERT_EQ(sm->sound_shot, "sound_Plop") << "the data reached the manager";

    Player& p = *session.runtime().FindObjectOfType<Player>();
    session.runtime().FindObjectOfType<PanelMenu>()->Play();
    session.Frame();
    // Forgets what the menu and the start of the run played, so the checks below concern only the
    // hold, the release and the ship change.
    audio->ClearPlayed();
    // Wants clip and source together, so the right sound on the wrong source fails. The helper
    // after it ignores the source, which makes the check for unwanted clips the stricter one.
    auto played = [&](const std::string& clip, SourceId on) {
        for (const PlayRecord& r : audio->Played())
            if (r.clip == clip && r.source == on) return true;
        return false;
    };
    auto playedAnywhere = [&](const std::string& clip) {
        for (const PlayRecord& r : audio->Played())
            if (r.clip == clip) return true;
        return false;
    };

    // Hold beside the ship until the gauge is full, then lift.
    const Vec3 ship = SceneCamera::main()->WorldToScreenPoint(p.currentShip->gameObject()->position());
    // Script entries are filed under a frame number, and the next frame to run is the current
    // count plus one.
    const int now = static_cast<int>(session.runtime().time.frameCount) + 1;
    script.Press(now, 0, {ship.x, ship.y + 60});
    // The cast drops a part of a frame; the two extra frames make up for it and take the gauge
    // past full.
    session.RunFrames(static_cast<int>(p.rocketInterval * 60) + 2);
    ASSERT_TRUE(p.isRocketReady());
    script.Lift(static_cast<int>(session.runtime().time.frameCount) + 1, 0);
    session.RunFrames(3);
    ASSERT_EQ(p.chargedWeaponsFired, 1);
    p.ChangeShip(1);

    EXPECT_TRUE(played("sound_Plop", sm->audioSourceShot->source())) << "each shot";
    EXPECT_TRUE(played("sound_Coins", sm->audioSource3->source())) << "the gauge full";
    EXPECT_TRUE(played("sound_HitBoss", sm->audioSource3->source())) << "the charged release";
    EXPECT_TRUE(played("sound_victory", sm->audioSourceDefault->source())) << "the ship change";
    for (const char* builtIn : {"sound_shot", "sound_RocketReady", "sound_Rocket", "sound_buttonUI"})
        EXPECT_FALSE(playedAnywhere(builtIn)) << builtIn << " was named in the code, not taken from the manager";
    // The device system holds a bare pointer to a local, which must be cleared before that local
    // goes away.
    DeviceSystem::Get().script = nullptr;
}

} // namespace
