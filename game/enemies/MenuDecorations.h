// The decoration enemies drifting behind the menu: they belong to the menu,
// so they leave as soon as a run starts and never share the field with play.
// The scene is loaded again after every run, which brings them back.
#pragma once

#include "game/core/LevelController.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace nf {

class MenuDecorations : public Behaviour<MenuDecorations> {
public:
    void OnEnable() override {
        Listen(LevelController::OnStartingGame, [this] { gameObject()->SetActive(false); });
    }
    void Start() override {
        LevelController* lc = LevelController::instance();
        if (lc && lc->gameStarted) gameObject()->SetActive(false);
    }
};

} // namespace nf
