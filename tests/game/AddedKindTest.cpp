// A weapon kind and an enemy kind added the way the game adds its own: a
// component, its data, one registration, and nothing else of the game touched.
// The new weapon is charged and released by a real finger, launched from the
// catalogue, and kills an enemy of the new kind through the shared enemy hit;
// that enemy's own component decides its reward.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "PlayerScene.h"
#include "game/data/Kinds.h"
#include "game/data/Prefabs.h"
#include "game/economy/Money.h"
#include "game/enemies/EnemyKind.h"

using namespace nf;
using nf::test::PlayerScene;

namespace {

// A piercing lance: straight up, spent like the basic shot, launched with the
// charged power by the default launch.
class Bullet_TestLance : public Behaviour<Bullet_TestLance, Projectile> {
public:
    float speedBullet = 0;
    double power = 0;

    void SetPower(double _power) override { power = static_cast<double>(ShipMultiplier()) * _power; }
    void SetOrigin(GameObject* origin) override { gameObject()->SetPosition(origin->position()); }
    void SetMovement() override {
        if (Rigidbody2D* body = GetComponent<Rigidbody2D>()) body->velocity = {0, speedBullet};
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        if (std::optional<double> before = HitEnemy(other, power)) power -= *before;
    }
};

// A golden enemy: pays twice its hit points and leaves no ordinary explosion.
class Enemy_TestGolden : public Behaviour<Enemy_TestGolden>, public EnemyKind {
public:
    static inline int deaths = 0;
    void OnDeath(Enemy&, BulletType, Vec3) override { ++deaths; }
    std::uint64_t Reward(const Enemy& enemy) const override { return 2 * EnemyKind::Reward(enemy); }
};

const char* kTemplates = R"({"templates": [
  { "name": "Bullet_TestLance", "tag": "Bullet",
    "components": [ { "type": "Rigidbody2D" }, { "type": "CircleCollider2D", "radius": 0.1 },
                    { "type": "Bullet_TestLance", "bulletType": "testLance", "speedBullet": 10 } ] },
  { "name": "Enemy_TestGolden", "tag": "Enemy",
    "components": [ { "type": "CircleCollider2D", "radius": 0.3 },
                    { "type": "Enemy", "enemyType": "testGolden", "Health": 5 }, { "type": "Enemy_TestGolden" } ] }
]})";

const char* kTheme = R"({"weapons": {"testLance": "@Bullet_TestLance"}, "enemies": {"testGolden": "@Enemy_TestGolden"}})";

TEST(AddedKinds, ANewWeaponKindAndEnemyKindWorkThroughTheDataAndTheRealFiring) {
    // The ship's launch point names the new kind; its component joins the scene's runtime, beside the game's own.
    PlayerScene s(1, {{RegisterKindName<BulletType>("testLance"), 0}});
    Runtime& rt = *s.runtime;
    const BulletType lance = RegisterKind<BulletType, Bullet_TestLance>(
        "testLance", "Bullet_TestLance", [](Bullet_TestLance& b, FieldReader& r) {
            r.get("bulletType", b.bulletType);
            r.get("speedBullet", b.speedBullet);
        });
    const EnemyType golden = RegisterKind<EnemyType, Enemy_TestGolden>("testGolden", "Enemy_TestGolden", nullptr);
    EXPECT_TRUE(IsChargedWeapon(lance));
    EXPECT_EQ(RegisterKindName<BulletType>("testLance"), lance) << "a name registers once";
    EXPECT_EQ(RegisterKindName<BulletType>("rocket"), BulletType::rocket) << "built-in kinds keep their values";
    EXPECT_EQ(EnumName(golden), "testGolden");

    s.settings->incrementalMode = true;
    Money* money = rt.CreateObject("Money")->AddComponent<Money>();

    // The templates and the theme's kind tables, read as the game reads its data.
    PrefabLoader loader(rt);
    loader.LoadTemplates(Json::parse(kTemplates), "kinds.json");
    GraphicThemeSO& theme = InGameResources::Instance()->allGraphicThemes[0];
    const Json themeData = Json::parse(kTheme);
    FieldReader reader(themeData, loader, "theme", nullptr);
    reader.kinds("weapons", theme.weapons);
    reader.kinds("enemies", theme.enemies);
    reader.finish();
    loader.ResolveReferences();
    ASSERT_NE(theme.GetEnemyWithType(golden), nullptr);

    Ref<Enemy> first = rt.Instantiate(theme.GetEnemyWithType(golden), {0, 3, 0}, Quat::identity());
    Ref<Enemy> second = s.MakeEnemy({0, 5, 0}, 10);
    s.StartRun();
    s.player->shouldNotFire = true;
    s.player->rocketBulletPower = 7;
    s.EnableCharge(0.5f);
    s.Hold(0, 0, 40); // past the 0.5 s gauge, then lift
    s.Frames(60);

    ASSERT_EQ(s.Launches(), 1u);
    ASSERT_TRUE(s.player->allBullets[0]);
    EXPECT_EQ(s.player->allBullets[0]->bulletType, lance);
    EXPECT_NE(dynamic_cast<Bullet_TestLance*>(s.player->allBullets[0].get()), nullptr) << "the theme's template of that kind";
    EXPECT_FALSE(first) << "the lance's 7 killed the golden enemy's 5";
    EXPECT_EQ(Enemy_TestGolden::deaths, 1);
    EXPECT_EQ(money->GetMoneyLevel(), 10u) << "its own reward: twice its hit points";
    ASSERT_TRUE(second);
    EXPECT_EQ(second->currentHealth, 8) << "the lance pierced on with the 2 left";
}

TEST(AddedKinds, AKindTableNamingAnUnknownKindIsADataError) {
    Runtime rt;
    PrefabLoader loader(rt);
    std::map<BulletType, Ref<Projectile>> weapons;
    const Json data = Json::parse(R"({"weapons": {"lazer": "@Bullet_Rocket"}})");
    FieldReader reader(data, loader, "10_core.json: InGameResources.allGraphicThemes[0]", nullptr);
    try {
        reader.kinds("weapons", weapons);
        FAIL() << "an unknown kind was accepted";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown kind \"lazer\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("allGraphicThemes[0]"), std::string::npos) << e.what();
    }
}

} // namespace
