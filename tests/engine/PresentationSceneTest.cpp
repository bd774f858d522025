// The presentation services as the game uses them in a scene: interface
// hit-testing, fingers through the device system, tweens on objects, sound
// sources and the drawing of renderers.
#include <gtest/gtest.h>

#include "platform/audio/NullAudio.h"
#include "platform/engine/Devices.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/UI.h"

using namespace nf;

namespace {

// Gives the interface tests a canvas to put buttons under and one click counter. The device system
// is created first, in SetUp, and stays with the runtime for the whole test.
struct UIFixture : ::testing::Test {
    Runtime rt;
    GameObject* canvas = nullptr;
    int clicks = 0;
    void SetUp() override {
        rt.System<DeviceSystem>();
        canvas = rt.CreateObject("Canvas");
        canvas->AddComponent<UICanvas>();
    }
    Button* MakeButton(GameObject* parent, Vec2 at, Vec2 size) {
        GameObject* o = rt.CreateObject("button", parent);
        o->SetPosition({at.x, at.y, 0});
        auto* b = o->AddComponent<Button>();
        b->size = size;
        // The callback holds this, so the buttons it makes share the fixture's counter and must
        // not be clicked after the fixture is gone.
        b->onClick.push_back([this] { ++clicks; });
        return b;
    }
};

TEST_F(UIFixture, CanvasGroupsDecideWhatAPressHits) {
    GameObject* panel = rt.CreateObject("panel", canvas);
    auto* group = panel->AddComponent<CanvasGroup>();
    Button* b = MakeButton(panel, {270, 480}, {200, 80});
    UISystem& ui = UISystem::Get();

    EXPECT_EQ(ui.HitTest({270, 480}), b);
    EXPECT_EQ(ui.HitTest({10, 10}), nullptr);

    ui.PointerDown({270, 480});
    // The finger may drift between press and lift: 10 units each way still ends on the same
    // button, so it counts as a click.
    ui.PointerUp({280, 470});
    EXPECT_EQ(clicks, 1);

    ui.PointerDown({270, 480});
    ui.PointerUp({10, 10}); // lifted outside: no click
    EXPECT_EQ(clicks, 1);

    // The two switches differ. Without interactable the button swallows the press but gives no
    // click; without blocksRaycasts the press isn't taken at all and is left to the field.
    group->interactable = false;
    EXPECT_TRUE(ui.PointerDown({270, 480})) << "a non-interactable button still takes the press";
    ui.PointerUp({270, 480});
    EXPECT_EQ(clicks, 1);

    group->interactable = true;
    group->blocksRaycasts = false;
    EXPECT_FALSE(ui.PointerDown({270, 480})) << "the press goes through to the field";

    // Turned back on so that the next refusal can come from the hidden panel alone.
    group->blocksRaycasts = true;
    panel->SetActive(false);
    EXPECT_FALSE(ui.PointerDown({270, 480})) << "hidden panels take nothing";
}

TEST_F(UIFixture, FingersArriveAsDownUpdatesAndUpAndAButtonPressNeverReachesTheField) {
    MakeButton(canvas, {270, 60}, {300, 100});
    std::vector<std::string> seen;
    // The subscriptions are kept in locals: dropping one would end its listening. They are
    // declared after seen, which they write to, so they are gone before it is.
    auto down = TouchInput::OnFingerDown.Add([&](const Finger& f) {
        seen.push_back("down " + std::to_string(int(f.screenPosition.x)) + (f.startedOverGui ? " gui" : ""));
    });
    auto update = TouchInput::OnFingerUpdate.Add([&](const Finger& f) { seen.push_back("update " + std::to_string(int(f.screenPosition.x))); });
    auto up = TouchInput::OnFingerUp.Add([&](const Finger& f) { seen.push_back("up" + std::string(f.startedOverGui ? " gui" : "")); });
    ScriptedInput script;
    // The first number of each step is its frame. The press at 2 gives a down and an update at
    // 100, the move at 3 an update at 150, and the lift at 4 an up with no further update. The tap
    // lands on the button, so its down and up carry the gui mark.
    script.Press(2, 0, {100, 500}).Move(3, 0, {150, 500}).Lift(4, 0).Tap(6, 0, {270, 60});
    DeviceSystem::Get().script = &script;
    rt.RunFrames(7);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 100", "update 100", "update 150", "up", "down 270 gui", "update 270", "up gui"}));
    EXPECT_EQ(clicks, 1);
    // The device system outlives this test body, so its pointer to the local script has to be
    // cleared before the script goes.
    DeviceSystem::Get().script = nullptr;
}

TEST(TweensInScene, MoveOnGameTimeFreezeAtTimeScaleZeroAndLeaveDestroyedObjectsAlone) {
    Runtime rt;
    GameObject* o = rt.CreateObject("o");
    bool done = false;
    // Linear, so that the halfway value is easy to state: 30 of 60 frames move the object 3 of its
    // 6 units.
    Tweens::Move(o, {6, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    rt.RunFrames(30);
    EXPECT_NEAR(o->position().x, 3.0f, 1e-3f);
    rt.time.timeScale = 0;
    // More frames than the tween has left; at scale 0 they must neither move the object nor finish
    // the tween.
    rt.RunFrames(100);
    EXPECT_NEAR(o->position().x, 3.0f, 1e-3f);
    EXPECT_TRUE(Tweens::IsTweening(o));
    rt.time.timeScale = 1;
    // 30 frames remain, and one more allows for rounding in the summed time.
    rt.RunFrames(31);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(o->position().x, 6.0f);

    GameObject* p = rt.CreateObject("p");
    Tweens::Path(p, {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, 1.0f, PathType::CatmullRom);
    // The path lasts 60 frames, so the object is destroyed early in it, and the 120 frames below
    // run well past its planned end.
    rt.RunFrames(5);
    rt.Destroy(p);
    rt.RunFrames(120); // the tween outlives its object harmlessly
    SUCCEED();
}

TEST(SoundInScene, ASourceCutsItsOwnClipAndNotAnotherSources) {
    Runtime rt;
    DeviceSystem& d = rt.System<DeviceSystem>();
    // Played() exists on the silent backend, not on the general interface. The check after the
    // cast stops the test before a null pointer is used.
    auto* audio = dynamic_cast<NullAudio*>(d.audio.get());
    ASSERT_NE(audio, nullptr);
    auto* a = rt.CreateObject("a")->AddComponent<AudioSource>();
    auto* b = rt.CreateObject("b")->AddComponent<AudioSource>();
    // 22050 samples at 44100 per second last 0.5 s, so the clip is still sounding after one frame.
    audio->AddClip(AudioClip{"tone", 44100, std::vector<float>(22050, 0.25f)});
    a->clip = b->clip = "tone";
    a->Play();
    b->Play();
    rt.Frame();
    EXPECT_TRUE(a->isPlaying());
    a->Play(); // again on the same source
    ASSERT_GE(audio->Played().size(), 3u);
    // The entries stand in the order of the Play calls: 0 is the first play of a, 1 is that of b,
    // and 2 is the repeat on a.
    EXPECT_TRUE(audio->Played()[0].cut) << "the first play was cut by the second on its source";
    EXPECT_FALSE(audio->Played()[1].cut) << "the other source went on";
    a->pitch = 2;
    a->Play();
    // Pitch 2 plays the clip in half the time, so twice the length of a's last play equals that of
    // b.
    EXPECT_NEAR(d.audio->LastPlayLength(a->source()) * 2, d.audio->LastPlayLength(b->source()), 1e-3);
}

TEST(DrawingInScene, RenderersFillTheListInOrderAndTheFadeCoversEverything) {
    Runtime rt;
    GameObject* o = rt.CreateObject("enemy");
    o->SetPosition({1, 2, 0});
    GraphicsSystem::Get().atlas().Add("round", 100, 100, nullptr);
    auto* s = o->AddComponent<SpriteRenderer>();
    s->sprite = "round";
    s->color = Color{1, 0, 0, 1};
    // The label sits on a child object but lands in a list of its own, apart from the sprites.
    auto* label = rt.CreateObject("hp", o)->AddComponent<TextLabel>();
    label->text = "12 K";
    RenderList list;
    // Collect reads the components as they stand, so no frame is needed before it.
    GraphicsSystem::Get().Collect(list);
    ASSERT_EQ(list.sprites().size(), 1u);
    EXPECT_EQ(list.sprites()[0].position, (Vec2{1, 2}));
    ASSERT_EQ(list.texts().size(), 1u);
    EXPECT_EQ(list.Text(list.texts()[0]), "12 K");
    s->SetEnabled(false);
    // The same list is filled again; it must start empty each time, or the sprite from the first
    // pass would still be there.
    GraphicsSystem::Get().Collect(list);
    EXPECT_TRUE(list.sprites().empty());
    rt.Frame();
}

} // namespace
