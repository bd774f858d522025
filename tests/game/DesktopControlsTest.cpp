// The desktop's pause, keyboard and controller play and the mute key on the
// game's own scene: real frames as the window runs them (the input starts
// afresh after each frame), keys and fingers through the scripted input, SDL
// window and controller events through the real input.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "game/core/DesktopControls.h"
#include "game/core/DesktopSettings.h"
#include "game/core/SettingsPanel.h"
#include "game/core/GameSession.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/MenuFocus.h"
#include "game/core/QuitGamePanel.h"
#include "game/economy/FlyingShop.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/player/Projectile.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"

using namespace nf;
namespace fs = std::filesystem;

namespace {

// Runs whole game sessions in a temporary data folder and checks that pause, steering, mute, menu
// focus and stored settings act together. A test launches a session, leaves the menu with Play
// when it needs a run, sends input, lets frames pass and then reads the state back from scene
// objects found by path. Scripted input is booked for a coming frame number, while SDL events are
// handed over at once, so in both cases the input must be given before the frames that should see
// it. The time scale is the main witness: zero means the run stands still. Way lists the routes
// into and out of the pause, which Do carries out and Name labels in failure messages.
enum class Way { Esc, P, Button, FocusLost, Continue, PadStart };

const char* Name(Way w) {
    switch (w) {
    case Way::Esc: return "Esc";
    case Way::P: return "P";
    case Way::Button: return "the pause button";
    case Way::FocusLost: return "focus lost";
    case Way::Continue: return "CONTINUE";
    case Way::PadStart: return "Start on a controller";
    }
    return "?";
}

// The session and the device system share one script object, which this fixture owns, so the
// device system holds a bare pointer into it. The data folder belongs to the fixture and not to
// the session, which is why a second Launch within a test acts as a restart that finds the earlier
// preferences.
struct DesktopTest : ::testing::Test {
    test::TempDir data;
    std::unique_ptr<GameSession> session;
    ScriptedInput script;

