#include "game/spawning/EnemyBossChooser.h"

#include "game/core/Loading.h"
#include "game/enemies/Enemy.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"

namespace nf {

namespace {
// The entry for the stage; stages beyond a list take its last entry rather than
// reading past it.
template <class T> const T* EntryFor(const std::vector<T>& list, int stage) {
    if (list.empty()) return nullptr;
    std::size_t i = stage < 0 ? 0 : static_cast<std::size_t>(stage);
    return &list[std::min(i, list.size() - 1)];
}
} // namespace

void EnemyBossChooser::Start() {
    int stage = Loading::instance() ? Loading::instance()->currentStage : 1;
    if (SpriteRenderer* renderer = bossSpriteRenderer.get()) {
        if (const std::string* sprite = EntryFor(spriteBoss, stage)) renderer->sprite = *sprite;
        if (const Color* color = EntryFor(colorBoss, stage)) renderer->color = *color;
    }
    if (const std::string* name = EntryFor(bossNames, stage)) currentBossName = *name;
    Enemy* enemy = GetComponent<Enemy>();
    OnChoosingBoss.Raise(currentBossName, enemy ? enemy->Health : 0.0);
}

} // namespace nf
