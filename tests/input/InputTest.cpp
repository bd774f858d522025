/*
 * Feeds the input layer with real SDL events and scripted fingers, and compares what the finger
 * handlers receive in each frame with expected lines of text. The Push helpers only queue events;
 * nothing reaches Input until Frame drains the queue, applies the script and dispatches the
 * fingers into the log. SDL counts y from the top and the fingers count it from the bottom, so
 * expected heights are the window or field height minus the pushed ones. The last test uses a
 * FingerTracker directly, without SDL.
 */
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace nf;

namespace {

// Runs frames the way the game loop does, with real SDL events pushed onto
// SDL's queue, and writes down what the touch layer receives.
class InputFrames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Drops whatever SDL queued while starting, so the first frame sees only the test's own
        // events.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        input.SetWindowSize(540, 960);
        handlers.down = [&](const Finger& f) { log.push_back(Line("down", f)); };
        handlers.update = [&](const Finger& f) { log.push_back(Line("update", f)); };
        handlers.up = [&](const Finger& f) { log.push_back(Line("up", f)); };
    }
    void TearDown() override { SDL_Quit(); }

    // Rounds to a tenth of a pixel, and %g then drops trailing zeros, so float noise does not
    // reach the comparison: 0.6f of 540 prints as 324.
    static std::string Line(const char* what, const Finger& f) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s %d %g %g", what, f.index, std::round(f.screenPosition.x * 10) / 10,
                      std::round(f.screenPosition.y * 10) / 10);
        return buf;
    }

    // One frame: the pushed events, the script, then the delivery. Returns what was delivered.
    std::vector<std::string> Frame() {
        log.clear();
        // Comes before the events because pressed and released states last for one frame: the old
        // ones must go before new ones are set.
        input.BeginFrame();
        SDL_Event e;
        while (SDL_PollEvent(&e)) input.HandleEvent(e);
        // The script runs after the SDL events and before the delivery, so its fingers arrive in
        // the same frame. The first call is frame 0.
        script.Apply(frame++, input);
        input.DispatchFingers(handlers);
        return log;
    }

    // A which of SDL_TOUCH_MOUSEID marks the event as SDL's copy of a touch; the default 0 stands
    // for a real mouse.
    static void PushMouseButton(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = which;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void PushMouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    // Touch positions are fractions of the window, from 0 to 1, with y going down.
    static void PushTouch(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void PushKey(bool down, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
    // For a size change, a and b are the new width and height.
    static void PushWindow(Uint8 event, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = a;
        e.window.data2 = b;
        SDL_PushEvent(&e);
    }

    using Lines = std::vector<std::string>;
    Input input;
    ScriptedInput script;
    FingerHandlers handlers;
    Lines log;
    int frame = 0;
};

} // namespace

TEST_F(InputFrames, MousePressDragLiftWithTheOriginAtTheBottomLeft) {
    PushMouseButton(true, 100, 200);
    // The height is 960 - 200 = 760. A new finger gets its down and its first update in the same
    // frame.
    EXPECT_EQ(Frame(), (Lines{"down 0 100 760", "update 0 100 760"}));
    EXPECT_TRUE(input.MouseButtonPressed(SDL_BUTTON_LEFT));
    PushMouseMotion(120, 250);
    PushMouseMotion(150, 300);
    // Two motions in one frame make a single update, at the last position.
    EXPECT_EQ(Frame(), (Lines{"update 0 150 660"}));
    EXPECT_FALSE(input.MouseButtonPressed(SDL_BUTTON_LEFT));
    EXPECT_TRUE(input.MouseButtonHeld(SDL_BUTTON_LEFT));
    EXPECT_EQ(Frame(), (Lines{"update 0 150 660"}));  // every frame while held, moved or not
    PushMouseButton(false, 160, 310);
    // The lift carries the release position, 960 - 310 = 650, and a finger held since earlier
    // frames gets no further update with it.
    EXPECT_EQ(Frame(), (Lines{"up 0 160 650"}));
    EXPECT_TRUE(input.MouseButtonReleased(SDL_BUTTON_LEFT));
    EXPECT_EQ(input.MousePosition(), (Vec2{160, 650}));
    EXPECT_EQ(Frame(), Lines{});
    // Motion without the button moves the pointer, not a finger; other buttons are no finger.
    PushMouseMotion(10, 960);
    PushMouseButton(true, 10, 960, 0, SDL_BUTTON_RIGHT);
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_TRUE(input.MouseButtonHeld(SDL_BUTTON_RIGHT));
    EXPECT_EQ(input.MousePosition(), (Vec2{10, 0}));
}

TEST_F(InputFrames, TouchesThroughTheLetterboxFromNormalisedCoordinates) {
    // The 540 × 960 field drawn twice as large, 100 pixels in from the left of a 1280 × 1920 window.
    input.SetWindowSize(1280, 1920);
    input.SetScreenMapper(LetterboxMapper(100, 0, 2, 960));
    PushTouch(SDL_FINGERDOWN, 5, 77, 0.5f, 0.25f);
    // Across, 0.5 of 1280 is 640, less the 100 of the margin and halved: 270. Down, 0.25 of 1920
    // is 480, halved to 240 and taken from 960: 720.
    EXPECT_EQ(Frame(), (Lines{"down 1 270 720", "update 1 270 720"}));
    PushTouch(SDL_FINGERDOWN, 5, 78, 0.25f, 0.5f);
    PushTouch(SDL_FINGERMOTION, 5, 77, 0.5f, 0.5f);
    EXPECT_EQ(Frame(), (Lines{"down 2 110 480", "update 1 270 480", "update 2 110 480"}));
    PushTouch(SDL_FINGERUP, 5, 77, 0.5f, 0.75f);
    // Updates of the remaining fingers come before the ups.
    EXPECT_EQ(Frame(), (Lines{"update 2 110 480", "up 1 270 240"}));
    // A new touch takes the lowest free number again; the mouse stays finger 0.
    PushTouch(SDL_FINGERDOWN, 5, 79, 0.0f, 0.0f);
    // The left window edge lies in the margin: (0 - 100) / 2 = -50, which is passed on and not
    // clamped to the field. Updates follow the order of pressing, not the finger number, so 2
    // comes before 1.
    EXPECT_EQ(Frame(), (Lines{"down 1 -50 960", "update 2 110 480", "update 1 -50 960"}));
    EXPECT_EQ(input.Fingers().Count(), 2);
}

TEST_F(InputFrames, SynthesisedCopiesAreIgnoredSoNothingArrivesTwice) {
    // A touch with the mouse copy SDL makes of it.
    PushTouch(SDL_FINGERDOWN, 3, 1, 0.5f, 0.5f);
    PushMouseButton(true, 270, 480, SDL_TOUCH_MOUSEID);
    // If the copy were taken for a real click, a "down 0" would stand here too.
    EXPECT_EQ(Frame(), (Lines{"down 1 270 480", "update 1 270 480"}));
    PushTouch(SDL_FINGERMOTION, 3, 1, 0.6f, 0.5f);
    PushMouseMotion(324, 480, SDL_TOUCH_MOUSEID);
    EXPECT_EQ(Frame(), (Lines{"update 1 324 480"}));
    PushTouch(SDL_FINGERUP, 3, 1, 0.6f, 0.5f);
    PushMouseButton(false, 324, 480, SDL_TOUCH_MOUSEID);
    EXPECT_EQ(Frame(), (Lines{"up 1 324 480"}));
    EXPECT_FALSE(input.MouseButtonHeld(SDL_BUTTON_LEFT));

    // A click with the touch copy SDL can make of it.
    PushMouseButton(true, 54, 96);
    PushTouch(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.1f, 0.1f);
    // Here the mouse is the original and the touch is the copy, so only finger 0 may appear.
    EXPECT_EQ(Frame(), (Lines{"down 0 54 864", "update 0 54 864"}));
    PushMouseButton(false, 54, 96);
    PushTouch(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.1f, 0.1f);
    EXPECT_EQ(Frame(), (Lines{"up 0 54 864"}));
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(InputFrames, ATapBetweenTwoFramesStillGetsDownUpdateAndUp) {
    PushMouseButton(true, 10, 20);
    PushMouseButton(false, 12, 22);
    PushTouch(SDL_FINGERDOWN, 9, 4, 0.5f, 0.5f);
    PushTouch(SDL_FINGERUP, 9, 4, 0.5f, 0.5f);
    PushTouch(SDL_FINGERDOWN, 9, 4, 0.25f, 0.5f);  // the same touch id again at once: a second finger
    // All downs are delivered first, then the updates, then the ups. The mouse finger goes down at
    // 12 938 and not at 10 940, because the release had already moved it before the delivery.
    // Number 1 is still waiting for its up, so the repeated touch becomes finger 2.
    EXPECT_EQ(Frame(), (Lines{"down 0 12 938", "down 1 270 480", "down 2 135 480", "update 0 12 938",
                              "update 1 270 480", "update 2 135 480", "up 0 12 938", "up 1 270 480"}));
    EXPECT_EQ(Frame(), (Lines{"update 2 135 480"}));
}

TEST_F(InputFrames, KeysPressedHeldAndReleased) {
    PushKey(true, SDLK_m);
    Frame();
    EXPECT_TRUE(input.KeyPressed(SDLK_m));
    EXPECT_TRUE(input.KeyHeld(SDLK_m));
    PushKey(true, SDLK_m, true);  // key repeat
    Frame();
    // A key repeat leaves the key held but is not a new press.
    EXPECT_FALSE(input.KeyPressed(SDLK_m));
    EXPECT_TRUE(input.KeyHeld(SDLK_m));
    PushKey(false, SDLK_m);
    Frame();
    EXPECT_TRUE(input.KeyReleased(SDLK_m));
    EXPECT_FALSE(input.KeyHeld(SDLK_m));
    Frame();
    EXPECT_FALSE(input.KeyReleased(SDLK_m));
    // Down and up within one frame still counts as a press.
    PushKey(true, SDLK_p);
    PushKey(false, SDLK_p);
    Frame();
    EXPECT_TRUE(input.KeyPressed(SDLK_p));
    // Held tells the state after all events of the frame, so the key is already up here.
    EXPECT_FALSE(input.KeyHeld(SDLK_p));
}

TEST_F(InputFrames, LosingTheFocusLiftsFingersAndReleasesKeys) {
    PushMouseButton(true, 100, 100);
    PushTouch(SDL_FINGERDOWN, 2, 2, 0.5f, 0.5f);
    PushKey(true, SDLK_SPACE);
    Frame();
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    // No release event came, so the fingers are lifted at their last known positions.
    EXPECT_EQ(Frame(), (Lines{"up 0 100 860", "up 1 270 480"}));
    EXPECT_TRUE(input.KeyReleased(SDLK_SPACE));
    EXPECT_FALSE(input.KeyHeld(SDLK_SPACE));
    EXPECT_FALSE(input.MouseButtonHeld(SDL_BUTTON_LEFT));
    // The late release events find nothing to lift.
    PushMouseButton(false, 100, 100);
    PushTouch(SDL_FINGERUP, 2, 2, 0.5f, 0.5f);
    EXPECT_EQ(Frame(), Lines{});
    // A resize event keeps touch coordinates right.
    PushWindow(SDL_WINDOWEVENT_SIZE_CHANGED, 1080, 1920);
    PushTouch(SDL_FINGERDOWN, 2, 3, 0.5f, 0.5f);
    // Half of 1080 × 1920 is 540 960; with the old window size it would have been 270 480.
    EXPECT_EQ(Frame(), (Lines{"down 1 540 960", "update 1 540 960"}));
}

TEST_F(InputFrames, PressesOverTheInterfaceAreMarked) {
    // The test is given positions counted from the bottom: the click at 960 - 900 = 60 lies below
    // 100, the touch at 480 does not.
    input.Fingers().overGui = [](Vec2 p) { return p.y < 100; };
    std::vector<bool> overGui;
    handlers.down = [&](const Finger& f) { overGui.push_back(f.startedOverGui); };
    PushMouseButton(true, 10, 900);  // y 60 from the bottom: the button strip
    PushTouch(SDL_FINGERDOWN, 1, 1, 0.5f, 0.5f);
    Frame();
    EXPECT_EQ(overGui, (std::vector<bool>{true, false}));
}

TEST_F(InputFrames, ScriptedFingersAndKeysFollowTheSamePipeline) {
    // The drag covers 60 by 30 pixels in the three steps from frame 1 to frame 4, so each frame
    // adds 20 and 10. The lift waits until frame 6, which leaves frame 5 with an unmoved update. A
    // tap goes down in its frame and up in the next, so the last frame is 9. The key is pressed in
    // frame 2 and released in frame 3.
    script.Drag(1, 4, 0, {100, 100}, {160, 130}).Lift(6, 0).Tap(8, 3, {5, 5}).KeyPress(2, SDLK_s);
    EXPECT_EQ(script.LastFrame(), 9);
    EXPECT_EQ(Frame(), Lines{});  // frame 0
    EXPECT_EQ(Frame(), (Lines{"down 0 100 100", "update 0 100 100"}));
    EXPECT_EQ(Frame(), (Lines{"update 0 120 110"}));
    EXPECT_TRUE(input.KeyPressed(SDLK_s));
    EXPECT_EQ(Frame(), (Lines{"update 0 140 120"}));
    EXPECT_TRUE(input.KeyReleased(SDLK_s));
    EXPECT_EQ(Frame(), (Lines{"update 0 160 130"}));
    EXPECT_EQ(Frame(), (Lines{"update 0 160 130"}));
    EXPECT_EQ(Frame(), (Lines{"up 0 160 130"}));
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_EQ(Frame(), (Lines{"down 3 5 5", "update 3 5 5"}));
    EXPECT_EQ(Frame(), (Lines{"up 3 5 5"}));
}

TEST(FingerTracker, FingerDataAcrossFrames) {
    FingerTracker t;
    std::vector<Finger> seen;
    FingerHandlers h;
    h.update = [&](const Finger& f) { seen.push_back(f); };
    t.Press(PointerKey::Script(1), {10, 10}, 1);
    t.Dispatch(h);
    t.Move(PointerKey::Script(1), {13, 14});
    t.Dispatch(h);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].down);
    EXPECT_EQ(seen[0].age, 0);
    EXPECT_FALSE(seen[1].down);
    EXPECT_EQ(seen[1].age, 1);
    // The delta is the way since the previous dispatch, (13 - 10, 14 - 10), while the start
    // position stays where the finger was pressed.
    EXPECT_EQ(seen[1].ScreenDelta(), (Vec2{3, 4}));
    EXPECT_EQ(seen[1].startScreenPosition, (Vec2{10, 10}));
    EXPECT_TRUE(t.IsDown(1));
    // Handlers that press and lift while being called do not upset the delivery.
    h.update = [&](const Finger& f) {
        // Only finger 1 triggers the change, so an update for finger 2 could not press it again.
        if (f.index == 1) {
            t.Release(PointerKey::Script(1));
            t.Press(PointerKey::Script(2), {0, 0}, 2);
        }
    };
    t.Dispatch(h);
    EXPECT_EQ(t.Count(), 1);  // 2 is down; 1 is lifted and is delivered as up next time
    std::vector<int> ups;
    // Handlers may be empty: down was never set in this test, and finger 2 is still held while
    // update is cleared.
    h.update = nullptr;
    h.up = [&](const Finger& f) { ups.push_back(f.index); };
    t.Dispatch(h);
    EXPECT_EQ(ups, std::vector<int>{1});
    EXPECT_FALSE(t.IsDown(1));
    EXPECT_TRUE(t.IsDown(2));
}