    void Launch() {
        // The device system is touched only while a session exists; the pointer to the script is
        // dropped before that session goes away.
        if (session) DeviceSystem::Get().script = nullptr;
        session.reset();
        SessionConfig c;
        // The same seed at each launch, so that tests do not differ by the random numbers drawn
        // from it.
        c.seed = 3;
        c.dataDir = data.path();
        c.analytics = std::make_shared<MemoryAnalytics>();
        session = std::make_unique<GameSession>(c);
        // A fresh script, so nothing booked for the previous session's frames is played into the
        // new one.
        script = ScriptedInput{};
        DeviceSystem::Get().script = &script;
        Frames(2);
    }
    void SetUp() override { Launch(); }
    void TearDown() override {
        if (session) DeviceSystem::Get().script = nullptr;
        session.reset();
    }
    Runtime& rt() { return session->runtime(); }
    Input& input() { return DeviceSystem::Get().input; }
    // Script events are booked by frame number. The current count belongs to a frame already run,
    // so the earliest one that can still be reached is one higher.
    int next() { return static_cast<int>(rt().time.frameCount) + 1; }
    // The first path part names a scene root, the rest is looked up below it. For
    // "/Canvas/Menu/PlayButton" the second slash is at 7, giving the root "Canvas" and the child
    // path "Menu/PlayButton". "/DesktopCanvas" has no second slash, so the root itself is
    // returned. A root that is not found gives null.
    GameObject* Find(const std::string& path) {
        auto slash = path.find('/', 1);
        GameObject* root = session->content().loader().SceneObject(path.substr(1, slash - 1));
        return root && slash != std::string::npos ? root->Find(path.substr(slash + 1)) : root;
    }
    // Looks only at the alpha of the object's own CanvasGroup, not at its parents. The path must
    // exist and carry such a group, since neither is checked.
    bool Shown(const std::string& path) { return Find(path)->GetComponent<CanvasGroup>()->alpha > 0; }
    // Frames as the window runs them: each one starts the input afresh, so a key counts once.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            session->Frame();
            // Cleared after the frame, not before it: an event handed to input() between two calls
            // is then still there when the next frame reads it.
            input().BeginFrame();
        }
    }
    void Key(SDL_Keycode key) {
        script.KeyPress(next(), key);
        // The press is booked for the first of these frames; the second lets its effect show
        // before the caller checks.
        Frames(2);
    }
    // Puts finger 0 on the object's own position, so that point must lie within what reacts to the
    // touch. The assertion for a missing object leaves only this helper; the calling test goes on.
    void Tap(const std::string& path) {
        GameObject* b = Find(path);
        ASSERT_NE(b, nullptr) << path;
        script.Tap(next(), 0, {b->position().x, b->position().y});
        Frames(3);
    }
    // Bypasses the script: the event reaches the input at once, but the game reacts only in the
    // frames the caller runs next.
    void Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        input().HandleEvent(e);
    }
    void PadButton(SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(b);
        input().HandleEvent(e);
    }
    // Each branch also runs the frames its input needs, so the caller can check the result
    // directly. Esc, P and Start toggle the pause, the pause button and a focus loss can only open
    // it, and CONTINUE can only close it.
    void Do(Way w) {
        switch (w) {
        case Way::Esc: Key(SDLK_ESCAPE); break;
        case Way::P: Key(SDLK_p); break;
        case Way::Button: Tap("/Canvas/InGame/StopButton"); break;
        case Way::Continue: Tap("/Canvas/Quit/ContinueButton"); break;
        case Way::FocusLost:
            Window(SDL_WINDOWEVENT_FOCUS_LOST);
            Frames(2);
            break;
        case Way::PadStart:
            PadButton(SDL_CONTROLLER_BUTTON_START, true);
            // Press and release get a frame each, so the press is seen on its own and the next use
            // of Start is a new press.
            Frames(1);
            PadButton(SDL_CONTROLLER_BUTTON_START, false);
            Frames(1);
            break;
        }
    }
    // Needs the menu on screen, so it comes once after a Launch. As in Tap, a failed assertion
    // ends only this helper.
    void Play() {
        Tap("/Canvas/Menu/PlayButton");
        ASSERT_TRUE(LevelController::instance()->gameStarted);
        Frames(120); // the first wave is on its way
    }
    QuitGamePanel& pause() { return *Find("/Canvas/Quit")->GetComponent<QuitGamePanel>(); }
    Player& player() { return *rt().FindObjectOfType<Player>(); }
    // The running speed is taken from the game's settings, so the tests do not assume that it is
    // 1.
    float PlayTimeScale() { return InGameSettings::Instance()->defaultTimeScale; }
    // Measured in screen pixels and not world units, because the tests compare it with
    // padFingerSpeed and the screen width.
    float ShipScreenX() { return SceneCamera::main()->WorldToScreenPoint(player().gameObject()->position()).x; }

    // What a frame of play changes: game time, the ship and the enemies.
    struct Snapshot {
        double time;
        Vec3 ship;
        std::vector<Vec3> enemies;
        // Compares exactly, with no tolerance, and takes the enemies in order: one added, removed
        // or moved by the smallest step makes two snapshots differ.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take() {
        Snapshot s{rt().time.time, player().gameObject()->position(), {}};
        for (Enemy* e : rt().FindObjectsOfType<Enemy>()) s.enemies.push_back(e->gameObject()->position());
        return s;
    }
    // A second of every input that could move the game while the panel is up.
    void TryToPlayBehindThePanel() {
        // No frame runs while these events are booked, so next() is the same number throughout.
        // The finger lifts at offset 21 and the keys at 30, well within the 60 frames, so nothing
        // is still held when the caller goes on.
        script.Drag(next(), next() + 20, 1, {100, 300}, {440, 300});
        script.Lift(next() + 21, 1);
        script.KeyDown(next(), SDLK_RIGHT).KeyDown(next(), SDLK_SPACE);
        script.KeyUp(next() + 30, SDLK_RIGHT).KeyUp(next() + 30, SDLK_SPACE);
        Frames(60);
    }
};

