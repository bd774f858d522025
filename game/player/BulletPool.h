// Keeps returned basic shots and hands them out again: thousands are fired in
// a run and none is destroyed while it lasts. The free list is a stack, so the
// shot returned last is the next one taken.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Pool.h"

namespace nf {

class Bullet_BasicShot;

class BulletPool : public Behaviour<BulletPool> {
public:
    static constexpr std::size_t kCapacity = 3000; // room reserved in the free list; nothing is made in advance
    static constexpr std::size_t kMaxKept = 10000;  // a return beyond this destroys the shot

    Ref<Bullet_BasicShot> bulletPrefab;
    ObjectPool<Ref<Bullet_BasicShot>> poolBullets;
    bool collectionChecks = true; // handed to the pool, which does not check: each shot guards itself
    std::vector<Ref<Bullet_BasicShot>> activeBullets; // out of the pool, in the order taken

    void OnEnable() override;
    void Start() override;

    Ref<Bullet_BasicShot> CreateNewBullet();
    void OnTakeFromPool(Ref<Bullet_BasicShot> bullet);
    void OnReturnedToPool(Ref<Bullet_BasicShot> bullet);
    void OnDestroyPoolObject(Ref<Bullet_BasicShot> bullet);
    // Sends every shot in flight back (end of a run).
    void DestroyAllBullets();
    void StopAllPool();
};

} // namespace nf
