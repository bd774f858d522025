// Picks the boss's picture, colour and name by stage number on its first frame
// and announces the boss to the intro panel.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"
#include "platform/math/Math.h"

namespace nf {

class SpriteRenderer;
class TextLabel;

class EnemyBossChooser : public Behaviour<EnemyBossChooser> {
public:
    std::vector<std::string> bossNames; // by stage number; entry 0 is never played
    std::string currentBossName;
    std::vector<std::string> spriteBoss; // sprite names by stage number
    std::vector<Color> colorBoss;        // tints by stage number
    Ref<SpriteRenderer> bossSpriteRenderer;
    Ref<TextLabel> textHp; // not used here

    static inline GameEvent<std::string, double> OnChoosingBoss;

    void Start() override;
};

} // namespace nf
