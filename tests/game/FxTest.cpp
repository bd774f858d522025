// Visual feedback: camera size by screen shape, background per world, the
// enemy explosion's tint, the flashers' timing and the sprite flip-book, on
// real frames and on the game's own camera, effect and enemy files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "game/art/GameArt.h"
#include "game/core/InGameResources.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/data/Prefabs.h"
#include "game/enemies/Enemy.h"
#include "game/fx/AnimateSprite.h"
#include "game/fx/BackgroundManager.h"
#include "game/fx/CameraFOVAdjuster.h"
#include "game/fx/ExplosionParticleColorChanger.h"
#include "game/fx/HideAtStart.h"
#include "game/fx/ImageColorFlasher.h"
#include "game/fx/NoRotation.h"
#include "game/fx/ParticlesManager.h"
#include "game/fx/TextFlasher.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/UI.h"

using namespace nf;
namespace fs = std::filesystem;

namespace {

// Starting from the NF_SOURCE_DIR macro instead of the working directory lets the tests read the
// shipped files wherever they are started.
const fs::path kAssets = fs::path(NF_SOURCE_DIR) / "assets";

// A string that does not parse is recorded as a failure with its text, but the test goes on, so
// one typo does not hide the checks after it.
Color Hex(const char* h) {
    Color c;
    EXPECT_TRUE(Color::FromHex(h, c)) << h;
    return c;
}

// A plain grey ramp: the red channel equals the position on the gradient, so the flasher tests can
// read the phase straight from color.r.
Gradient BlackToWhite() {
    Gradient g;
    g.Add(0, Color{0, 0, 0, 1});
    g.Add(1, Color{1, 1, 1, 1});
    return g;
}

// A runtime with the game's component types and a data folder of its own.
struct FxTest : ::testing::Test {
    // Members are destroyed in reverse order: the loader goes before the runtime it was built on,
    // and the folder goes last. Keep this order when adding fields.
    test::TempDir dir;
    Runtime rt{5};
    std::unique_ptr<PrefabLoader> loader;

