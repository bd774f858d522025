// Basic shots and their pool over real frames and real trigger contacts: the
// reuse order, the power a shot carries through enemies, the single return of
// each flight, and the ship that an enemy touches.
#include <gtest/gtest.h>

#include "PlayerScene.h"

using namespace nf;
using test::PlayerScene;

namespace {

// A launch point pointing straight up.
GameObject* Origin(PlayerScene& s, Vec3 at) {
    GameObject* o = s.runtime->CreateObject("origin");
    o->SetPosition(at);
    return o;
}

Bullet_BasicShot* Launch(PlayerScene& s, GameObject* origin, double power) {
    Bullet_BasicShot* shot = s.pool->poolBullets.Get().get();
    shot->gameObject()->SetPosition(origin->position());
    shot->SetOrigin(origin);
    shot->SetMovement();
    shot->SetPower(power);
    return shot;
}

bool Returned(PlayerScene& s, Bullet_BasicShot* shot) {
    for (auto& r : s.pool->activeBullets)
        if (r.get() == shot) return false;
    return !shot->gameObject()->activeSelf() && shot->gameObject()->position() == Vec3{0, -100, 0};
}

struct Marker : Behaviour<Marker> {};

TEST(BulletPool, ShotsAreMadeOnDemandAndTheLastReturnedIsTakenFirst) {
    PlayerScene s;
    GameObject* origin = Origin(s, {0, 0, 0});
    Bullet_BasicShot* a = Launch(s, origin, 1);
    EXPECT_EQ(s.pool->poolBullets.CountAll(), 1u) << "the first take of a run makes a shot";
    Bullet_BasicShot* b = Launch(s, origin, 1);
    Bullet_BasicShot* c = Launch(s, origin, 1);
    EXPECT_EQ(a->bulletPool.get(), s.pool);
    ASSERT_EQ(s.pool->activeBullets.size(), 3u);
    EXPECT_EQ(s.pool->activeBullets[1].get(), b) << "in the order taken";

    s.pool->poolBullets.Release(a);
    s.pool->poolBullets.Release(c);
    EXPECT_TRUE(Returned(s, a));
    EXPECT_EQ(Launch(s, origin, 1), c) << "last in, first out";
    EXPECT_EQ(Launch(s, origin, 1), a);
    EXPECT_EQ(s.pool->poolBullets.CountAll(), 3u) << "nothing new was made";

    // The end of a run sends every shot in flight back, first taken first.
    std::vector<Bullet_BasicShot*> taken;
    for (auto& r : s.pool->activeBullets) taken.push_back(r.get());
    LevelController::OnVictory.Raise();
    EXPECT_TRUE(s.pool->activeBullets.empty());
    for (Bullet_BasicShot* shot : taken) EXPECT_TRUE(Returned(s, shot));
    EXPECT_EQ(Launch(s, origin, 1), taken.back()) << "the next take is the shot returned last";
}

TEST(BulletShot, AShotSpendsWhatEachEnemyHadAndFliesOnWithTheRest) {
    PlayerScene s;
    Enemy* weak = s.MakeEnemy({0, 1, 0}, 4);
    Enemy* strong = s.MakeEnemy({0, 2.5f, 0}, 15);
    Ref<GameObject> weakObject = weak->gameObject();
    s.Frame();
    Bullet_BasicShot* shot = Launch(s, Origin(s, {0, 0, 0}), 10);
    for (int i = 0; i < 12 && weakObject; ++i) s.Frame();
    EXPECT_FALSE(weakObject) << "killed and removed";
    EXPECT_EQ(shot->power(), 6);
    EXPECT_FALSE(Returned(s, shot)) << "flies on";
    for (int i = 0; i < 12 && !shot->alreadyDestroyed(); ++i) s.Frame();
    EXPECT_EQ(strong->currentHealth, 9);
    EXPECT_EQ(shot->power(), 0);
    EXPECT_TRUE(Returned(s, shot));
}

TEST(BulletShot, AShotOfExactlyTheEnemysHitPointsKillsItAndIsReturned) {
    PlayerScene s;
    Ref<Enemy> e = s.MakeEnemy({0, 1, 0}, 7);
    s.Frame();
    Bullet_BasicShot* shot = Launch(s, Origin(s, {0, 0, 0}), 7);
    for (int i = 0; i < 12 && !shot->alreadyDestroyed(); ++i) s.Frame();
    EXPECT_TRUE(!e || e->isDestroyed) << "killed (and gone by the end of that frame)";
    EXPECT_EQ(shot->power(), 0);
    EXPECT_TRUE(Returned(s, shot));
}

TEST(BulletShot, EachFlightEndsInOneReturnWhateverEndsItFirst) {
    PlayerScene s;
    // An enemy that spends the shot and a bullet destroyer met in the same contact step.
    s.MakeEnemy({0, 1, 0}, 50);
    GameObject* destroyer = s.runtime->CreateObject("BulletDestroyer");
    destroyer->tag = "BulletDestroyer";
    destroyer->SetPosition({0, 1, 0});
    destroyer->AddComponent<BoxCollider2D>()->size = {2, 0.2f};
    s.Frame();
    Bullet_BasicShot* shot = Launch(s, Origin(s, {0, 1, 0}), 5);
    s.Frames(2);
    EXPECT_TRUE(Returned(s, shot));
    EXPECT_EQ(s.pool->poolBullets.CountInactive(), 1u) << "returned once only";

    // A shot that meets nothing comes back when its lifetime is over (1.5 s).
    Bullet_BasicShot* stray = Launch(s, Origin(s, {-4, 0, 0}), 1);
    EXPECT_EQ(stray, shot) << "the same shot again";
    stray->GetComponent<Rigidbody2D>()->velocity = {0, 0};
    s.Frames(89);
    EXPECT_FALSE(Returned(s, stray));
    s.Frames(2);
    EXPECT_TRUE(Returned(s, stray));
    EXPECT_EQ(s.pool->poolBullets.CountInactive(), 1u);
}

TEST(ShipContact, AnEnemyTouchingTheShipLosesTheRunEvenIfAShotKillsItInThatFrame) {
    PlayerScene s;
    auto* res = InGameResources::Instance();
    GameObject* boom = s.runtime->CreateTemplate("Boom");
    boom->AddComponent<Marker>();
    res->particle_ExplosionShip = boom;
    int defeats = 0;
    Subscription sub = LevelController::OnDefeat.Add([&] { ++defeats; });
    s.StartRun();
    s.player->shouldNotFire = true;
    Ship* ship = s.player->currentShip.get();
    const Vec3 shipAt = ship->gameObject()->position();

    // The enemy reaches the ship in the frame in which a projectile has killed it: it is
    // marked destroyed and only leaves at the end of that frame.
    Enemy* e = s.MakeEnemy(shipAt + Vec3{0, 5, 0}, 1);
    Ref<GameObject> enemyObject = e->gameObject();
    Bullet_BasicShot* shot = Launch(s, Origin(s, {2, 0, 0}), 1);
    s.player->allBullets.emplace_back(shot);
    s.Frame(); // the enemy's first frame
    e->gameObject()->SetPosition(shipAt);
    e->TakeDamage(5, shipAt, shipAt, BulletType::rocket);
    ASSERT_TRUE(e->isDestroyed);
    EXPECT_EQ(defeats, 0);
    s.Frame();
    EXPECT_FALSE(enemyObject) << "removed at the end of the frame";
    EXPECT_EQ(defeats, 1);
    EXPECT_FALSE(s.lc->gameStarted);
    EXPECT_TRUE(s.player->gameIsStopped);
    EXPECT_FALSE(ship->gameObject()->activeSelf()) << "the ship is gone";
    auto markers = s.runtime->FindObjectsOfType<Marker>();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->gameObject()->position(), shipAt) << "the explosion stays where the ship was";
    EXPECT_TRUE(s.pool->activeBullets.empty()) << "the defeat sent every shot back";
}

} // namespace
