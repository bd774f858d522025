// The four charged weapons in running scenes: the piercing rocket and missile,
// the pulsing black hole and boomerang, and the end of a run clearing them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "game/core/InGameResources.h"
#include "game/core/LevelController.h"
#include "game/data/Prefabs.h"
#include "game/economy/NumberAbbreviator.h"
#include "game/enemies/Enemy.h"
#include "game/player/Bullet_BlackHole.h"
#include "game/player/Bullet_Boomerang.h"
#include "game/player/Bullet_Homing_Missile.h"
#include "game/player/Bullet_Rocket.h"
#include "platform/engine/Files.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Rendering.h"

using namespace nf;

namespace {

// Marks the rocket-burst effect so a test can count its clones.
struct Burst : Behaviour<Burst> {};

// Fixture for weapons assembled by hand from components, with no data files. Each factory returns
// a weapon already launched from the given launch point, so a test only has to run frames. Tests
// hold objects in Ref, which turns false once its object is destroyed. They use that to detect a
// kill or a spent weapon, where a raw pointer would dangle.
struct WeaponScene : ::testing::Test {
    Runtime runtime;

    WeaponScene() {
        // The catalogue supplies the burst effect of a spent rocket or missile.
        GameObject* fx = runtime.CreateTemplate("FX_DestroyRocket");
        fx->AddComponent<Burst>();
        GameObject* res = runtime.CreateObject("InGameResources");
        res->AddComponent<InGameResources>()->particle_DestroyRocket = fx;
    }

    // Counts the clones now in the scene; the template from CreateTemplate does not count, as
    // tests with no burst expect 0. Clones of earlier shots may still be there, so a test with
    // several shots compares against an earlier count or adds the shots up.
    int Bursts() const { return static_cast<int>(runtime.FindObjectsOfType<Burst>().size()); }

    // Sets both health fields, because tests compare currentHealth with the starting points from
    // the first frame on. If only Health were set, a wait such as "currentHealth differs from hp"
    // could end before the weapon had arrived.
    Enemy* MakeEnemy(Vec3 at, double hp, float radius = 0.4f) {
        GameObject* o = runtime.CreateObject("enemy");
        o->tag = "Enemy";
        o->SetPosition(at);
        o->AddComponent<CircleCollider2D>()->radius = radius;
        Enemy* e = o->AddComponent<Enemy>();
        e->Health = hp;
        e->currentHealth = hp;
        return e;
    }

    // A launch point on the ship: its up axis is the launch direction.
    GameObject* Origin(Vec3 at, float angleDegrees = 0) {
        // Angles run counterclockwise from straight up: 0 launches up, -30 leans to the right, -90
        // points right along +x.
        GameObject* o = runtime.CreateObject("launch point");
        o->SetPosition(at);
        o->SetRotation(Quat::AngleAxisZ(angleDegrees));
        return o;
    }

    // Set up like a template: its fields are in place before it wakes.
    GameObject* Unborn(const char* name) {
        GameObject* o = runtime.CreateObject(name);
        o->SetActive(false);
        return o;
    }

    // The label sits on a child object of its own rather than on the weapon, because a weapon may
    // treat the two separately: the boomerang detaches its label at launch and leaves it behind.
    TextLabel* AddLabel(GameObject* parent) {
        GameObject* l = runtime.CreateObject("label", parent);
        return l->AddComponent<TextLabel>();
    }

    // With default colliders, the 0.9 high box and an enemy of radius 0.4 at y = 2 touch when the
    // rocket's centre is near 2 - 0.4 - 0.45 = 1.15. At 12 units a second that takes about 0.1 s,
    // so the 60 frame limits in the tests leave plenty of room.
    Bullet_Rocket* Rocket(GameObject* origin, double power) {
        GameObject* o = Unborn("rocket");
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<BoxCollider2D>()->size = {0.3f, 0.9f};
        Bullet_Rocket* b = o->AddComponent<Bullet_Rocket>();
        b->speedBullet = 12;
        b->lifeTime = 3;
        b->rocketHealthText = AddLabel(o);
        o->SetActive(true);
        // The launch routine's order.
        b->SetPower(power);
        b->SetOrigin(origin);
        b->SetMovement();
        return b;
    }

    // detectionAngle is the full width of the cone, so 90 accepts targets up to 45 degrees off.
    // rotationSpeed is not in degrees: it limits how much the velocity vector may change per
    // second, so the default of 20 turns a missile flying at 10 only gradually.
    Bullet_Homing_Missile* Missile(GameObject* origin, double power, float rotationSpeed = 20) {
        GameObject* o = Unborn("missile");
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<BoxCollider2D>()->size = {0.25f, 0.6f};
        Bullet_Homing_Missile* b = o->AddComponent<Bullet_Homing_Missile>();
        b->speedBullet = 10;
        b->rotationSpeed = rotationSpeed;
        b->detectionRange = 8;
        b->detectionAngle = 90;
        b->lifeTime = 4;
        b->rocketHealthText = AddLabel(o);
        o->SetActive(true);
        b->SetPower(power);
        b->SetOrigin(origin);
        b->SetMovement();
        return b;
    }

    // Two circles share the object: the small one meets enemies while the hole is closed, the
    // larger one is the damage zone. Both scale with the object. At the starting scale of 0.4 the
    // closed radius is 0.2, and at the opened size of 1.5 the zone radius is 1.5. A yToOpen far
    // above the scene, such as 50, leaves contact as the only way to open.
    Bullet_BlackHole* BlackHole(GameObject* origin, double power, float duration, float yToOpen) {
        GameObject* o = Unborn("black hole");
        o->AddComponent<Rigidbody2D>();
        CircleCollider2D* closed = o->AddComponent<CircleCollider2D>();
        closed->radius = 0.5f;
        CircleCollider2D* zone = o->AddComponent<CircleCollider2D>();
        zone->radius = 1.0f;
        // The zone starts off because it is on only while the hole pulses. Left on, it would meet
        // enemies well outside the closed collider.
        zone->SetEnabled(false);
        GameObject* closedLook = runtime.CreateObject("closed", o);
        GameObject* openLook = runtime.CreateObject("open", o);
        Bullet_BlackHole* b = o->AddComponent<Bullet_BlackHole>();
        b->speedBullet = 6;
        b->spriteClosed = closedLook;
        b->spriteOpened = openLook;
        b->openedSpeed_Normal = 0.5f;
        b->openedSpeed_Slow = 0.2f;
        b->yToOpenByItself = yToOpen;
        b->colliderBlackHole = zone;
        b->colliderWhenSpawned = closed;
        b->attackInterval = 0.25f;
        b->sizeWhenOpened = 1.5f;
        b->lifetimeUIDebug = AddLabel(o);
        o->SetActive(true);
        b->SetPower(power);
        b->SetDuration(duration);
        b->SetOrigin(origin);
        b->SetMovement();
        return b;
    }

