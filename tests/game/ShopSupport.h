// The game's own scene with the shop, for the shop's tests: save files written
// before the launch (world, ship, unlock, bank), real frames, presses through
// the interface, and the save files read back from disk.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "game/core/GameSession.h"
#include "game/data/SaveRecords.h"
#include "game/economy/StageOverPanel.h"
#include "game/economy/Upgrade.h"
#include "game/economy/UpgradesPanel.h"
#include "game/fx/ImageColorFlasher.h"
#include "platform/engine/Analytics.h"
#include "platform/engine/Devices.h"
#include "platform/engine/UI.h"
#include "platform/input/ScriptedInput.h"
#include "platform/nrbf/Nrbf.h"

namespace nf::test {

// Where a new game starts: the world, the ship level in use and its weapon, the bank.
struct Start {
    int world = 1;
    int ship = 0;
    bool unlocked = false;
    std::uint64_t bank = 0;
};

struct ShopScene : ::testing::Test {
    TempDir data;
    std::unique_ptr<GameSession> session;
    ScriptedInput script;

    // A new game on a fresh data folder.
    void Launch(const Start& s = {}, std::uint64_t seed = 4) {
        Quit();
        for (const auto& file : std::filesystem::directory_iterator(data.path())) std::filesystem::remove_all(file);
        PlayerData progress;
        progress.currentWorld = s.world;
        progress.currentStage = 1;
        WriteRecord(data / "save_02.dat", progress);
        UpgradesDataInFile levels;
        levels._level_Upgrade_Ship = s.ship;
        levels._unlock = s.unlocked;
        WriteRecord(data / "upgrades_data.dat", levels);
        MoneyDataInFile money;
        money.moneyGeneral = s.bank;
        WriteRecord(data / "money_data.dat", money);
        SessionConfig c;
        c.seed = seed;
        c.dataDir = data.path();
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
        script = ScriptedInput{}; // a new session counts its frames from 0 again
        DeviceSystem::Get().script = &script;
        session->RunFrames(2);
    }
    void TearDown() override { Quit(); }
    void Quit() {
        if (!session) return;
        DeviceSystem::Get().script = nullptr;
        session.reset();
    }

    Runtime& rt() { return session->runtime(); }
    GameObject* Find(const std::string& path) {
        auto slash = path.find('/', 1);
        std::string rootName = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        GameObject* root = session->content().loader().SceneObject(rootName);
        if (!root || slash == std::string::npos) return root;
        return root->Find(path.substr(slash + 1));
    }
    StageOverPanel& overlay() { return *Find("/Shop")->GetComponent<StageOverPanel>(); }
    UpgradesPanel& panel() { return *Find("/Shop/Panel")->GetComponent<UpgradesPanel>(); }
    Upgrade& Row(UpgradeType type) { return *panel().GetUpgrade(type); }

    // A finger press and lift on an object's centre: the path a real touch takes.
    void Tap(GameObject* o) {
        ASSERT_NE(o, nullptr);
        session->Frame(); // what a changed state looks like (the rows close up) is drawn first
        Vec3 p = o->position();
        script.Tap(static_cast<int>(rt().time.frameCount) + 1, 0, {p.x, p.y});
        session->RunFrames(3);
    }
    void TapBuy(UpgradeType type) { Tap(Row(type).buttonNextUpgradePrice->gameObject()); }
    void OpenFromMenu() { Tap(Find("/Canvas/Menu/UpgradesEntry")); }
    void Close() { Tap(Find("/Shop/CloseButton")); }

    // What a player sees of a row.
    static bool Shown(const Upgrade& row) { return row.gameObject()->activeInHierarchy(); }
    static std::string Title(const Upgrade& row) { return row.upgradeNameText->text; }
    static std::string Level(const Upgrade& row) { return row.levelUpgradeText->text; }
    static std::string Value(const Upgrade& row) { return row.currentUpgradeText->text; }
    static std::string Price(const Upgrade& row) { return row.nextUpgradePrice->text; }
    static bool Locked(const Upgrade& row) { return row.iconLock->gameObject()->activeInHierarchy(); }
    static bool CoinShown(const Upgrade& row) { return row.iconMoney->gameObject()->activeInHierarchy(); }
    static bool ButtonShown(const Upgrade& row) { return row.buttonNextUpgradePrice->gameObject()->activeInHierarchy(); }
    static bool Buyable(const Upgrade& row) { return row.buttonNextUpgradePrice->interactable; }
    static bool Blinking(const Upgrade& row) { return row.buttonFlasher->isFlashing; }
};

} // namespace nf::test