TEST_F(DesktopTest, EveryWayInOpensThePausedPanelAndEveryWayOutResumes) {
    // Five ways in and four ways out make 20 pairs, each with its own launch so that no pair
    // inherits state. The pause button and a focus loss are left out of the exits because they
    // never close the panel.
    const Way ins[] = {Way::Esc, Way::P, Way::Button, Way::FocusLost, Way::PadStart};
    const Way outs[] = {Way::Esc, Way::P, Way::Continue, Way::PadStart};
    for (Way in : ins) {
        for (Way out : outs) {
            SCOPED_TRACE(std::string("in by ") + Name(in) + ", out by " + Name(out));
            Launch();
            Play();
            Do(in);
            EXPECT_TRUE(pause().IsShown());
            EXPECT_TRUE(Shown("/Canvas/Quit")) << "the PAUSED panel is on screen";
            EXPECT_EQ(rt().time.timeScale, 0);
            Snapshot before = Take();
            TryToPlayBehindThePanel();
            EXPECT_TRUE(Take() == before) << "nothing moves while paused";
            EXPECT_TRUE(pause().IsShown()) << "play behind the panel does not close it";

            Do(out);
            EXPECT_FALSE(pause().IsShown());
            EXPECT_FALSE(Shown("/Canvas/Quit"));
            EXPECT_EQ(rt().time.timeScale, PlayTimeScale());
            // The time scale alone would not prove that play resumed, so game time must also grow
            // over the next ten frames.
            const double t = rt().time.time;
            Frames(10);
            EXPECT_GT(rt().time.time, t) << "play goes on";
        }
    }
}

TEST_F(DesktopTest, RegainingTheFocusLeavesThePanelUpUntilAPressOnContinue) {
    Play();
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frames(2);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frames(30);
    EXPECT_TRUE(pause().IsShown());
    EXPECT_EQ(rt().time.timeScale, 0);
    // A drag on the field does not resume either: the dim cover takes it.
    script.Drag(next(), next() + 10, 0, {100, 200}, {400, 200});
    script.Lift(next() + 11, 0);
    // Long enough to include the lift booked 11 frames ahead, so a resume on release would be
    // caught as well.
    Frames(15);
    EXPECT_TRUE(pause().IsShown());
    Tap("/Canvas/Quit/ContinueButton");
    EXPECT_FALSE(pause().IsShown());
    EXPECT_EQ(rt().time.timeScale, PlayTimeScale());
}

TEST_F(DesktopTest, NoKeySequenceRunsTheGameBehindThePanel) {
    Play();
    // The panel is up exactly when play stands still, after every step of a
    // sequence that mixes keys, the button, CONTINUE and focus losses.
    const Way sequence[] = {Way::Button, Way::Esc, Way::Esc, Way::Esc, Way::P, Way::Esc, Way::Continue, Way::Esc,
                            Way::FocusLost, Way::FocusLost, Way::Esc, Way::Button, Way::P, Way::P, Way::Continue,
                            Way::Esc, Way::Continue, Way::PadStart, Way::Esc};
    bool expectShown = false;
    for (Way w : sequence) {
        SCOPED_TRACE(Name(w));
        // A small model of the panel, kept beside the real one. From closed, Button opens it, Esc
        // closes it, Esc opens it and Esc closes it again. The first CONTINUE in the sequence
        // comes while the panel is already closed, so a tap where the hidden button lies must
        // change nothing.
        if (w == Way::Esc || w == Way::P || w == Way::PadStart) expectShown = !expectShown;
        else if (w == Way::Button || w == Way::FocusLost) expectShown = true;
        else expectShown = false;
        Do(w);
        EXPECT_EQ(pause().IsShown(), expectShown);
        // Compares both directions at once: a panel over a moving game fails, and so does a
        // stopped game with no panel.
        EXPECT_EQ(rt().time.timeScale == 0, pause().IsShown());
    }
}

TEST_F(DesktopTest, KeysDoNothingOnTheMenuOrBehindTheShop) {
    Key(SDLK_ESCAPE);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frames(2);
    EXPECT_FALSE(pause().IsShown()) << "no run, no pause";
    EXPECT_GT(rt().time.timeScale, 0);

    Play();
    // Raises the shop's event directly, which spares the test from steering the ship into one.
    FlyingShop::OnTouchingShopLine.Raise(); // the ship flew into a shop: it opens over a paused run
    Frames(2);
    ASSERT_EQ(rt().time.timeScale, 0);
    const Snapshot before = Take();
    // Esc and P come in pairs because a wrongly opened pause would be closed by the second press.
    // Checking after each step catches it in between.
    for (Way w : {Way::Esc, Way::Esc, Way::P, Way::P, Way::FocusLost, Way::Esc}) {
        SCOPED_TRACE(Name(w));
        Do(w);
        EXPECT_EQ(rt().time.timeScale, 0) << "the shop keeps the run stopped";
        EXPECT_FALSE(pause().IsShown());
    }
    EXPECT_TRUE(Take() == before);
}