    // The launch order differs from the other weapons: SetMovement comes before SetDistance and
    // SetLevelUpgrade. The speed depends on the distance level, so the body still has velocity 0
    // when this returns and gets its real speed in the first frame. With no player transform
    // given, it flies home to the launch point.
    Bullet_Boomerang* Boomerang(GameObject* origin, double power, float distance, int distanceLevel) {
        GameObject* o = Unborn("boomerang");
        o->AddComponent<Rigidbody2D>();
        BoxCollider2D* box = o->AddComponent<BoxCollider2D>();
        box->size = {0.8f, 0.8f};
        Bullet_Boomerang* b = o->AddComponent<Bullet_Boomerang>();
        b->attackInterval = 0.2f;
        b->staticDuration = 0.5f;
        b->distanceToActivateAutoAtk = 1;
        b->rotationSpeed = 720;
        b->colliderBoomerang = box;
        b->debugPowerText = AddLabel(o);
        o->SetActive(true);
        b->SetOrigin(origin);
        b->SetPlayerTransform(nullptr);
        b->SetPower(power);
        b->SetMovement();
        b->SetDistance(distance);
        b->SetLevelUpgrade(distanceLevel, UpgradeType::distance);
        return b;
    }
};

// ------------------------------------------------------------------ piercing

TEST_F(WeaponScene, RocketPassesTheWholePartOfItsPowerAndFliesOnWithTheRest) {
    // One shot at one enemy and the state expected afterwards. hpLeft uses -1 for a dead enemy,
    // since 0 could be read as a surviving one; spent means the rocket is gone and has burst.
    struct Case {
        double power, hp;
        double hpLeft; // < 0: the enemy died
        double powerLeft;
        bool spent;
    };
    // The enemy loses the whole part of the power, and the rocket loses the whole part of the
    // enemy's points. So 12.7 against 20 deals 12 and leaves 8, while 5 against 3.5 kills and
    // keeps 5 - 3 = 2. Removing 3.5 instead would leave 1.5, which is what the last row guards
    // against.
    const Case cases[] = {
        {12.7, 5, -1, 7.7, false},   // kills it, keeps the fraction
        {12.7, 20, 8, 0, true},      // damage 12; 20 hit points used it all up
        {0.5, 5, 5, 0, true},        // below 1: damage 0, and the enemy's points still spend it
        {12, 12, -1, 0, true},       // exactly enough: both gone
        {5, 3.5, -1, 2, false},      // the enemy's points count whole: 5 - 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.power) + " against " + std::to_string(c.hp));
        int burstsBefore = Bursts();
        Ref<Enemy> enemy = MakeEnemy({0, 2, 0}, c.hp);
        Ref<Bullet_Rocket> rocket = Rocket(Origin({0, 0, 0}), c.power);
        Ref<TextLabel> label = rocket->rocketHealthText;
        // Three ways to stop are needed. A kill and a wound show on the enemy, but the 0.5 power
        // rocket deals 0 damage, so only its own disappearance ends that case. The 60 frames are a
        // limit for a shot that never lands.
        runtime.RunUntil([&] { return !enemy || !rocket || enemy->currentHealth != c.hp; }, 60);
        // Read before the extra frames, so it is the power left by this one hit. A rocket that has
        // already gone counts as 0, which matches powerLeft in the spent rows.
        double powerNow = rocket ? rocket->power() : 0;
        // Destroyed objects go at the end of a frame, so these frames let a pending removal of the
        // enemy or rocket finish before the Refs are checked.
        runtime.RunFrames(2);
        if (c.hpLeft < 0) {
            EXPECT_FALSE(enemy);
        } else if (enemy) {
            EXPECT_DOUBLE_EQ(enemy->currentHealth, c.hpLeft);
        } else {
            ADD_FAILURE() << "the enemy should have survived";
        }
        EXPECT_NEAR(powerNow, c.powerLeft, 1e-9);
        EXPECT_EQ(static_cast<bool>(rocket), !c.spent);
        EXPECT_EQ(Bursts(), burstsBefore + (c.spent ? 1 : 0)) << "a spent rocket bursts once";
        if (rocket) {
            EXPECT_EQ(label->text, NumberAbbreviator::AbbreviateNumber(c.powerLeft));
            // A survivor must go before the next case, which uses the same launch point and enemy
            // position. The Frame at the end of the loop carries the removal out.
            runtime.Destroy(rocket->gameObject());
        }
        if (enemy) runtime.Destroy(enemy->gameObject());
        runtime.Frame();
    }
}

// The same arithmetic chained over two enemies: 12.7 - 5 leaves 7.7, whose whole part 7 takes the
// second enemy from 20 to 13. The fraction is carried between hits but adds no damage.
TEST_F(WeaponScene, RocketOf12Point7KillsAFiveThenLeavesATwentyAtThirteen) {
    Ref<Enemy> first = MakeEnemy({0, 2, 0}, 5);
    Ref<Enemy> second = MakeEnemy({0, 4, 0}, 20);
    Ref<Bullet_Rocket> rocket = Rocket(Origin({0, 0, 0}), 12.7);
    EXPECT_EQ(rocket->rocketHealthText->text, "12.7");
    runtime.RunUntil([&] { return !first; }, 60);
    ASSERT_TRUE(rocket);
    EXPECT_NEAR(rocket->power(), 7.7, 1e-9);
    EXPECT_EQ(rocket->rocketHealthText->text, "7.7");
    runtime.RunUntil([&] { return !rocket; }, 60);
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(second->currentHealth, 13);
    EXPECT_EQ(Bursts(), 1);
}

TEST_F(WeaponScene, ASpentRocketReachesNoFurtherEnemyInTheSameFrameAndBurstsOnce) {
    // Two enemies side by side are met in the same frame; the first spends it.
    Ref<Enemy> a = MakeEnemy({-0.2f, 2, 0}, 50, 0.3f);
    // The pair mirrors the first about the flight line. With radius 0.3 the circles cover x from
    // -0.5 to 0.1 and from -0.1 to 0.5, so both lie across the 0.3 wide rocket and are reached at
    // the same height.
    Ref<Enemy> b = MakeEnemy({0.2f, 2, 0}, 50, 0.3f);
    Ref<Bullet_Rocket> rocket = Rocket(Origin({0, 0, 0}), 10);
    runtime.RunUntil([&] { return !rocket; }, 60);
    // Summing both losses keeps the check independent of which contact is handled first. If the
    // spent rocket still hit the second enemy, the sum would exceed 10.
    double hits = (50 - a->currentHealth) + (50 - b->currentHealth);
    EXPECT_DOUBLE_EQ(hits, 10) << "one enemy took the 10, the other nothing";
    EXPECT_EQ(Bursts(), 1);
    // The ship being hit calls DestroyBullet on everything listed: a second call in that frame is harmless.
    Bullet_Rocket* r2 = Rocket(Origin({3, 0, 0}), 10);
    // Both calls come before any frame runs, so the object still exists for the second one. The
    // total then rises from 1 to 2, not to 3.
    r2->DestroyBullet();
    r2->DestroyBullet();
    runtime.Frame();
    EXPECT_EQ(Bursts(), 2);
}

TEST_F(WeaponScene, RocketFacesItsFlightAndEndsWithItsLifetimeWithoutBurst) {
    // Turned 30 degrees clockwise, the speed of 12 splits into 12 * sin 30 = 6 to the right and
    // about 10.39 upward.
    Ref<Bullet_Rocket> rocket = Rocket(Origin({0, 0, 0}, -30), 10);
    Vec2 v = rocket->GetComponent<Rigidbody2D>()->velocity;
    EXPECT_NEAR(v.x, 12 * std::sin(30 * kDeg2Rad), 1e-4);
    EXPECT_NEAR(v.y, 12 * std::cos(30 * kDeg2Rad), 1e-4);
    Vec3 up = rocket->gameObject()->up();
    EXPECT_NEAR(up.x, v.x / 12, 1e-4);
    EXPECT_NEAR(up.y, v.y / 12, 1e-4);
    // 3 s are 180 frames at 60 a second. Checking after 179 and again after 181 brackets the end
    // of life with one frame of slack on each side.
    runtime.RunFrames(179);
    EXPECT_TRUE(rocket);
    runtime.RunFrames(2);
    EXPECT_FALSE(rocket) << "3 s of life";
    EXPECT_EQ(Bursts(), 0);
}

TEST_F(WeaponScene, MissilePiercesLikeTheRocket) {
    Ref<Enemy> first = MakeEnemy({0, 2, 0}, 5);
    Ref<Enemy> second = MakeEnemy({0, 4, 0}, 20);
    Ref<Bullet_Homing_Missile> missile = Missile(Origin({0, 0, 0}), 12.7);
    runtime.RunUntil([&] { return !first; }, 60);
    ASSERT_TRUE(missile);
    EXPECT_NEAR(missile->power(), 7.7, 1e-9);
    EXPECT_EQ(missile->rocketHealthText->text, "7.7");
    runtime.RunUntil([&] { return !missile; }, 60);
    EXPECT_DOUBLE_EQ(second->currentHealth, 13);
    EXPECT_EQ(Bursts(), 1);
}

// ------------------------------------------------------------------ missile cone

TEST_F(WeaponScene, MissileIgnoresEnemiesOutsideItsConeAndKeepsItsHeading) {
    // Cone of 90 degrees: 45 on each side of straight up.
    MakeEnemy({0, -1.2f, 0}, 100);   // right behind, very close
    // All three enemies are within the range of 8, so only the angle can reject them. This one
    // also shows that the cone is centred on straight up and not on the heading: measured from the
    // missile's own 20 degree tilt it would be only about 43 degrees off, inside the 45 degree
    // half angle.
    MakeEnemy({3, 1.5f, 0}, 100);    // about 63 degrees off
    MakeEnemy({-4, 0.5f, 0}, 100);   // about 83 degrees off
    Ref<Bullet_Homing_Missile> missile = Missile(Origin({0, 0, 0}, -20), 10);
    Vec2 heading = missile->heading();
    EXPECT_NEAR(heading.Length(), 1, 1e-5);
    for (int i = 0; i < 20; ++i) {
        runtime.Frame();
        EXPECT_EQ(missile->currentTarget(), nullptr);
    }
    Vec2 v = missile->GetComponent<Rigidbody2D>()->velocity;
    // With no target the velocity must still be the launch heading times the speed of 10 after 20
    // frames, so a search that finds nobody may not steer.
    EXPECT_NEAR(v.x, heading.x * 10, 1e-4);
    EXPECT_NEAR(v.y, heading.y * 10, 1e-4);
}

TEST_F(WeaponScene, MissileChasesTheFirstEnemyInItsConeAndSwitchesWhenItDies) {
    // Both enemies are in range and inside the cone from the start, about 11 degrees to the left
    // and 17 to the right. Being on opposite sides, they let the sign of the sideways velocity
    // tell which one is being chased.
    Ref<Enemy> first = MakeEnemy({-1, 5, 0}, 100);
    Ref<Enemy> second = MakeEnemy({1.5f, 5, 0}, 100);
    Ref<Bullet_Homing_Missile> missile = Missile(Origin({0, 0, 0}), 10);
    runtime.Frame();
    EXPECT_EQ(missile->currentTarget(), first->gameObject());
    runtime.RunFrames(5);
    EXPECT_LT(missile->GetComponent<Rigidbody2D>()->velocity.x, 0) << "turning toward the first";
    runtime.Destroy(first->gameObject());
    runtime.Frame(); // its object goes at the end of this frame
    // The second frame is needed because the dead target still exists while the first one runs.
    // Only from here on can a search come up with the other enemy.
    runtime.Frame();
    EXPECT_EQ(missile->currentTarget(), second->gameObject()) << "searched again every tick";
    runtime.RunUntil([&] { return !missile; }, 120);
    EXPECT_DOUBLE_EQ(second->currentHealth, 90) << "it reached the new target";
}

TEST_F(WeaponScene, MissileTurnRateBoundsTheChangeOfVelocity) {
    struct Case {
        float rotationSpeed;
        bool atOnce;
    };
    // A speed of 10 needs a velocity change of at most 20, for a full reversal. At 6000 per second
    // a single step allows more than that unless it is shorter than 1/300 s, so the missile points
    // at its target at once; at 20 per second the limit always cuts the turn short.
    for (Case c : {Case{20, false}, Case{6000, true}}) {
        SCOPED_TRACE(c.rotationSpeed);
        Ref<Enemy> target = MakeEnemy({4, 1, 0}, 100); // well to the side, inside a wide cone
        Ref<Bullet_Homing_Missile> missile = Missile(Origin({0, 0, 0}), 10, c.rotationSpeed);
        // The target at (4, 1) is about 76 degrees off straight up, beyond the factory's 45 degree
        // half angle but within 85. The field may be changed after the launch because the search
        // reads it on each tick.
        missile->detectionAngle = 170;
        Rigidbody2D* body = missile->GetComponent<Rigidbody2D>();
        Vec2 before = body->velocity;
        runtime.Frame();
        ASSERT_EQ(missile->currentTarget(), target->gameObject());
        Vec2 after = body->velocity;
        if (c.atOnce) {
            Vec2 wanted = (target->gameObject()->position() - missile->gameObject()->position()).xy().Normalized() * 10;
            EXPECT_NEAR(after.x, wanted.x, 1e-3);
            EXPECT_NEAR(after.y, wanted.y, 1e-3);
        } else {
            // The limit applies to the length of the difference between the two velocity vectors,
            // not to an angle, so that length has to equal exactly one step's allowance.
            EXPECT_NEAR((after - before).Length(), c.rotationSpeed * Time::kFixedStep, 1e-4);
        }
        Vec3 up = missile->gameObject()->up();
        EXPECT_NEAR(up.x, after.Normalized().x, 1e-4) << "its nose follows the velocity";
        runtime.Destroy(missile->gameObject());
        runtime.Destroy(target->gameObject());
        runtime.Frame();
    }
}

// ------------------------------------------------------------------ black hole

TEST_F(WeaponScene, BlackHoleThatMeetsNobodyOpensAtItsHeightStaysOpenForItsDurationThenShrinksAway) {
    Ref<Bullet_BlackHole> hole = BlackHole(Origin({0, 0, 0}), 10, 1.0f, 3);
    GameObject* o = hole->gameObject();
    EXPECT_NEAR(o->localScale().x, 0.4f, 1e-6);
    EXPECT_TRUE(hole->spriteClosed->activeSelf());
    EXPECT_FALSE(hole->spriteOpened->activeSelf());
    runtime.RunUntil([&] { return hole->opened(); }, 120);
    EXPECT_GE(o->position().y, 3);
    // The height is checked once per step, so the hole may overshoot its opening height by at most
    // the distance one step covers at speed 6.
    EXPECT_LT(o->position().y, 3 + 6 * Time::kFixedStep + 1e-4);
    EXPECT_FALSE(hole->spriteClosed->activeSelf());
    EXPECT_TRUE(hole->spriteOpened->activeSelf());
    EXPECT_FALSE(hole->colliderWhenSpawned->enabled());
    Vec2 v = hole->GetComponent<Rigidbody2D>()->velocity;
    EXPECT_EQ(v, (Vec2{0, 0.5f})) << "the normal rising speed after opening by height";
    // 12 frames are 0.2 s, twice the growing time, so the size has settled at sizeWhenOpened by
    // now.
    runtime.RunFrames(12);
    EXPECT_NEAR(o->localScale().x, 1.5f, 1e-4) << "grown in 0.1 s";

    // Counting starts 12 frames after the opening, which is why 12 is added back below: about 48
    // frames here make up the 60 of a 1 s duration. The cap of 200 ends the loop if the hole never
    // closes.
    int openFrames = 0;
    while (hole->isOpen() && openFrames < 200) {
        runtime.Frame();
        ++openFrames;
    }
    EXPECT_NEAR(openFrames + 12, 60, 2) << "open for its duration of 1 s";
    EXPECT_TRUE(hole->closing());
    EXPECT_EQ(hole->GetComponent<Rigidbody2D>()->velocity, (Vec2{0, 0}));
    // 15 frames are 0.25 s of the 0.3 s shrink: the hole must still exist but be clearly smaller
    // than 1.5. The next 20 frames take it well past the end.
    runtime.RunFrames(15);
    ASSERT_TRUE(hole);
    EXPECT_LT(o->localScale().x, 1.0f);
    runtime.RunFrames(5 + 15);
    EXPECT_FALSE(hole) << "gone once the 0.3 s shrink is over";
}

TEST_F(WeaponScene, BlackHoleOpensOnItsFirstEnemyAndHitsAnEnemyInsideAboutOncePerInterval) {
    Ref<Enemy> enemy = MakeEnemy({0, 1.5f, 0}, 100000);
    // An opening height of 50 rules out opening by height, and the slow speed of 0.2 checked below
    // confirms the cause: opening by height gives 0.5 instead.
    Ref<Bullet_BlackHole> hole = BlackHole(Origin({0, 0, 0}), 10, 3.0f, 50);
    runtime.RunUntil([&] { return hole->opened(); }, 60);
    ASSERT_TRUE(hole->opened()) << "opened by the contact, far below its opening height";
    EXPECT_LT(hole->gameObject()->position().y, 1.5f);
    EXPECT_EQ(hole->GetComponent<Rigidbody2D>()->velocity, (Vec2{0, 0.2f}));

    // Pin both so the enemy stays inside the zone for one second.
    runtime.RunFrames(2);
    hole->openedSpeed_Slow = 0;
    // The next pulse's contact sets the slow speed again. (The zone stays on from
    // the opening until the end of the first pulse, which brings no new contact.)
    hole->GetComponent<Rigidbody2D>()->velocity = {0.3f, 0};
    // The sideways velocity set above is a marker. 40 frames hold more than two pulse intervals,
    // so a contact has to replace it with the slow speed, now 0. After that the hole stands still.
    runtime.RunFrames(40);
    EXPECT_EQ(hole->GetComponent<Rigidbody2D>()->velocity, (Vec2{0, 0}));
    // Put back in place after the drift. The opened zone has radius 1.5, and the two enemies lie
    // about 0.3 and 0.8 from this centre, so both stay well inside it.
    hole->gameObject()->SetPosition({0, 1.2f, 0});
    Ref<Enemy> beside = MakeEnemy({-0.8f, 1.0f, 0}, 100000); // a second one inside the zone

    double before = enemy->currentHealth;
    // Both losses cover the same 120 frames, since the second enemy is still at full health here.
    // The 3 s duration outlasts the 2 + 40 + 120 frames run since the opening, so the hole does
    // not close during the count.
    runtime.RunFrames(120);
    EXPECT_DOUBLE_EQ(100000 - beside->currentHealth, before - enemy->currentHealth) << "each pulse reaches every enemy inside";
    // A pulse waits whole frames, so at 60 frames a second one comes every 15 or 16:
    // seven or eight hits in two seconds.
    double hits = (before - enemy->currentHealth) / 10;
    EXPECT_GE(hits, 7);
    EXPECT_LE(hits, 8);
    EXPECT_DOUBLE_EQ(hole->power(), 10) << "the black hole's power is never spent";
}

TEST_F(WeaponScene, ClosedBlackHolePulsesFromItsFirstTick) {
    // Inside the damage zone but clear of the closed collider: only a pulse can find it.
    Ref<Enemy> enemy = MakeEnemy({0.9f, 0, 0}, 1000, 0.2f);
    Ref<Bullet_BlackHole> hole = BlackHole(Origin({0, 0, 0}), 10, 3.0f, 50);
    // The speed only reaches the body through SetMovement, hence the second call. The hole now
    // stays beside the enemy and cannot run into it.
    hole->speedBullet = 0;
    hole->SetMovement();
    // At scale 1 the radii are 0.5 for the closed collider and 1.0 for the zone. The enemy covers
    // x from 0.7 to 1.1, so only the zone reaches it; at the starting scale of 0.4 even the zone
    // would fall short.
    hole->gameObject()->SetLocalScale({1, 1, 1});
    runtime.RunFrames(3);
    EXPECT_TRUE(hole->opened());
    // Exactly one hit of 10: the next pulse is 0.25 s away, far more than the three frames run.
    EXPECT_DOUBLE_EQ(enemy->currentHealth, 990);
}

// ------------------------------------------------------------------ boomerang

TEST_F(WeaponScene, BoomerangSpeedsFollowTheDistanceLevel) {
    // The speed is 12 plus 2 per distance level, the same out and back: level 3 gives 18 and level
    // 10 gives 32.
    for (auto [level, speed] : {std::pair{0, 12.0f}, std::pair{3, 18.0f}, std::pair{10, 32.0f}}) {
        Bullet_Boomerang* b = Boomerang(Origin({0, 0, 0}), 5, 4, level);
        EXPECT_FLOAT_EQ(b->outwardSpeed(), speed);
        EXPECT_FLOAT_EQ(b->homewardSpeed(), speed);
        EXPECT_EQ(b->GetComponent<Rigidbody2D>()->velocity, (Vec2{0, 0})) << "no speed before the first frame";
        runtime.Frame();
        EXPECT_FLOAT_EQ(b->GetComponent<Rigidbody2D>()->velocity.y, speed) << "the first frame launches it again";
        runtime.Destroy(b->gameObject());
        runtime.Frame();
    }
}

TEST_F(WeaponScene, BoomerangHoversAtExactlyItsFarPointThenHomesOnTheMovedLaunchPoint) {
    GameObject* origin = Origin({0, -1, 0}, -90); // pointing right
    Ref<Bullet_Boomerang> b = Boomerang(origin, 5, 4, 3);
    Ref<TextLabel> label = b->debugPowerText;
    EXPECT_EQ(label->gameObject()->parent(), nullptr) << "the label stays where it was launched";
    EXPECT_EQ(label->text, "5.0");
    // The far point is the launch point plus the distance along its up axis: from (0, -1),
    // pointing right, 4 units lead to (4, -1).
    EXPECT_NEAR(b->farPoint().x, 4, 1e-5);
    EXPECT_NEAR(b->farPoint().y, -1, 1e-5);

    // Remembered across frames, because pulsing only counts while the boomerang is still on its
    // way out, and that state is over once the wait ends.
    bool pulsedBeforeArriving = false;
    runtime.RunUntil([&] {
        pulsedBeforeArriving = pulsedBeforeArriving || (b->isGoingOut && b->pulsing());
        return !b->isGoingOut;
    }, 120);
    EXPECT_TRUE(pulsedBeforeArriving) << "it pulses on the way out once within reach of the far point";
    // Compared exactly, without tolerance: the boomerang must be placed on the far point on
    // arrival, not left wherever its last step at speed 18 ended.
    EXPECT_EQ(b->gameObject()->position(), (Vec3{b->farPoint().x, b->farPoint().y, 0}));
    EXPECT_TRUE(b->isStatic);

    // The far point must stay fixed when the launch point moves, while the way home must follow
    // it. Moving it during the hover tests both.
    origin->SetPosition({-2, -1, 0}); // the ship moved while it hovered
    int hoverFrames = 0;
    while (b->isStatic && hoverFrames < 120) {
        runtime.Frame();
        ++hoverFrames;
        EXPECT_EQ(b->gameObject()->position(), (Vec3{b->farPoint().x, b->farPoint().y, 0}));
    }
    EXPECT_NEAR(hoverFrames, 30, 1) << "0.5 s at the far point";

    runtime.Frame();
    runtime.Frame();
    Vec2 v = b->GetComponent<Rigidbody2D>()->velocity;
    EXPECT_NEAR(v.x, -18, 1e-3) << "straight back toward the launch point's new place";
    EXPECT_NEAR(v.y, 0, 1e-3);
    // The position cannot be read once the boomerang is gone, so the last one seen alive is kept.
    // It may be one step of flight short of the place where it was caught, which the bound below
    // allows for.
    Vec3 last;
    runtime.RunUntil([&] {
        if (b) last = b->gameObject()->position();
        return !b;
    }, 120);
    EXPECT_FALSE(b);
    EXPECT_LT(Vec2::Distance(last.xy(), Vec2{-2, -1}), 0.4f + 18 * Time::kFixedStep);
    EXPECT_FALSE(label->gameObject()->activeSelf());
}

TEST_F(WeaponScene, BoomerangPulsesOnWhatItHoldsAtTheFarPointWithItsWholePower) {
    // This enemy sits on the far point and is hit through the whole hover. The other, around y =
    // 1.5, is out of touch before pulsing starts within 1 unit of y = 4, so it is hit only by the
    // two passes.
    Ref<Enemy> held = MakeEnemy({0, 4, 0}, 100000, 0.3f);
    Ref<Enemy> passed = MakeEnemy({0, 1.5f, 0}, 100000, 0.3f);
    Ref<Bullet_Boomerang> b = Boomerang(Origin({0, 0, 0}), 10, 4, 0);
    b->staticDuration = 1.0f; // five pulse intervals
    runtime.RunUntil([&] { return b->isStatic; }, 120);
    // Taken on arrival, so hits made on the way in are left out of the hover count. Five intervals
    // fit into the 1 s hover, and the bounds allow one hit more or less at its edges.
    double atArrival = held->currentHealth;
    runtime.RunUntil([&] { return !b->isStatic; }, 120);
    double hoverHits = (atArrival - held->currentHealth) / 10;
    EXPECT_GE(hoverHits, 4) << "about one hit per 0.2 s over the 1 s hover";
    EXPECT_LE(hoverHits, 6);
    runtime.RunUntil([&] { return !b; }, 200);
    EXPECT_EQ((100000 - passed->currentHealth) / 10, 2) << "once out, once back: far from the far point, no pulses";
}

// ------------------------------------------------------------------ end of the run

TEST_F(WeaponScene, VictoryOrDefeatClearsEveryChargedWeapon) {
    // Both events must clear the weapons the same way. Each pass launches a new set and waits
    // until it is entirely gone, so nothing is carried over into the second one.
    for (GameEvent<>* end : {&LevelController::OnVictory, &LevelController::OnDefeat}) {
        Ref<Bullet_Rocket> rocket = Rocket(Origin({-3, 0, 0}), 10);
        Ref<Bullet_Homing_Missile> missile = Missile(Origin({-1, 0, 0}), 10);
        Ref<Bullet_Boomerang> boomerang = Boomerang(Origin({1, 0, 0}), 10, 6, 0);
        // At speed 6 a height of 0.1 is reached within the three frames below, while the other
        // hole, which opens at 5, is still closed. That gives one hole in each state when the run
        // ends.
        Ref<Bullet_BlackHole> open = BlackHole(Origin({3, 0, 0}), 10, 5, 0.1f);
        Ref<Bullet_BlackHole> closed = BlackHole(Origin({4, 0, 0}), 10, 5, 5);
        runtime.RunFrames(3);
        ASSERT_TRUE(open->opened());
        ASSERT_FALSE(closed->opened());

        end->Raise();
        runtime.Frame();
        EXPECT_FALSE(rocket);
        EXPECT_FALSE(missile);
        EXPECT_FALSE(boomerang);
        EXPECT_EQ(Bursts(), 0) << "no burst at the end of a run";
        // Black holes are not removed at once like the others, because their closing still has to
        // play out. Their power drops to 0 straight away, even for the one that has yet to open.
        ASSERT_TRUE(open);
        EXPECT_TRUE(open->closing()) << "an open black hole closes at once";
        EXPECT_DOUBLE_EQ(open->power(), 0);
        ASSERT_TRUE(closed);
        EXPECT_DOUBLE_EQ(closed->power(), 0);
        runtime.RunUntil([&] { return closed->opened(); }, 120);
        runtime.Frame();
        EXPECT_TRUE(closed->closing()) << "a closed one opens on and closes on the next tick";
        // 25 frames are about 0.42 s, longer than the 0.3 s shrink of the hole that closed last.
        runtime.RunFrames(25);
        EXPECT_FALSE(open);
        EXPECT_FALSE(closed);
    }
}

TEST_F(WeaponScene, OnlyARocketTypedTemplateBurstsOnDestroyBullet) {
    // The ship being hit calls DestroyBullet on every projectile it listed.
    Ref<Bullet_BlackHole> hole = BlackHole(Origin({0, 0, 0}), 10, 5, 50);
    Ref<Bullet_Boomerang> boomerang = Boomerang(Origin({2, 0, 0}), 10, 6, 0);
    hole->DestroyBullet();
    boomerang->DestroyBullet();
    runtime.Frame();
    EXPECT_TRUE(hole);
    EXPECT_TRUE(boomerang);
    EXPECT_EQ(Bursts(), 0);
    // Only the type field changes, not the class, and the same call now destroys the hole with a
    // burst. DestroyBullet therefore decides by bulletType.
    hole->bulletType = BulletType::rocket;
    hole->DestroyBullet();
    runtime.Frame();
    EXPECT_FALSE(hole);
    EXPECT_EQ(Bursts(), 1);
}

// ------------------------------------------------------------------ the real templates

TEST(WeaponTemplates, TheGameTemplatesLoadWithTheirOwnKindsAndFly) {
    Runtime runtime;
    PrefabLoader loader(runtime);
    loader.LoadTemplates(std::filesystem::path(NF_SOURCE_DIR) / "assets/templates/weapons.json");
    // Has to follow LoadTemplates: the loader links references between loaded objects in this
    // separate step, and the collider and label checks below depend on those links.
    loader.ResolveReferences();

    auto* rocket = loader.TemplateComponent<Bullet_Rocket>("Bullet_Rocket");
    auto* missile = loader.TemplateComponent<Bullet_Homing_Missile>("Bullet_Homing_Missile");
    auto* hole = loader.TemplateComponent<Bullet_BlackHole>("Bullet_BlackHole");
    auto* boomerang = loader.TemplateComponent<Bullet_Boomerang>("Bullet_Boomerang");
    ASSERT_TRUE(rocket && missile && hole && boomerang);
    EXPECT_EQ(rocket->bulletType, BulletType::rocket);
    EXPECT_EQ(missile->bulletType, BulletType::homing_missile);
    EXPECT_EQ(hole->bulletType, BulletType::blackHole);
    EXPECT_EQ(boomerang->bulletType, BulletType::boomerang);
    ASSERT_TRUE(hole->colliderBlackHole && hole->colliderWhenSpawned);
    // Two different colliders are required: if both fields named the same one, switching the zone
    // off between pulses would also switch off the collider that meets enemies while closed.
    EXPECT_NE(hole->colliderBlackHole.get(), static_cast<Collider2D*>(hole->colliderWhenSpawned.get()));
    EXPECT_FALSE(hole->colliderBlackHole->enabled()) << "the zone is on only while it pulses";
    EXPECT_TRUE(rocket->rocketHealthText && missile->rocketHealthText);
    ASSERT_TRUE(hole->lifetimeUIDebug && boomerang->debugPowerText);
    EXPECT_FALSE(hole->lifetimeUIDebug->gameObject()->activeSelf()) << "development aids are hidden in play";
    EXPECT_FALSE(boomerang->debugPowerText->gameObject()->activeSelf());

    GameObject* origin = runtime.CreateObject("launch point");
    Bullet_Rocket* r = runtime.Instantiate(rocket, origin->position(), Quat{});
    r->SetPower(12);
    r->SetOrigin(origin);
    r->SetMovement();
    EXPECT_EQ(r->rocketHealthText->text, "12");
    r->SetPower(10000000);
    EXPECT_EQ(r->rocketHealthText->text, "10 M") << "the enemies' short form, not 10000000.0";
    // Back to 12 before any frame runs; the large value only served to check the label's format.
    r->SetPower(12);
    // The clone's label must belong to the clone. A reference still pointing at the template's
    // label would show the power on the wrong object.
    EXPECT_EQ(r->rocketHealthText->gameObject()->parent(), r->gameObject());
    Bullet_BlackHole* h = runtime.Instantiate(hole, Vec3{}, Quat{});
    h->SetPower(3);
    h->SetDuration(2);
    h->SetOrigin(origin);
    h->SetMovement();
    runtime.RunFrames(10);
    EXPECT_GT(r->gameObject()->position().y, 1);
    EXPECT_GT(h->gameObject()->position().y, 0.5f);
    EXPECT_FALSE(h->opened());
}

TEST(WeaponTemplates, ABlackHoleColliderIndexMustNameOneOfItsColliders) {
    Runtime runtime;
    PrefabLoader loader(runtime);
    // The indices count the object's colliders from 0. With a single collider, 0 is valid for the
    // closed one and 1 is out of range, so the error has to name colliderBlackHole.
    Json doc = Json::parse(R"({"templates": [{"name": "Hole", "components": [
        {"type": "CircleCollider2D", "radius": 0.5},
        {"type": "Bullet_BlackHole", "bulletType": "blackHole", "colliderWhenSpawned": 0, "colliderBlackHole": 1}]}]})");
    try {
        loader.LoadTemplates(doc, "test.json");
        FAIL() << "accepted a collider the object does not have";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("colliderBlackHole"), std::string::npos) << e.what();
    }
}

