// Data-file names and fields of the four charged weapons, each registered as its kind.
#include <string>

#include "game/data/Kinds.h"
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "game/player/Bullet_BlackHole.h"
#include "game/player/Bullet_Boomerang.h"
#include "game/player/Bullet_Homing_Missile.h"
#include "game/player/Bullet_Rocket.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Rendering.h"

namespace nf {

namespace {

// The black hole carries two circle colliders on its own object (contacts reach
// only the components of the collider's object), so a reference by object
// cannot tell them apart: the data gives their place among the object's
// colliders instead, and the weapon's entry comes after them.
template <class C> void OwnCollider(FieldReader& r, const char* key, Component& self, Ref<C>& out) {
    // An absent key is no error: out keeps what it held before.
    if (!r.has(key)) return;
    // Starting at -1 makes an index that is never filled in fail the range check below.
    int index = -1;
    r.get(key, index);
    // The index counts from 0 over colliders of every shape on the object, not just those of type
    // C. With two circles on it, 0 and 1 are accepted and 2 is refused.
    auto colliders = self.gameObject()->GetComponents<Collider2D>();
    // The code below counts on fail not returning, since it indexes the vector with no further
    // guard.
    if (index < 0 || index >= static_cast<int>(colliders.size()))
        r.fail(key, "no collider " + std::to_string(index) + " on this object (list the colliders before the weapon)");
    // C comes from the field's own Ref type, so the field's declaration decides which shape is
    // demanded; another shape casts to null.
    C* c = dynamic_cast<C*>(colliders[static_cast<std::size_t>(index)]);
    if (!c) r.fail(key, "collider " + std::to_string(index) + " is not of the expected shape");
    out = c;
}

// Keys are spelled like the fields they fill, but nothing ties the two together: renaming a field
// leaves the key, and so the data files, as they were. Plain values go through get, links to other
// components through ref.
void FillRocket(Bullet_Rocket& b, FieldReader& r) {
    r.get("bulletType", b.bulletType);
    r.get("speedBullet", b.speedBullet);
    r.get("lifeTime", b.lifeTime);
    r.ref("rocketHealthText", b.rocketHealthText);
}

void FillMissile(Bullet_Homing_Missile& b, FieldReader& r) {
    r.get("bulletType", b.bulletType);
    r.get("speedBullet", b.speedBullet);
    r.get("rotationSpeed", b.rotationSpeed);
    r.get("detectionRange", b.detectionRange);
    r.get("detectionAngle", b.detectionAngle);
    r.get("lifeTime", b.lifeTime);
    r.ref("rocketHealthText", b.rocketHealthText);
}

// The two colliders go through OwnCollider and are given as numbers in the data, while the sprites
// and the debug label are ordinary references.
void FillBlackHole(Bullet_BlackHole& b, FieldReader& r) {
    r.get("bulletType", b.bulletType);
    r.get("speedBullet", b.speedBullet);
    r.ref("spriteClosed", b.spriteClosed);
    r.ref("spriteOpened", b.spriteOpened);
    r.get("openedSpeed_Normal", b.openedSpeed_Normal);
    r.get("openedSpeed_Slow", b.openedSpeed_Slow);
    r.get("yToOpenByItself", b.yToOpenByItself);
    OwnCollider(r, "colliderBlackHole", b, b.colliderBlackHole);
    r.get("attackInterval", b.attackInterval);
    r.get("sizeWhenOpened", b.sizeWhenOpened);
    OwnCollider(r, "colliderWhenSpawned", b, b.colliderWhenSpawned);
    r.ref("lifetimeUIDebug", b.lifetimeUIDebug);
}

// Reads neither speedBullet nor lifeTime, unlike the rocket and the missile. Its one collider is
// an ordinary reference, not an index.
void FillBoomerang(Bullet_Boomerang& b, FieldReader& r) {
    r.get("bulletType", b.bulletType);
    r.get("attackInterval", b.attackInterval);
    r.get("staticDuration", b.staticDuration);
    r.get("distanceToActivateAutoAtk", b.distanceToActivateAutoAtk);
    r.ref("boomerangSpriteRenderer", b.boomerangSpriteRenderer);
    r.get("rotationSpeed", b.rotationSpeed);
    r.ref("colliderBoomerang", b.colliderBoomerang);
    r.ref("debugPowerText", b.debugPowerText);
    r.ref("pointDeRetour", b.pointDeRetour);
}

} // namespace

// Each call ties a kind's name, a component's name and the function that fills it. The kind names
// do not share one spelling style ("homing_missile" but "blackHole"), so copy them exactly as they
// stand here.
void RegisterWeaponComponents() {
    RegisterKind<BulletType, Bullet_Rocket>("rocket", "Bullet_Rocket", FillRocket);
    RegisterKind<BulletType, Bullet_Homing_Missile>("homing_missile", "Bullet_Homing_Missile", FillMissile);
    RegisterKind<BulletType, Bullet_BlackHole>("blackHole", "Bullet_BlackHole", FillBlackHole);
    RegisterKind<BulletType, Bullet_Boomerang>("boomerang", "Bullet_Boomerang", FillBoomerang);
}

} // namespace nf