TEST_F(DesktopTest, ArrowKeysAndADMoveTheShipAsFastAsAQuickDrag) {
    Play();
    for (SDL_Keycode right : {SDLK_RIGHT, SDLK_d}) {
        SDL_Keycode left = right == SDLK_RIGHT ? SDLK_LEFT : SDLK_a;
        SCOPED_TRACE(SDL_GetKeyName(right));
        const float x0 = ShipScreenX();
        script.KeyDown(next(), left);
        Frames(10);
        const float x1 = ShipScreenX();
        // Ten frames should move the ship ten finger steps, give or take one step and one pixel.
        // At a speed of 12, for example, 107 to 133 pixels would pass.
        EXPECT_NEAR(x0 - x1, 10 * input().padFingerSpeed, input().padFingerSpeed + 1);
        script.KeyUp(next(), left);
        Frames(2);
        // Held long, the ship stops at the edge and comes back at once.
        script.KeyDown(next(), right);
        Frames(120);
        EXPECT_GT(ShipScreenX(), Screen::width() - 40);
        EXPECT_LT(ShipScreenX(), Screen::width());
        const float atEdge = ShipScreenX();
        // Release and opposite press fall on the same frame, so the change of direction has no
        // idle frame between.
        script.KeyUp(next(), right).KeyDown(next(), left);
        Frames(5);
        // Five frames back must give more than three steps. Had the finger run on past the edge
        // during the 120 frames, that overshoot would have to be undone first and the ship would
        // still stand at the edge.
        EXPECT_LT(ShipScreenX(), atEdge - 3 * input().padFingerSpeed) << "nothing to undo first";
        script.KeyUp(next(), left);
        Frames(2);
        EXPECT_LT(input().PadFingerIndex(), 0) << "let go, the key finger lifts";
    }
}

TEST_F(DesktopTest, SpaceFiresAndChargesLikeAHeldFingerAndLetGoReleasesTheWeapon) {
    Play();
    Player& p = player();
    p.isRocketUnlocked = true;
    // A short charging time, so that the 60 frames of holding below are enough to fill the gauge.
    p.rocketInterval = 0.5f;
    // Counts the shots in flight that are not of the basic type. It must stay at zero while Space
    // is held, even with a full gauge, because only letting go may release the weapon.
    auto chargedShots = [&] {
        int n = 0;
        for (Projectile* pr : rt().FindObjectsOfType<Projectile>()) n += pr->bulletType != BulletType::basic;
        return n;
    };
    // The counter is compared with its value before the press, so only a release caused by this
    // hold counts.
    const int fired = p.chargedWeaponsFired;
    script.KeyDown(next(), SDLK_SPACE);
    Frames(60);
    EXPECT_GE(p.trackedFinger(), 0) << "Space is a finger on the field";
    EXPECT_FALSE(rt().FindObjectsOfType<Projectile>().empty()) << "volleys go up";
    EXPECT_TRUE(p.isRocketReady()) << "held long enough, the gauge is full";
    EXPECT_EQ(chargedShots(), 0);
    script.KeyUp(next(), SDLK_SPACE);
    Frames(2);
    EXPECT_LT(p.trackedFinger(), 0);
    EXPECT_EQ(p.chargedWeaponsFired, fired + 1) << "letting go releases the charged weapon";
}

TEST_F(DesktopTest, KeyFingerStaysUpOnTheMenuAndWhilePaused) {
    script.KeyDown(next(), SDLK_SPACE);
    Frames(10);
    EXPECT_LT(input().PadFingerIndex(), 0) << "the menu is not the field";
    // Released before the run starts, so the menu's key press cannot carry over into play.
    script.KeyUp(next(), SDLK_SPACE);
    Frames(1);
    Play();
    Key(SDLK_ESCAPE);
    script.KeyDown(next(), SDLK_SPACE);
    Frames(10);
    EXPECT_LT(input().PadFingerIndex(), 0);
    script.KeyUp(next(), SDLK_SPACE);
    Frames(1);
}

