// The scripted finger: presses Play when the menu is up and, when playing by
// itself, drags the ship under the lowest threatening enemy, holds to fire,
// lifts now and then to release the charged weapon, and moves on from the end
// of a run to the next one by pressing the continue controls the screens show
// (collect, then the new ship). A run counts as finished once its scene is
// left. Before each run it shops: it opens the menu's shop when the badge
// shows something affordable, buys by the policy written at the top of
// AutoPlayer.cpp's shopping code, and closes the shop; a shop that opens during
// a run is served the same way. Every press goes through the interface.
// The headless tests and `--autoplay` use the same one.
#pragma once

#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "game/core/GameSession.h"
#include "game/core/LevelController.h"
#include "platform/engine/UI.h"

namespace nf {

class Enemy;
class Player;
class StageOverPanel;
class PanelMenu;
class ScreenTransition;
class CollectMoneyPanel;
class GameManager;

// Finds the scene's components of type T exactly as Runtime::FindObjectsOfType
// does (the same components, in the same order), but asks once per component
// class whether it is a T instead of a dynamic_cast of every component every
// frame, which was half the cost of a headless frame.
template <class T>
class ComponentFinder {
public:
    std::vector<T*> All(const Runtime& rt);
    T* First(const Runtime& rt);

private:
    bool isT(Component* c);
    std::unordered_map<const std::type_info*, bool> isT_; // by the component's own class
};

class AutoPlayer {
public:
    AutoPlayer(GameSession& session, bool pressPlay, bool playItself);
    // Lifts the script's finger: a press left down would swallow the next player's first tap.
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;
    // Feeds this frame's finger into the input, before the frame runs.
    void BeforeFrame();
    int runsFinished() const { return runsFinished_; }
    int victories() const { return victories_; }
    int defeats() const { return defeats_; }
    // Buy buttons pressed so far.
    int purchasesPressed() const { return purchasesPressed_; }
    // The menu's Play (or the next run's start), pressed straight; a replay presses it the same way.
    static void PressPlay(Runtime& rt);

private:
    void pressPlay();
    void continueAfterRun();
    bool tapContinue();
    static Vec2 centreOf(const UIElement& e);
    void steerFinger();
    // One step of shopping; false once there is nothing (more) to do in the shop.
    bool shop(bool mayOpenFromMenu);
    // A shop that opened during the run: true while it keeps the finger busy.
    bool shopDuringRun();
    // Presses a visible, uncovered button like a finger (released next frame).
    bool tapButton(Button* button);

    GameSession& session_;
    bool pressPlay_, playItself_;
    bool fingerDown_ = false;
    bool tapRelease_ = false;
    Vec2 tapAt_{};
    int victoriesSeenAtContinue_ = 0;
    float fingerX_ = 0;
    bool runSeen_ = false;
    int framesAtMenu_ = 0;
    int framesSinceEnd_ = 0;
    bool movedOnByHand_ = false;
    bool runEndSeen_ = false;
    Ref<LevelController> endedRun_; // the controller of the run that ended; null once its scene is left
    int holdFrames_ = 0;
    int shopWait_ = 0;              // frames until the next press in the shop
    bool shoppedThisVisit_ = false; // the shop was visited since the last Play
    int purchasesPressed_ = 0;
    int runsFinished_ = 0, victories_ = 0, defeats_ = 0;
    Subscription onVictory_, onDefeat_;
    ComponentFinder<Enemy> enemies_;
    ComponentFinder<Player> players_;
    ComponentFinder<StageOverPanel> overlays_;
    ComponentFinder<PanelMenu> menus_;
    ComponentFinder<ScreenTransition> fades_;
    ComponentFinder<Button> buttons_;
    ComponentFinder<CollectMoneyPanel> collectPanels_;
    ComponentFinder<GameManager> gameManagers_;
};

} // namespace nf
