/*
 * Keeps the wave, boss, world and stage labels in step with the run. The wave and boss displays
 * react to events, while the world and stage labels are written once at start from the Loading
 * record. The boss banner uses two separate events: the chooser's writes its text, and the boss's
 * own creation starts the fade. Labels go through Write, which skips an unset one.
 */
#include "game/core/ProgressDisplay.h"

#include "game/core/InGameSettings.h"
#include "game/core/Loading.h"
#include "game/core/Stage.h"
#include "game/economy/NumberAbbreviator.h"
#include "game/enemies/Enemy.h"
#include "game/spawning/EnemyBossChooser.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
void Write(const Ref<UIText>& label, const std::string& text) {
    if (UIText* t = label.get()) t->text = text;
}
// Without a progress record the displays fall back to world 1 and stage 1.
int WorldNumber() { return Loading::instance() ? Loading::instance()->currentWorld : 1; }
int StageNumber() { return Loading::instance() ? Loading::instance()->currentStage : 1; }
} // namespace

// ------------------------------------------------------------ PanelWaveUI

void PanelWaveUI::OnEnable() {
    Listen(Stage::OnSpawningWave, [this](int wave, int total) { UpdateTextWaveUI(wave, total); });
}

// Each call starts its own coroutine with its own copy of the numbers, so waves sent less than 2 s
// apart are each written in turn and the latest one stands.
void PanelWaveUI::UpdateTextWaveUI(int waveNumber, int waveTotal) { StartCoroutine(UpdateAfter(2, waveNumber, waveTotal)); }

Routine PanelWaveUI::UpdateAfter(float second, int waveNumber, int waveTotal) {
    co_await WaitForSeconds(second);
    // The wave index counts from 0 and is shown from 1: index 2 of 10 reads "Wave 3/10".
    Write(waveText, "Wave " + std::to_string(waveNumber + 1) + "/" + std::to_string(waveTotal));
}

// ------------------------------------------------------------ PanelBossIntro

void PanelBossIntro::OnEnable() {
    Listen(EnemyBossChooser::OnChoosingBoss, [this](const std::string& name, double hp) { OnChoosingBossListener(name, hp); });
    Listen(Enemy::OnInstantiatingEnemy, [this](Enemy* e) { OnInstantiatingEnemyListener(e); });
}

// The fade follows the canvas group; it must not outlive it.
void PanelBossIntro::OnDisable() {
    // The sequence would otherwise go on writing alpha to a group that may be gone.
    if (CanvasGroup* g = canvasGroup.get()) Tweens::Kill(g);
}

void PanelBossIntro::OnInstantiatingEnemyListener(Enemy* enemy) {
    CanvasGroup* g = canvasGroup.get();
    // Enemies of other types leave the banner alone; this test comes before the kill, so they
    // cannot cut short a fade that is running.
    if (!enemy || enemy->enemyType != EnemyType::Boss || !g) return;
    Tweens::Kill(g); // a second boss starts the banner over
    Tweens::Sequence()
        .Append(Tweens::Fade(g, 1, 0.5f))
        .AppendInterval(3)
        .Append(Tweens::Fade(g, 0, 0.5f));
}

// Writes the text only and leaves the alpha alone, so the banner stays as it is until a boss is
// created.
void PanelBossIntro::OnChoosingBossListener(const std::string& bossName, double hp) {
    Write(nameBossText, bossName);
    Write(endRewardUI, "HP : " + NumberAbbreviator::AbbreviateNumber(hp));
}

// ------------------------------------------------------------ WorldStageUIIntro

void WorldStageUIIntro::Start() { OnStartingGame(); }

void WorldStageUIIntro::OnStartingGame() {
    // Video captures show play without the labels.
    if (InGameSettings* s = InGameSettings::Instance(); s && s->videoMode) {
        gameObject()->SetActive(false);
        return;
    }
    Write(worldUI, "World - " + std::to_string(WorldNumber()));
    Write(stageUI, "Stage - " + std::to_string(StageNumber()));
}

// ------------------------------------------------------------ LevelUI

void LevelUI::Start() {
    UpdateText();
    // The button is only ever switched off here: at stage 7 it is hidden, and from stage 8 it
    // keeps the state the scene gave it.
    if (StageNumber() < 8)
        if (GameObject* b = resetButton.get()) b->SetActive(false);
}

// The plain numbers, as every other display writes them.
void LevelUI::UpdateText() {
    Write(worldUiText, "World " + std::to_string(WorldNumber()));
    Write(stageUiText, "Stage " + std::to_string(StageNumber()));
}

} // namespace nf