// A controller as SDL reports it: a virtual one when no device is present.
struct VirtualPad {
    // Stays -1 while nothing is attached, and the destructor detaches only from 0 up. A test that
    // unplugs the device itself must set it back to -1.
    int device = -1;
    SDL_Joystick* joystick = nullptr;
    bool ok = false;
    // A constructor cannot end the test, so each failing step just returns and leaves ok false for
    // the test to assert.
    VirtualPad() {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (device < 0) return;
        joystick = SDL_JoystickOpen(device);
        ok = joystick != nullptr;
    }
    ~VirtualPad() {
        // The handle is closed before its device is detached, and the subsystem goes last because
        // both calls need it.
        if (joystick) SDL_JoystickClose(joystick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
};

TEST_F(DesktopTest, AHotPluggedControllerMovesWithTheStickAndFiresAndChargesWithA) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok) << SDL_GetError();
    // SDL's own events, as the window loop hands them on.
    auto pump = [&] {
        // Values set on a virtual pad become events only after an update. The updates therefore
        // come first, and the queue is then emptied into the game's input, so each change to the
        // pad needs a pump before the frames that should see it.
        SDL_JoystickUpdate();
        SDL_GameControllerUpdate();
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) input().HandleEvent(e);
    };
    // Delivers the event that announces the new device, on which the input opens it.
    pump();
    ASSERT_EQ(input().ControllerCount(), 1) << "plugged in, it is opened";
    Play();
    Player& p = player();
    p.isRocketUnlocked = true;
    p.rocketInterval = 0.5f;
    const float x0 = ShipScreenX();
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pump();
    Frames(10);
    EXPECT_LT(ShipScreenX(), x0 - 5 * input().padFingerSpeed) << "the stick steers";
    // About 4 percent of the full throw of 32767, the kind of small offset a released stick still
    // reports.
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_LEFTX, 1200); // a resting stick
    SDL_JoystickSetVirtualButton(pad.joystick, SDL_CONTROLLER_BUTTON_A, 1);
    pump();
    // Read after the stick is back near its centre and before any frame runs, so the whole hold of
    // A is measured for drift.
    const float x1 = ShipScreenX();
    const int fired = p.chargedWeaponsFired;
    Frames(60);
    EXPECT_NEAR(ShipScreenX(), x1, 1) << "the dead zone keeps a resting ship still";
    EXPECT_GE(p.trackedFinger(), 0);
    EXPECT_TRUE(p.isRocketReady());
    SDL_JoystickSetVirtualButton(pad.joystick, SDL_CONTROLLER_BUTTON_A, 0);
    pump();
    Frames(2);
    EXPECT_EQ(p.chargedWeaponsFired, fired + 1);

    SDL_JoystickDetachVirtual(pad.device);
    // Tells the destructor that the device is already gone, so it is not detached twice.
    pad.device = -1;
    pump();
    EXPECT_EQ(input().ControllerCount(), 0) << "unplugged, it is closed";
}

TEST_F(DesktopTest, MMutesWithASignAndTheMuteIsRemembered) {
    Key(SDLK_m);
    EXPECT_TRUE(DeviceSystem::Get().audio->IsMuted());
    EXPECT_TRUE(Shown("/DesktopCanvas/MuteSign"));
    EXPECT_EQ(Find("/DesktopCanvas/MuteSign/Label")->GetComponent<UIText>()->text, "SOUND OFF");
    Frames(90);
    EXPECT_FALSE(Shown("/DesktopCanvas/MuteSign")) << "the sign is brief";
    std::ifstream in(data / "prefs.json");
    // The file is read while the session still runs, so the mute must be stored at once and not on
    // exit. The fallback of -1 keeps a missing entry apart from a stored 0.
    EXPECT_EQ(nlohmann::json::parse(in).value("muted", -1), 1);

    Launch();
    EXPECT_TRUE(DeviceSystem::Get().audio->IsMuted()) << "a new launch starts muted";
    Key(SDLK_m);
    EXPECT_FALSE(DeviceSystem::Get().audio->IsMuted());
    EXPECT_EQ(Find("/DesktopCanvas/MuteSign/Label")->GetComponent<UIText>()->text, "SOUND ON");
}