    // A failed ASSERT here keeps the test body from running, so no test works without its own data
    // folder. The loader comes last because it needs the runtime.
    void SetUp() override {
        ASSERT_TRUE(DataFolder::Use(dir.path()));
        RegisterGameArt(rt);
        loader = std::make_unique<PrefabLoader>(rt);
    }
    // The camera test's sink writes to a vector local to that test, so it must not stay installed
    // once the body has returned.
    void TearDown() override { Log::SetSink(nullptr); } // even when a test stopped early
    // The game's camera file as the scene, with the progress record at `world`.
    SceneCamera* LoadCameraScene(int world) {
        // The callback stays registered after this function returns, hence world is captured by
        // value. A later call registers scene 0 again with its own world.
        rt.RegisterScene(0, [&, world](Runtime&) {
            Loading* progress = Loading::instance(); // it outlives scene loads
            if (!progress) progress = rt.CreateObject("Loading")->AddComponent<Loading>();
            progress->currentWorld = world;
            loader->ForgetScene();
            loader->LoadScene(kAssets / "scene/15_camera.json");
            // References are resolved after the whole file is loaded, when the objects they point
            // to exist.
            loader->ResolveReferences();
        });
        // The scene is built during this call: the next line already reads its camera, with no
        // frame run in between.
        rt.LoadScene(0);
        return SceneCamera::main();
    }
};

// The aspect is height over width. 1920 / 1080 is 1.78 and gives 8, 2160 / 1080 is 2 and gives 10.
// The limit belongs to the larger size: 2052 / 1080 is exactly 1.9 and gives 10, one pixel less
// gives 8. Two screens of exactly 1.9 guard the comparison against float rounding.
TEST_F(FxTest, TheCameraSeesEightUnitsUpAndDownBelowAnAspectOf1_9AndTenFromThere) {
    struct Case {
        int width, height;
        float size;
    };
    for (Case c : {Case{1080, 1920, 8}, Case{540, 960, 8}, Case{1080, 2160, 10}, Case{1000, 1900, 10}, Case{1080, 2052, 10},
                   Case{1080, 2051, 8}, Case{1536, 2048, 8}})
        EXPECT_EQ(CameraFOVAdjuster::SizeForScreen(c.width, c.height), c.size) << c.width << " x " << c.height;

    // The game's camera on the game's own screen (540 x 960), on its first frame.
    std::vector<std::string> lines;
    Log::SetSink([&](std::string_view l) { lines.emplace_back(l); });
    SceneCamera* cam = LoadCameraScene(1);
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(cam->GetComponent<CameraFOVAdjuster>(), nullptr) << "the main camera carries the adjuster";
    Log::SetEnabled(true); // the progress record switched the log off
    // 3 is neither of the two possible sizes, so reading 8 after the frame proves that the
    // adjuster wrote it.
    cam->orthographicSize = 3;
    rt.Frame();
    Log::SetSink(nullptr);
    EXPECT_EQ(cam->orthographicSize, 8);
    ASSERT_EQ(lines.size(), 4u) << "aspect, width, height and size";
    // 960 / 540 is 1.777..., and the search stops at "1.77" so that the number of digits printed
    // does not matter.
    EXPECT_NE(lines[0].find("1.77"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("540"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("960"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("8"), std::string::npos) << lines[3];
    rt.RunFrames(5);
    EXPECT_EQ(cam->orthographicSize, 8) << "only on the first frame";
}

TEST_F(FxTest, EachWorldGetsItsBackgroundColourAndWorldsPastTheListWrapAround) {
    BackgroundManager two;
    two.colorsBackGround = {Hex("#112233"), Hex("#445566")};
    // The index is the world modulo the number of colours, brought back into range for negatives.
    // With two colours world 3 gives 1, and world -1 must also give 1, although -1 % 2 is -1 in
    // C++.
    for (auto [world, index] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 0}, {3, 1}, {-1, 1}})
        EXPECT_EQ(*two.ColorForWorld(world), two.colorsBackGround[static_cast<std::size_t>(index)]) << "world " << world;
    EXPECT_EQ(BackgroundManager{}.ColorForWorld(1), nullptr) << "an empty list gives no colour rather than a crash";

    // The game's three colours on real first frames: one per fleet's world, the fourth world like the first.
    std::vector<Color> seen;
    // With three colours the worlds 1, 2, 3 and 4 use the indices 1, 2, 0 and 1, which is why the
    // fourth must equal the first. The progress record is reused between loads if it is still
    // there.
    for (int world : {1, 2, 3, 4}) {
        SceneCamera* cam = LoadCameraScene(world);
        ASSERT_NE(cam, nullptr);
        // Magenta is a marker: were the background left unpainted, the first world's check against
        // its hex value would fail.
        cam->backgroundColor = Color{1, 0, 1, 1};
        rt.Frame();
        seen.push_back(cam->backgroundColor);
    }
    EXPECT_EQ(seen[0], Hex("#0b1020"));
    // Inequality does not carry over from pair to pair, so the first and third worlds need their
    // own check as well.
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
    EXPECT_NE(seen[0], seen[2]);
    EXPECT_EQ(seen[3], seen[0]);
}

TEST_F(FxTest, ABackgroundListMustHoldColours) {
    // An empty list, a malformed colour and a missing list, in that order. The JSON itself is well
    // formed, so the error has to come from loading the component, not from the parser.
    for (const char* doc : {R"({"objects": [{"name": "B", "components": [{"type": "BackgroundManager", "colorsBackGround": []}]}]})",
                            R"({"objects": [{"name": "B", "components": [{"type": "BackgroundManager", "colorsBackGround": ["#12"]}]}]})",
                            R"({"objects": [{"name": "B", "components": [{"type": "BackgroundManager"}]}]})"})
        EXPECT_THROW(loader->LoadScene(Json::parse(doc), "test.json"), DataError) << doc;
}

TEST_F(FxTest, AnEnemyShotDownBurstsInItsOwnColourOnTheGamesEffects) {
    loader->LoadTemplates(kAssets / "templates/enemies.json");
    loader->LoadTemplates(kAssets / "templates/fx.json");
    loader->ResolveReferences();
    // No scene is loaded here, so the level controller and the effect templates are put in place
    // by hand before an enemy is hit.
    rt.CreateObject("LevelController")->AddComponent<LevelController>();
    InGameResources* res = rt.CreateObject("InGameResources")->AddComponent<InGameResources>();
    res->particle_DestroyEnemy = loader->Template("FX_DestroyEnemy");
    res->particle_DestroyEnemyRocket = loader->Template("FX_DestroyEnemyRocket");
    res->particle_DestroyBullet = loader->Template("FX_DestroyBullet");
    // Read from the template before any shot, as the reference for effects that must not be
    // tinted.
    const Color bulletColour = loader->TemplateComponent<ParticleEffect>("FX_DestroyBullet")->startColor;

    for (BulletType kind : {BulletType::basic, BulletType::rocket}) {
        Enemy* e = rt.Instantiate(loader->TemplateComponent<Enemy>("Enemy_Swarm_Vertical"), Vec3{1, 8, 0}, Quat::identity());
        // With one hit point left, the damage of 5 below kills in a single hit.
        e->Health = 1;
        rt.RunFrames(3); // the enemy takes its colour
        // Copied before the hit, because the enemy may be gone afterwards.
        const Color body = e->spriteRenderer->color;
        e->TakeDamage(5, {1, 7.5f, 0}, {1, 7, 0}, kind);
        // Instantiated objects carry the template's name plus "(Clone)". The bullet type decides
        // which burst is expected: basic gives FX_DestroyEnemy, rocket gives
        // FX_DestroyEnemyRocket.
        const std::string burst = kind == BulletType::basic ? "FX_DestroyEnemy(Clone)" : "FX_DestroyEnemyRocket(Clone)";
        int bursts = 0;
        // Effects are sorted by name: the burst must have the enemy's colour, while a bullet
        // effect, if there is one, must keep its template's. Counting the bursts catches both a
        // missing and a doubled one.
        for (ParticleEffect* p : rt.FindObjectsOfType<ParticleEffect>()) {
            if (p->gameObject()->name == burst) {
                ++bursts;
                EXPECT_EQ(p->startColor, body) << burst;
            } else if (p->gameObject()->name == "FX_DestroyBullet(Clone)") {
                EXPECT_EQ(p->startColor, bulletColour) << "an effect without a tint keeps its own colour";
            }
        }
        EXPECT_EQ(bursts, 1) << burst;
        // Dropping the seven characters of "(Clone)" gives the template's name back. If the tint
        // reached the template, later bursts would start in the colour of an earlier enemy.
        EXPECT_EQ(loader->TemplateComponent<ParticleEffect>(burst.substr(0, burst.size() - 7))->startColor, Color::white())
            << "the template itself stays white";
        // 90 frames are a second and a half, so that the second pass does not count effects left
        // over from the first.
        rt.RunFrames(90); // the bursts end and remove themselves
    }
}

TEST_F(FxTest, TheImageFlasherCyclesEveryTwoSecondsAndTheDurationOnlyShiftsTheOffset) {
    GameObject* o = rt.CreateObject("Button");
    Image* img = o->AddComponent<Image>();
    img->color = Hex("#ff8800");
    ImageColorFlasher* f = o->AddComponent<ImageColorFlasher>();
    f->gradient = BlackToWhite();
    f->imageToFlash = img;
    f->duration = 2;
    // The offset is divided by the duration, 1 / 2 = 0.5, and added to the game time. The duration
    // does not change the speed.
    f->timeOffset = 1; // half a unit ahead
    rt.RunFrames(15);
    EXPECT_EQ(img->color, Hex("#ff8800")) << "nothing happens until it is switched on";

    f->SetFlash(true);
    // The small margin keeps a clock that falls a rounding error short of the target from costing
    // an extra frame. Time just runs forward, so the targets must be in ascending order.
    auto runTo = [&](double seconds) {
        while (rt.time.time + 1e-6 < seconds) rt.Frame();
    };
    // Phase = game time + 0.5: up over one second, down over the next.
    struct At {
        double time;
        float level;
    };
    // The phase runs on game time, not on time since SetFlash: at 0.5 s it is 1.0, full white,
    // though flashing began at 0.25 s. At 1.25 s it is 1.75, on the way down, so 0.25. At 2.25 s
    // it is 2.75, on the way up again, so 0.75.
    for (At at : {At{0.5, 1.0f}, At{1.25, 0.25f}, At{2.25, 0.75f}, At{2.75, 0.75f}, At{3.0, 0.5f}, At{4.0, 0.5f}}) {
        runTo(at.time);
        // A frame moves the level by 1/60, about 0.017, so the tolerance allows for one frame of
        // difference.
        EXPECT_NEAR(img->color.r, at.level, 0.02f) << "at " << at.time << " s";
    }
    // A zero duration drops the offset instead of filling the image with NaN colours.
    f->duration = 0;
    runTo(4.25);
    // Without the offset the phase is 4.25, which gives 0.25. The old offset would make it 4.75
    // and the level 0.75.
    EXPECT_NEAR(img->color.r, 0.25f, 0.02f);

    f->SetFlash(false);
    // No frame is run in between, so SetFlash itself must write the colour. It is the component's
    // default grey, not the orange the image had at the start.
    EXPECT_EQ(img->color, f->colorWhenNormal);
    EXPECT_EQ(f->colorWhenNormal, (Color{0.5f, 0.5f, 0.5f, 1}));
    rt.RunFrames(10);
    EXPECT_EQ(img->color, f->colorWhenNormal) << "switched off, it stays put";
}

TEST_F(FxTest, TheTextFlasherFindsItsLabelAndCyclesInTwiceItsDuration) {
    GameObject* o = rt.CreateObject("Label");
    UIText* text = o->AddComponent<UIText>();
    TextFlasher* f = o->AddComponent<TextFlasher>();
    // Checked before any frame: the label is looked up while the flasher is being added, so the
    // text component has to be on the object first.
    EXPECT_EQ(f->textToFlash.get(), text) << "the label of its own object";
    f->gradient = BlackToWhite();
    f->duration = 2;
    f->colorWhenNormal = Hex("#336699");

    f->SetFlash(false);
    EXPECT_EQ(text->color, Hex("#336699")) << "switching off restores the normal colour even when it was not flashing";

    f->SetFlash(true);
    auto runTo = [&](double seconds) {
        while (rt.time.time + 1e-6 < seconds) rt.Frame();
    };
    struct At {
        double time;
        float level;
    };
    // Here the phase is time / duration. At 1.5 s it is 0.75, at 2 s the peak of 1.0, at 3 s it is
    // 1.5 and falling, so 0.5. At 4.5 s it is 2.25, a quarter into the second cycle of four
    // seconds.
    for (At at : {At{0.5, 0.25f}, At{1.5, 0.75f}, At{2.0, 1.0f}, At{3.0, 0.5f}, At{3.5, 0.25f}, At{4.5, 0.25f}}) {
        runTo(at.time);
        EXPECT_NEAR(text->color.r, at.level, 0.02f) << "at " << at.time << " s";
    }

    // A zero duration must not fill the label with NaN colours.
    f->duration = 0;
    rt.RunFrames(3);
    // The expected colour is the start of the gradient. NaN equals nothing, not even itself, so
    // this exact comparison would expose it.
    EXPECT_EQ(text->color, f->gradient.Evaluate(0));
}

TEST_F(FxTest, TheMenusFlashersPaintTheirOwnWidgetsAndGiveBackTheirDesignColours) {
    // The menu's upgrade entry as the game's screen file describes it, read on its own.
    Json ui = PrefabLoader::ReadJsonFile(kAssets / "scene/60_ui.json");
    std::vector<std::pair<Json, std::string>> found; // flasher entry, object name
    // A std::function, because the lambda calls itself to go down into the children and an auto
    // variable cannot be used in its own initialiser.
    std::function<void(const Json&)> walk = [&](const Json& node) {
        if (node.contains("components"))
            for (const Json& c : node["components"])
                if (c.value("type", "") == "ImageColorFlasher" || c.value("type", "") == "TextFlasher")
                    found.push_back({node, node.value("name", "")});
        if (node.contains("children"))
            for (const Json& ch : node["children"]) walk(ch);
    };
    for (const Json& root : ui["objects"]) walk(root);
    ASSERT_EQ(found.size(), 4u) << "the face, icon, label and dot of the upgrade entry";

    for (const auto& entry : found) {
        // Plain references, not a structured binding: the lambdas below capture them (clang 14 cannot).
        const Json& node = entry.first;
        const std::string& name = entry.second;
        // Edits go to a copy, leaving the collected entry as the file has it.
        Json tree = node;
        tree["position"] = {0, 0, 0};
        // Forced on, since a widget that the file starts hidden would not run its flasher during
        // the frames below.
        tree["active"] = true;
        for (Json& c : tree["components"]) {
            if (c.contains("imageToFlash")) c["imageToFlash"] = "."; // the widget itself, read alone
        }
        Json doc = {{"objects", Json::array({tree})}};
        // The callback holds references to doc and name, which live for one pass of the loop.
        // Scene 0 may therefore be loaded only within the pass that registered it.
        rt.RegisterScene(0, [&](Runtime&) {
            loader->ForgetScene();
            loader->LoadScene(doc, name);
            loader->ResolveReferences();
        });
        rt.LoadScene(0);
        GameObject* o = loader->SceneObject(name);
        ASSERT_NE(o, nullptr) << name;
        // The four widgets are images or texts, so the colour is read from whichever component the
        // object has.
        auto colour = [&] { return o->GetComponent<Image>() ? o->GetComponent<Image>()->color : o->GetComponent<UIText>()->color; };
        const Color design = colour();
        auto flash = [&](bool on) {
            if (auto* f = o->GetComponent<ImageColorFlasher>()) {
                EXPECT_EQ(f->imageToFlash.get(), o->GetComponent<Image>()) << name;
                f->SetFlash(on);
            } else {
                o->GetComponent<TextFlasher>()->SetFlash(on);
            }
        };
        // Switching off before any flashing compares the normal colour in the file with the
        // widget's design colour: the two must be kept equal, or the widget would change colour
        // after its first flash.
        flash(false);
        EXPECT_EQ(colour(), design) << name << ": switching off gives back the widget's own colour";
        flash(true);
        bool changed = false;
        // Two seconds of frames, looking for any change at all, because the gradient comes from
        // the game's file and no particular colour is expected.
        for (int i = 0; i < 120; ++i) {
            rt.Frame();
            changed = changed || colour() != design;
        }
        EXPECT_TRUE(changed) << name << " flashes";
        flash(false);
        EXPECT_EQ(colour(), design) << name;
    }
}

TEST_F(FxTest, TheFlipBookShowsTheNextSpriteEveryPeriodAndWrapsAround) {
    GameObject* o = rt.CreateObject("Coin");
    SpriteRenderer* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = "start";
    AnimateSprite* a = o->AddComponent<AnimateSprite>();
    a->sprites = {"a", "b", "c"};
    a->spRend = sr;
    a->switchEvery = 0.25f;

    // The first sprite one period after the start (15 or 16 frames), then one every period.
    struct At {
        int frame;
        const char* sprite;
    };
    int done = 0;
    // At 60 frames a second the switches fall near frames 15, 30, 45 and 60. The frames checked
    // lie well away from them, so a switch one frame late does not matter.
    for (At at : {At{10, "start"}, At{20, "a"}, At{40, "b"}, At{55, "c"}, At{70, "a"}}) {
        // The table holds absolute frame numbers while RunFrames takes a count, hence the
        // difference: 10, 10, 20, 15 and 15 frames.
        rt.RunFrames(at.frame - done);
        done = at.frame;
        EXPECT_EQ(sr->sprite, at.sprite) << "frame " << at.frame;
    }

    // No wait at all: a new sprite every frame.
    a->switchEvery = 0;
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        rt.Frame();
        shown.push_back(sr->sprite);
    }
    EXPECT_EQ(shown.size(), 4u);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << "frame " << i;
    EXPECT_EQ(shown[3], shown[0]) << "three sprites: the fourth frame is back at the first";
}

TEST_F(FxTest, UprightChildrenHiddenRenderersAndOneEffectKeeper) {
    GameObject* parent = rt.CreateObject("Spinner");
    GameObject* child = rt.CreateObject("Label", parent);
    child->AddComponent<NoRotation>();
    SpriteRenderer* gizmo = parent->AddComponent<SpriteRenderer>();
    parent->AddComponent<HideAtStart>()->meshRenderer = gizmo;
    ParticlesManager* first = rt.CreateObject("Particles")->AddComponent<ParticlesManager>();
    // A Ref can be asked whether its object still exists. A plain pointer would dangle once the
    // object is removed.
    Ref<GameObject> second = rt.CreateObject("Particles2");
    second->AddComponent<ParticlesManager>();
    EXPECT_EQ(ParticlesManager::instance(), first);

    // Turned after the child is attached, so the child would inherit the 90 degrees unless its
    // component undoes them during the frame.
    parent->SetRotation(Quat::AngleAxisZ(90));
    rt.Frame();
    EXPECT_FALSE(gizmo->enabled()) << "hidden on the first frame";
    EXPECT_NEAR(child->rotation().EulerZ(), 0, 1e-3f) << "the child stays upright";
    // The parent keeps its own turn, so the child was righted by itself and not by turning the
    // parent back.
    EXPECT_NEAR(parent->rotation().EulerZ(), 90, 1e-3f);
    EXPECT_FALSE(second) << "a second keeper removes its object";
    EXPECT_EQ(ParticlesManager::instance(), first);
}

} // namespace
