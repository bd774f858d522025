// The small displays that tell the player where they are: the wave counter
// during a stage, the world and stage labels of the run, the boss's banner
// (name and hit points, faded in when the boss appears) and the level label.
// They only read the progress record and listen to game events.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace nf {

class CanvasGroup;
class Enemy;
class UIText;

// "Wave 3/10", written 2 s after each wave is sent.
class PanelWaveUI : public Behaviour<PanelWaveUI> {
public:
    Ref<UIText> waveText;

    void OnEnable() override;
    void UpdateTextWaveUI(int waveNumber, int waveTotal);
    Routine UpdateAfter(float second, int waveNumber, int waveTotal);
};

// The boss's banner: its chooser names it and gives its hit points; the banner
// fades in when the boss itself appears (0.5 s), stays 3 s and fades out (0.5 s).
class PanelBossIntro : public Behaviour<PanelBossIntro> {
public:
    Ref<CanvasGroup> canvasGroup;
    Ref<UIText> nameBossText;
    Ref<UIText> endRewardUI; // "HP : " and the boss's hit points, abbreviated

    void OnEnable() override;
    void OnDisable() override;
    void OnInstantiatingEnemyListener(Enemy* enemy);
    void OnChoosingBossListener(const std::string& bossName, double hp);
    void ShowBossIntroUI() {}
};

// "World - 2" and "Stage - 3" for the run; switched off in video mode.
class WorldStageUIIntro : public Behaviour<WorldStageUIIntro> {
public:
    Ref<UIText> worldUI;
    Ref<UIText> stageUI;
    Ref<CanvasGroup> canvasGroup; // not used by the code

    void Start() override;
    void OnStartingGame();
};

// "World 2" and "Stage 3", with the debug reset button offered from stage 8 on.
class LevelUI : public Behaviour<LevelUI> {
public:
    Ref<UIText> stageUiText;
    Ref<UIText> worldUiText;
    Ref<GameObject> resetButton;

    void Start() override;
    void UpdateText();
};

// Marks the level display's object; it has no behaviour.
class WorldLevelUI : public Behaviour<WorldLevelUI> {};

// Data-file names and fields of the displays above (called with the screens').
void RegisterProgressDisplayComponents();

} // namespace nf