TEST_F(DesktopTest, MenusFollowTheKeyboardAndTheControllerWithAVisibleFocus) {
    MenuFocus& focus = *Find("/DesktopCanvas")->GetComponent<MenuFocus>();
    Image& ring = *Find("/DesktopCanvas/FocusRing")->GetComponent<Image>();
    EXPECT_FALSE(ring.enabled()) << "no ring until a key asks for it";
    Key(SDLK_DOWN);
    ASSERT_NE(focus.focused(), nullptr);
    EXPECT_TRUE(ring.enabled());
    EXPECT_EQ(focus.focused()->gameObject()->name, "PlayButton") << "the first reachable button from the top";
    EXPECT_EQ(ring.gameObject()->position(), focus.focused()->gameObject()->position());
    // Down to SETTINGS (past UPGRADES), Enter opens it; the hidden panels' buttons are never focused.
    while (focus.focused()->gameObject()->name != "SettingsButton") {
        Key(SDLK_DOWN);
        // Checked on each step down, since landing on the hidden pause panel's button even once
        // would be wrong.
        ASSERT_NE(focus.focused()->gameObject()->name, "ContinueButton");
    }
    Key(SDLK_RETURN);
    ASSERT_TRUE(Find("/DesktopCanvas/Settings")->GetComponent<SettingsPanel>()->IsOpen());
    // Over the settings only its own buttons are reachable; A on a controller presses too.
    Frames(1);
    // Opening the panel puts the focus on its first button, so a single step up is enough to test
    // the wrap.
    Key(SDLK_UP);
    EXPECT_EQ(focus.focused()->gameObject()->name, "BackButton") << "up from the first wraps to the last";
    PadButton(SDL_CONTROLLER_BUTTON_A, true);
    Frames(1);
    PadButton(SDL_CONTROLLER_BUTTON_A, false);
    Frames(1);
    EXPECT_FALSE(Find("/DesktopCanvas/Settings")->GetComponent<SettingsPanel>()->IsOpen());
    // Back on the menu, Enter on PLAY starts the run, and the ring leaves the field to the ship.
    while (focus.focused()->gameObject()->name != "PlayButton") Key(SDLK_UP);
    Key(SDLK_RETURN);
    Frames(2);
    EXPECT_TRUE(LevelController::instance()->gameStarted);
    EXPECT_FALSE(ring.enabled());
    // Paused, the panel's buttons take the focus: Enter on CONTINUE resumes.
    Key(SDLK_ESCAPE);
    // The first arrow press after the pause opens must land on CONTINUE, not on a menu button that
    // had the focus before the run.
    Key(SDLK_DOWN);
    ASSERT_NE(focus.focused(), nullptr);
    EXPECT_EQ(focus.focused()->gameObject()->name, "ContinueButton");
    Key(SDLK_RETURN);
    EXPECT_FALSE(pause().IsShown());
    EXPECT_EQ(rt().time.timeScale, PlayTimeScale());
}