// The game's weapon templates on the game's field (ground line, bullet
// destroyers), launched from the ship's row against a real enemy template.
struct WeaponOnTheField : ::testing::Test {
    // Declared first, so it is destroyed last: the folder outlives the runtime and the objects in
    // it. The loader comes after the runtime and goes before it, since it was built on it.
    test::TempDir dir; // the field's money keepers write their files here
    Runtime runtime{5};
    std::unique_ptr<PrefabLoader> loader;
    GameObject* origin = nullptr;

    void SetUp() override {
        ASSERT_TRUE(DataFolder::Use(dir.path()));
        loader = std::make_unique<PrefabLoader>(runtime);
        const std::filesystem::path assets = std::filesystem::path(NF_SOURCE_DIR) / "assets";
        for (const char* f : {"weapons.json", "enemies.json", "fx.json"}) loader->LoadTemplates(assets / "templates" / f);
        loader->ResolveReferences();
        runtime.RegisterScene(0, [&](Runtime&) {
            runtime.CreateObject("LevelController")->AddComponent<LevelController>();
            loader->LoadScene(assets / "scene/30_field.json");
            // A second pass, because loading the scene adds objects with references of their own
            // that the first pass could not have seen.
            loader->ResolveReferences();
            InGameResources* res = runtime.CreateObject("InGameResources")->AddComponent<InGameResources>();
            res->particle_DestroyRocket = loader->Template("FX_DestroyRocket");
            res->particle_DestroyEnemy = loader->Template("FX_DestroyEnemy");
            res->particle_DestroyEnemyRocket = loader->Template("FX_DestroyEnemyRocket");
            res->particle_DestroyBullet = loader->Template("FX_DestroyBullet");
        });
        runtime.LoadScene(0);
        origin = runtime.CreateObject("launch point");
        origin->SetPosition({0, -1, 0}); // the ship's row
    }

