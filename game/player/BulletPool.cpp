/*
 * Supplies basic shots from an object pool and keeps activeBullets in step with the shots that are
 * out. Start wires this component's own methods into the pool as its callbacks, so taking or
 * releasing a shot through poolBullets also updates the list. Defeat, victory and the quit panel
 * all lead to DestroyAllBullets, which releases the shots instead of destroying them.
 */
#include "game/player/BulletPool.h"

#include <algorithm>

#include "game/core/LevelController.h"
#include "game/core/RunEvents.h"
#include "game/player/Bullet_BasicShot.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace nf {

void BulletPool::OnEnable() {
    Listen(LevelController::OnDefeat, [this] { DestroyAllBullets(); });
    Listen(LevelController::OnVictory, [this] { DestroyAllBullets(); });
    Listen(PanelEvents::OnQuitGamePanel, [this] { DestroyAllBullets(); });
}

void BulletPool::Start() {
    poolBullets = ObjectPool<Ref<Bullet_BasicShot>>(
        [this] { return CreateNewBullet(); }, [this](Ref<Bullet_BasicShot> b) { OnTakeFromPool(b); },
        [this](Ref<Bullet_BasicShot> b) { OnReturnedToPool(b); },
        [this](Ref<Bullet_BasicShot> b) { OnDestroyPoolObject(b); }, collectionChecks, kCapacity, kMaxKept);
}

Ref<Bullet_BasicShot> BulletPool::CreateNewBullet() {
    Bullet_BasicShot* shot = rt().Instantiate(bulletPrefab.get(), Vec3{0, 0, 0}, Quat{}, nullptr);
    // Set once at creation: a reused shot keeps this link and needs it to release itself.
    if (shot) shot->bulletPool = this;
    return shot;
}

void BulletPool::OnTakeFromPool(Ref<Bullet_BasicShot> bullet) {
    if (Bullet_BasicShot* b = bullet.get()) {
        b->gameObject()->SetActive(true);
        activeBullets.push_back(bullet);
    }
}

void BulletPool::OnReturnedToPool(Ref<Bullet_BasicShot> bullet) {
    Bullet_BasicShot* b = bullet.get();
    if (!b) return;
    b->gameObject()->SetPosition({0, -100, 0});
    b->gameObject()->SetActive(false);
    // Matched by handle, since takes and returns come in different orders; a shot not in the list
    // is simply left out of the erase.
    const Handle h = bullet.handle();
    auto it = std::find_if(activeBullets.begin(), activeBullets.end(),
                           [h](const Ref<Bullet_BasicShot>& r) { return r.handle() == h; });
    if (it != activeBullets.end()) activeBullets.erase(it);
}

void BulletPool::OnDestroyPoolObject(Ref<Bullet_BasicShot> bullet) {
    if (Bullet_BasicShot* b = bullet.get()) rt().Destroy(b->gameObject());
}

void BulletPool::DestroyAllBullets() {
    Log::Write("Destroy All Bullets");
    while (!activeBullets.empty()) {
        // Copied, not referenced, because the release below erases this element from the vector.
        Ref<Bullet_BasicShot> first = activeBullets.front();
        // OnReturnedToPool leaves early for such a shot, so releasing it would never shorten the
        // list and the loop would not end.
        if (!first) { // a shot whose object went away some other way
            activeBullets.erase(activeBullets.begin());
            continue;
        }
        poolBullets.Release(first);
    }
}

void BulletPool::StopAllPool() { poolBullets.Clear(); }

} // namespace nf
