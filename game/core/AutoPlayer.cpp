#include "game/core/AutoPlayer.h"

#include <limits>

#include "game/core/GameManager.h"
#include "game/core/LevelController.h"
#include "game/core/PanelMenu.h"
#include "game/economy/CollectMoneyPanel.h"
#include "game/economy/MoneySaveFile.h"
#include "game/economy/StageOverPanel.h"
#include "game/economy/Upgrade.h"
#include "game/economy/UpgradesPanel.h"
#include "platform/input/InputRecorder.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "platform/engine/UI.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/ScreenTransition.h"

namespace nf {

namespace {
// Fingers of the script live apart from the mouse and real touches.
const PointerKey kFinger = PointerKey::Script(7);
constexpr float kFingerHeight = 190; // screen pixels: under the ship, above the bottom strip
constexpr int kFramesBeforePlay = 30;
constexpr int kFramesAfterRun = 150;
constexpr int kFramesBetweenTaps = 30; // the next control (the new ship) comes up after the coins flew
constexpr int kFramesBetweenShopTaps = 24; // a brisk hand in the shop, still easy to follow
constexpr int kFramesToReadTheShop = 60;   // a look at the prices before the first press
} // namespace

template <class T>
bool ComponentFinder<T>::isT(Component* c) {
    const std::type_info* type = &typeid(*c);
    auto it = isT_.find(type);
    if (it == isT_.end()) it = isT_.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
    return it->second;
}

template <class T>
std::vector<T*> ComponentFinder<T>::All(const Runtime& rt) {
    std::vector<T*> out;
    for (Component* c : rt.FindObjectsOfType<Component>())
        if (isT(c)) out.push_back(static_cast<T*>(c));
    return out;
}

template <class T>
T* ComponentFinder<T>::First(const Runtime& rt) {
    for (Component* c : rt.FindObjectsOfType<Component>())
        if (isT(c)) return static_cast<T*>(c);
    return nullptr;
}

AutoPlayer::AutoPlayer(GameSession& session, bool pressPlay, bool playItself)
    : session_(session), pressPlay_(pressPlay || playItself), playItself_(playItself) {
    onVictory_ = LevelController::OnVictory.Add([this] { ++victories_; });
    onDefeat_ = LevelController::OnDefeat.Add([this] { ++defeats_; });
}

AutoPlayer::~AutoPlayer() {
    if (fingerDown_ || tapRelease_) DeviceSystem::Get().input.Fingers().Release(kFinger);
}

// ------------------------------------------------------------ shopping
//
// The shopping policy, one purchase per press, repeated while anything is
// affordable, as a player who wants the most firepower per coin would shop:
//   1. The next ship, when ships are bought and it is offered and affordable:
//      it multiplies the damage a hundredfold, and whatever is bought for the
//      old ship is left behind with it.
//   2. The charged weapon, as soon as it is affordable: the biggest single step.
//   3. Otherwise the cheapest affordable row (the higher row on a tie). While the
//      weapon is locked but within reach (the bank covers half its price or
//      more), only what leaves enough in the bank for it, so cheap fire-rate
//      levels never keep it out of reach; a weapon far out of reach is not
//      saved for.
// Rows are read off the panel as drawn (shown, affordable, the price shown), so
// the policy sees exactly what a player sees. Nothing random: the same bank and
// levels make the same purchases.
namespace {

bool Offered(const Upgrade* row) {
    if (!row || !row->gameObject()->activeInHierarchy() || !row->icanBuyThisUpgrade) return false;
    const Button* buy = row->buttonNextUpgradePrice.get();
    return buy && buy->gameObject()->activeInHierarchy() && buy->IsInteractable();
}

Upgrade* ChooseRow(const UpgradesPanel& panel) {
    auto offered = [&](UpgradeType type) {
        Upgrade* row = panel.GetUpgrade(type);
        return Offered(row) ? row : nullptr;
    };
    if (Upgrade* ship = offered(UpgradeType::evolveShip)) return ship;
    if (Upgrade* weapon = offered(UpgradeType::unlock)) return weapon;
    const MoneySaveFile* file = MoneySaveFile::instance();
    const std::uint64_t bank = file ? file->moneyGeneral : 0;
    std::uint64_t reserve = 0;
    if (const Upgrade* weapon = panel.GetUpgrade(UpgradeType::unlock);
        weapon && weapon->gameObject()->activeInHierarchy() && bank >= weapon->shownPrice / 2)
        reserve = weapon->shownPrice;
    Upgrade* cheapest = nullptr;
    for (const auto& ref : panel.AllUpgrades) {
        Upgrade* row = ref.get();
        if (!Offered(row) || row->shownPrice > bank || bank - row->shownPrice < reserve) continue;
        if (!cheapest || row->shownPrice < cheapest->shownPrice) cheapest = row;
    }
    return cheapest;
}

} // namespace

bool AutoPlayer::tapButton(Button* button) {
    if (!button || !button->IsInteractable()) return false;
    const Vec2 at = centreOf(*button);
    if (UISystem::Get().HitTest(at) != button) return false; // hidden or covered
    DeviceSystem::Get().input.Fingers().Press(kFinger, at);
    tapRelease_ = true;
    tapAt_ = at;
    return true;
}

bool AutoPlayer::shop(bool mayOpenFromMenu) {
    StageOverPanel* overlay = overlays_.First(session_.runtime());
    UpgradesPanel* panel = overlay ? overlay->upgradesPanel.get() : nullptr;
    if (!panel) return false;
    if (shopWait_ > 0) {
        --shopWait_;
        return true;
    }
    if (!overlay->IsOpen()) {
        if (!mayOpenFromMenu || shoppedThisVisit_) return false;
        // A player shops once the menu has faded in.
        if (const ScreenTransition* fade = fades_.First(session_.runtime()); fade && !fade->finished())
            return true;
        shoppedThisVisit_ = true;
        // The menu's badge on the upgrades button says whether anything is affordable.
        PanelMenu* menu = menus_.First(session_.runtime());
        GameObject* badge = menu ? menu->pastille.get() : nullptr;
        if (!badge || !badge->activeInHierarchy() || !badge->parent()) return false;
        if (!tapButton(badge->parent()->GetComponent<Button>())) return false;
        shopWait_ = kFramesToReadTheShop;
        return true;
    }
    if (Upgrade* row = ChooseRow(*panel); row && tapButton(row->buttonNextUpgradePrice.get())) {
        ++purchasesPressed_;
        shopWait_ = kFramesBetweenShopTaps;
        return true;
    }
    GameObject* close = overlay->gameObject()->Find("CloseButton");
    if (close && tapButton(close->GetComponent<Button>())) {
        // Play is pressed a moment later; a run goes on at once.
        shopWait_ = mayOpenFromMenu ? kFramesBetweenShopTaps : 0;
        return true;
    }
    return false;
}

bool AutoPlayer::shopDuringRun() {
    StageOverPanel* overlay = overlays_.First(session_.runtime());
    if (!overlay || !overlay->IsOpen()) return false;
    // The finger that steered comes off the field before it presses in the shop.
    if (fingerDown_) {
        DeviceSystem::Get().input.Fingers().Release(kFinger, {fingerX_, kFingerHeight});
        fingerDown_ = false;
        holdFrames_ = 0;
        return true;
    }
    shop(false);
    return true; // no steering under the shop
}

void AutoPlayer::pressPlay() {
    shoppedThisVisit_ = false; // the next menu visit shops again
    // Not a finger on the button: a recording keeps it as a press of its own.
    RecordCommand("play");
    PressPlay(session_.runtime());
}

void AutoPlayer::PressPlay(Runtime& rt) {
    // The same path as the menu's Play button.
    if (PanelMenu* menu = rt.FindObjectOfType<PanelMenu>()) {
        menu->Play();
        return;
    }
    if (LevelController* lc = LevelController::instance()) lc->StartGame();
}

bool AutoPlayer::tapContinue() {
    // The panel's continue control, pressed like a finger would: down, then up.
    for (Button* b : buttons_.All(session_.runtime())) {
        if (b->gameObject()->name != "ContinueButton" || !b->IsInteractable()) continue;
        if (UISystem::Get().HitTest(centreOf(*b)) != b) continue; // hidden or covered
        Vec2 at = centreOf(*b);
        Input& input = DeviceSystem::Get().input;
        input.Fingers().Press(kFinger, at);
        tapRelease_ = true;
        tapAt_ = at;
        return true;
    }
    return false;
}

Vec2 AutoPlayer::centreOf(const UIElement& e) {
    Vec2 lo = e.min();
    Vec3 s = e.gameObject()->lossyScale();
    return {lo.x + e.size.x * s.x * 0.5f, lo.y + e.size.y * s.y * 0.5f};
}

void AutoPlayer::continueAfterRun() {
    if (tapContinue()) return;
    // A scene without the reward panel: move on as its control would, once.
    if (movedOnByHand_ || collectPanels_.First(session_.runtime())) return;
    GameManager* gm = gameManagers_.First(session_.runtime());
    if (!gm) return;
    movedOnByHand_ = true;
    if (victories_ > victoriesSeenAtContinue_) gm->GoToNextLevel();
    else gm->ReplayGame();
}

void AutoPlayer::steerFinger() {
    Input& input = DeviceSystem::Get().input;
    SceneCamera* cam = SceneCamera::main();
    Player* player = players_.First(session_.runtime());
    if (!cam || !player) return;
    const float shipX = cam->WorldToScreenPoint(player->transform()->position()).x;
    // The lowest enemy still above the ship is the most urgent one.
    float targetX = shipX;
    float lowest = std::numeric_limits<float>::max();
    for (Enemy* e : enemies_.All(session_.runtime())) {
        Vec3 s = cam->WorldToScreenPoint(e->transform()->position());
        if (s.y < lowest && s.y < Screen::height() - 10) {
            lowest = s.y;
            targetX = s.x;
        }
    }
    targetX = mathf::Clamp(targetX, 14.0f, Screen::width() - 14.0f);
    // The ship moves by the finger's movement, so a press starts where the ship
    // is and the drag carries it to the target, at a hand's speed.
    ++holdFrames_;
    if (fingerDown_ && holdFrames_ > 240) {
        input.Fingers().Release(kFinger, {fingerX_, kFingerHeight});
        fingerDown_ = false;
        holdFrames_ = 0;
        return;
    }
    if (!fingerDown_) {
        fingerX_ = shipX;
        input.Fingers().Press(kFinger, {fingerX_, kFingerHeight});
        fingerDown_ = true;
        return;
    }
    constexpr float kMaxStep = 14; // screen pixels a frame
    fingerX_ += mathf::Clamp(targetX - shipX, -kMaxStep, kMaxStep);
    input.Fingers().Move(kFinger, {fingerX_, kFingerHeight});
}

void AutoPlayer::BeforeFrame() {
    if (!pressPlay_) return;
    if (tapRelease_) {
        DeviceSystem::Get().input.Fingers().Release(kFinger, tapAt_);
        tapRelease_ = false;
        return;
    }
    LevelController* lc = LevelController::instance();
    if (!lc) return;
    if (runEndSeen_ && !endedRun_) {
        // The ended run's scene was left: the next run begins at the menu.
        ++runsFinished_;
        victoriesSeenAtContinue_ = victories_;
        runEndSeen_ = false;
        framesSinceEnd_ = 0;
        movedOnByHand_ = false;
    }
    if (!runEndSeen_ && lc->runEnded()) {
        runEndSeen_ = true;
        endedRun_ = lc;
    }
    if (!lc->gameStarted && !lc->runEnded()) {
        if (runSeen_ && !playItself_) return; // --play presses Play once
        if (++framesAtMenu_ >= kFramesBeforePlay) {
            if (playItself_ && shop(true)) return; // shopping first, a press at a time
            framesAtMenu_ = 0;
            runSeen_ = true;
            pressPlay();
        }
        return;
    }
    if (lc->gameStarted) {
        if (playItself_ && shopDuringRun()) return;
        if (playItself_) steerFinger();
        return;
    }
    // The run has ended.
    if (fingerDown_) {
        DeviceSystem::Get().input.Fingers().Release(kFinger);
        fingerDown_ = false;
    }
    if (!playItself_) return;
    if (++framesSinceEnd_ >= kFramesAfterRun) {
        framesSinceEnd_ = kFramesAfterRun - kFramesBetweenTaps;
        continueAfterRun();
    }
}

} // namespace nf