// Parsing throws on a missing, empty or half-written file, so the calling test fails instead of
// reading defaults.
nlohmann::json ReadPrefs(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

TEST_F(DesktopTest, TheSettingsPanelStoresEveryChangeAtOnceAndANewLaunchReadsThemBack) {
    int windowChanges = 0;
    Subscription sub = DesktopSettings::OnWindowChanged.Add([&] { ++windowChanges; });
    Tap("/Canvas/Menu/SettingsButton");
    SettingsPanel& panel = *Find("/DesktopCanvas/Settings")->GetComponent<SettingsPanel>();
    ASSERT_TRUE(panel.IsOpen());
    EXPECT_TRUE(Shown("/DesktopCanvas/Settings"));
    // A drag along the music slider from its middle to a quarter of its length.
    Slider& music = *Find("/DesktopCanvas/Settings/Music")->GetComponent<Slider>();
    // The slider's lower corner; adding half its height keeps the drag on its middle line. The
    // finger goes from half the length to a quarter, so the value ends at 25 of 100 and the volume
    // at 0.25.
    const Vec2 lo = music.min();
    const float y = lo.y + music.size.y / 2;
    script.Drag(next(), next() + 8, 0, {lo.x + music.size.x / 2, y}, {lo.x + music.size.x / 4, y});
    script.Lift(next() + 9, 0);
    Frames(12);
    EXPECT_EQ(music.value, 25);
    EXPECT_FLOAT_EQ(DeviceSystem::Get().audio->MusicVolume(), 0.25f) << "heard at once";
    Tap("/DesktopCanvas/Settings/Sound");
    EXPECT_TRUE(DeviceSystem::Get().audio->IsMuted());
    EXPECT_EQ(Find("/DesktopCanvas/Settings/Sound/Label")->GetComponent<UIText>()->text, "SOUND: OFF");
    Tap("/DesktopCanvas/Settings/Fullscreen");
    EXPECT_EQ(windowChanges, 1);
    nlohmann::json stored = ReadPrefs(data / "prefs.json");
    EXPECT_EQ(stored.value("musicVolume", -1), 25);
    // Never touched in this test, yet stored: a change to one setting writes the others with their
    // current values.
    EXPECT_EQ(stored.value("effectsVolume", -1), 100);
    EXPECT_EQ(stored.value("muted", -1), 1);
    EXPECT_EQ(stored.value("fullscreen", -1), 1);
    Tap("/DesktopCanvas/Settings/WindowSize");
    // One tap counts as one change, although it sets the size to 125 and also turns full screen
    // off.
    EXPECT_EQ(windowChanges, 2);
    EXPECT_EQ(ReadPrefs(data / "prefs.json").value("windowScale", -1), 125);
    EXPECT_EQ(ReadPrefs(data / "prefs.json").value("fullscreen", -1), 0) << "a window size is a window again";
    Tap("/DesktopCanvas/Settings/BackButton");
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_FALSE(Shown("/DesktopCanvas/Settings"));

    // Ends the session that panel and music refer to, so both must not be used from here on and
    // the objects are looked up again by path.
    Launch();
    EXPECT_FLOAT_EQ(DeviceSystem::Get().audio->MusicVolume(), 0.25f);
    EXPECT_TRUE(DeviceSystem::Get().audio->IsMuted());
    Tap("/Canvas/Menu/SettingsButton");
    EXPECT_EQ(Find("/DesktopCanvas/Settings/Music")->GetComponent<Slider>()->value, 25);
    EXPECT_EQ(Find("/DesktopCanvas/Settings/WindowSize/Label")->GetComponent<UIText>()->text, "WINDOW: 125%");
}

TEST_F(DesktopTest, SettingsOverThePauseCloseWithEscAndThePauseStays) {
    Play();
    Key(SDLK_ESCAPE);
    Tap("/Canvas/Quit/SettingsButton");
    SettingsPanel& panel = *Find("/DesktopCanvas/Settings")->GetComponent<SettingsPanel>();
    ASSERT_TRUE(panel.IsOpen());
    Key(SDLK_p);
    EXPECT_TRUE(pause().IsShown()) << "P leaves the pause below the settings alone";
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_TRUE(pause().IsShown()) << "Esc closed the settings, not the pause";
    EXPECT_EQ(rt().time.timeScale, 0);
    // With the settings gone, the same key now reaches the pause: one press closes one layer, from
    // the top down.
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(pause().IsShown());
    EXPECT_EQ(rt().time.timeScale, PlayTimeScale());
}

TEST_F(DesktopTest, ADamagedPrefsFileFallsBackToTheDefaultsAndIsKept) {
    // Ended before the file is written, so the old session cannot store its own settings over the
    // damaged text.
    session.reset();
    // Breaks off in the middle of an entry. The volume of 10 before the break is still legible,
    // but the default must win: a damaged file is not used in part. The temporary stream closes at
    // the end of the statement, so the text is on disk before the launch.
    std::ofstream(data / "prefs.json") << "{\"musicVolume\": 10, \"muted\": ";
    Launch();
    const DesktopSettings defaults;
    EXPECT_FLOAT_EQ(DeviceSystem::Get().audio->MusicVolume(), defaults.musicVolume / 100.0f);
    EXPECT_FALSE(DeviceSystem::Get().audio->IsMuted());
    int kept = 0;
    // Searching backwards from position 0 can match only at the start, so this counts the names
    // that begin with the prefix, whatever follows it.
    for (const auto& f : fs::directory_iterator(data.path()))
        kept += f.path().filename().string().rfind("prefs.json.damaged-", 0) == 0;
    EXPECT_EQ(kept, 1) << "the damaged bytes are kept beside";
    // Out-of-range values from a hand-edited file come back within range.
    session.reset();
    std::ofstream(data / "prefs.json") << "{\"musicVolume\": 400, \"effectsVolume\": -3, \"windowScale\": 80}";
    Launch();
    const DesktopSettings s = DesktopSettings::Load();
    // 400 comes down to 100 and -3 comes up to 0. The scale of 80 lies between 75 and the 125
    // stored by a tap elsewhere, yet it becomes 75: scales are moved to a fixed size, not merely
    // limited.
    EXPECT_EQ(s.musicVolume, 100);
    EXPECT_EQ(s.effectsVolume, 0);
    EXPECT_EQ(s.windowScale, 75);
}

} // namespace
