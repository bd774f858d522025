/*
 * Gives the enemy movers' callbacks empty bodies; a program can hold just one definition of each,
 * so these take the place of the moving ones and never sit beside them.
 */
#include "game/enemies/Enemy_Boss_Behavior.h"
#include "game/enemies/Enemy_Horizontal.h"
#include "game/enemies/Enemy_Oscillate.h"
#include "game/enemies/Enemy_SMovement.h"
#include "game/enemies/Enemy_Vertical.h"
#include "game/enemies/OrbitMovement.h"

namespace nf {

void Enemy_Vertical::Awake() {}
void Enemy_Vertical::Update() {}
void Enemy_Horizontal::Start() {}
void Enemy_Horizontal::Update() {}
void Enemy_Oscillate::Awake() {}
void Enemy_Oscillate::Update() {}
void Enemy_SMovement::Start() {}
void Enemy_SMovement::Update() {}
void OrbitMovement::Update() {}
void Enemy_Boss_Behavior::Awake() {}
void Enemy_Boss_Behavior::OnEnable() {}
void Enemy_Boss_Behavior::Start() {}
void Enemy_Boss_Behavior::Update() {}
void Enemy_Boss_Behavior::TriggerBump(BulletType) {}
void Enemy_Boss_Behavior::TriggerGoDown() {}
// The co_return makes this a coroutine, which ends without waiting.
Routine Enemy_Boss_Behavior::GoDown_Couroutine() { co_return; }
void Enemy_Boss_Behavior::Bump() {}

} // namespace nf