    // Only places the clone. The caller still has to make the launch calls in the weapon's own
    // order before running a frame.
    template <class T> T* Clone(const char* name) {
        return runtime.Instantiate(loader->TemplateComponent<T>(name), origin->position(), Quat{});
    }
    Enemy* EnemyAt(Vec3 at, double hp) {
        Enemy* e = runtime.Instantiate(loader->TemplateComponent<Enemy>("Enemy_Swarm_Vertical"), at, Quat{});
        e->Health = hp;
        return e;
    }
    // Frames until `gone` is null; -1 if it outlived `maxSeconds`.
    template <class T> int SecondsToEnd(Ref<T>& gone, float maxSeconds) {
        // Turns the seconds into a frame limit at 60 a second. The -1 for a survivor fails the
        // callers' "greater than 0" checks, and so does a weapon that was already gone before the
        // first frame.
        int frames = runtime.RunUntil([&] { return !gone; }, static_cast<int>(maxSeconds * 60));
        return gone ? -1 : frames;
    }
};

TEST_F(WeaponOnTheField, EveryWeaponPiercesOrHitsARealEnemyAndNoneOutlivesTheField) {
    Ref<Enemy> enemy = EnemyAt({0, 6, 0}, 1e9);
    double hp = 1e9;
    // Returns the damage since the previous call and moves the baseline, so one enemy can serve
    // all four weapons in turn. It must be called once after each weapon, or the next one is
    // credited with the damage left over.
    auto hitsSoFar = [&] {
        double taken = hp - enemy->currentHealth;
        hp = enemy->currentHealth;
        return taken;
    };

    Ref<Bullet_Rocket> rocket = Clone<Bullet_Rocket>("Bullet_Rocket");
    rocket->SetPower(40);
    rocket->SetOrigin(origin);
    rocket->SetMovement();
    EXPECT_GT(SecondsToEnd(rocket, 2.0f), 0) << "spent on the enemy";
    EXPECT_DOUBLE_EQ(hitsSoFar(), 40);

    Ref<Bullet_Homing_Missile> missile = Clone<Bullet_Homing_Missile>("Bullet_Homing_Missile");
    // Moved before SetOrigin, so that the launch uses the new place. From there the enemy is about
    // 16 degrees off straight up. The launch point is moved back afterwards for the weapons that
    // need the enemy straight ahead.
    origin->SetPosition({2, -1, 0}); // off to the side: it must turn to find the enemy
    missile->SetPower(30);
    missile->SetOrigin(origin);
    missile->SetMovement();
    EXPECT_GT(SecondsToEnd(missile, 4.0f), 0);
    EXPECT_DOUBLE_EQ(hitsSoFar(), 30) << "it found the enemy 7 units ahead and 2 to the side";
    origin->SetPosition({0, -1, 0});

    Ref<Bullet_BlackHole> hole = Clone<Bullet_BlackHole>("Bullet_BlackHole");
    hole->SetPower(5);
    hole->SetDuration(2);
    hole->SetOrigin(origin);
    hole->SetMovement();
    EXPECT_GT(SecondsToEnd(hole, 4.0f), 0) << "opened on the enemy, two seconds of pulses, then gone";
    // Divided by the power of 5 to get a number of hits. Two seconds at about four pulses each
    // make 8, and the bounds leave room for two either way.
    double holeHits = hitsSoFar() / 5;
    EXPECT_GE(holeHits, 6) << "about four a second";
    EXPECT_LE(holeHits, 10);

    Ref<Bullet_Boomerang> boomerang = Clone<Bullet_Boomerang>("Bullet_Boomerang");
    boomerang->SetOrigin(origin);
    boomerang->SetPower(2);
    boomerang->SetMovement();
    boomerang->SetDistance(7); // the far point is on the enemy
    boomerang->SetLevelUpgrade(2, UpgradeType::distance);
    EXPECT_GT(SecondsToEnd(boomerang, 3.0f), 0) << "back home";
    EXPECT_GE(hitsSoFar() / 2, 4) << "passing, pulses while it hovers on it, passing back";
}

TEST_F(WeaponOnTheField, WithNothingToHitEachWeaponEndsInsideTheField) {
    Ref<Bullet_Rocket> rocket = Clone<Bullet_Rocket>("Bullet_Rocket");
    rocket->SetPower(1);
    rocket->SetOrigin(origin);
    rocket->SetMovement();
    Ref<Bullet_Homing_Missile> missile = Clone<Bullet_Homing_Missile>("Bullet_Homing_Missile");
    missile->SetPower(1);
    missile->SetOrigin(origin);
    missile->SetMovement();
    // 100 frames are about 1.7 s, enough for both to fly the length of the field with no enemy to
    // stop them.
    runtime.RunFrames(100);
    EXPECT_FALSE(rocket) << "the top bullet destroyer, before its lifetime";
    EXPECT_FALSE(missile);

    Ref<Bullet_BlackHole> hole = Clone<Bullet_BlackHole>("Bullet_BlackHole");
    hole->SetPower(1);
    hole->SetDuration(2);
    hole->SetOrigin(origin);
    hole->SetMovement();
    runtime.RunUntil([&] { return hole->opened(); }, 300);
    ASSERT_TRUE(hole);
    EXPECT_TRUE(hole->opened());
    EXPECT_LT(hole->gameObject()->position().y, 13) << "it opens where the player sees it";
    // 2.5 s cover the duration of 2 s plus the short shrink after it.
    EXPECT_GT(SecondsToEnd(hole, 2.5f), 0);

    // The longest throw the upgrades allow: 5 + 4 levels of 1.75.
    Ref<Bullet_Boomerang> boomerang = Clone<Bullet_Boomerang>("Bullet_Boomerang");
    boomerang->SetOrigin(origin);
    boomerang->SetPower(1);
    boomerang->SetMovement();
    // From the ship's row at y = -1 a throw of 12 ends at y = 11, which stays below the limit of
    // 13 checked after it arrives.
    boomerang->SetDistance(12);
    boomerang->SetLevelUpgrade(4, UpgradeType::distance);
    runtime.RunUntil([&] { return boomerang->isStatic; }, 120);
    ASSERT_TRUE(boomerang) << "no bullet destroyer on the way out";
    EXPECT_LT(boomerang->gameObject()->position().y, 13);
    EXPECT_GT(SecondsToEnd(boomerang, 3.0f), 0);
}

} // namespace
