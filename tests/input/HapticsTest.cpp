/*
 * Checks that haptic pulses are recorded by the null backend and become rumble on a controller. A
 * virtual SDL joystick takes the place of hardware: its Rumble callback appends each pair of motor
 * strengths to Motors, and the test compares these with RumbleFor. The pad is attached, pulsed and
 * detached within one SDL session, and SDL's events are handed to ControllerHaptics after each
 * change.
 */
#include "platform/input/Haptics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace nf;

namespace {

struct Motors {
    std::vector<std::pair<Uint16, Uint16>> calls;
};

// SDL calls this through a C function pointer, so the Motors to fill arrives as userdata.
// Returning 0 reports success.
int SDLCALL RecordRumble(void* userdata, Uint16 low, Uint16 high) {
    static_cast<Motors*>(userdata)->calls.emplace_back(low, high);
    return 0;
}

} // namespace

TEST(Haptics, NullBackendRecordsThePulses) {
    NullHaptics h;
    h.Pulse(HapticPulse::Medium);
    h.Pulse(HapticPulse::Success);
    EXPECT_EQ(h.Pulses(), (std::vector<HapticPulse>{HapticPulse::Medium, HapticPulse::Success}));
}

TEST(Haptics, PulsesRumbleAnAttachedControllerAndNothingWithout) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        // Lives in an inner block so that it is destroyed before SDL_Quit.
        ControllerHaptics haptics;
        EXPECT_EQ(haptics.ControllerCount(), 0);
        haptics.Pulse(HapticPulse::Medium);  // nobody to tell

        // A virtual controller with rumble motors, plugged in while the game runs.
        Motors motors;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        desc.userdata = &motors;
        desc.Rumble = RecordRumble;
        int device = SDL_JoystickAttachVirtualEx(&desc);
        // Where SDL offers no virtual joysticks the test is skipped, not failed.
        if (device < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
        SDL_Event e;
        while (SDL_PollEvent(&e)) haptics.HandleEvent(e);
        haptics.Refresh();  // in case the hot-plug event was not sent
        ASSERT_EQ(haptics.ControllerCount(), 1);

        haptics.Pulse(HapticPulse::Medium);
        haptics.Pulse(HapticPulse::Success);
        ASSERT_EQ(motors.calls.size(), 2u);
        auto medium = ControllerHaptics::RumbleFor(HapticPulse::Medium);
        auto success = ControllerHaptics::RumbleFor(HapticPulse::Success);
        EXPECT_EQ(motors.calls[0], std::make_pair(medium.low, medium.high));
        EXPECT_EQ(motors.calls[1], std::make_pair(success.low, success.high));
        // Durations are compared through RumbleFor because the callback receives only the
        // strengths.
        EXPECT_GT(success.milliseconds, medium.milliseconds);

        SDL_JoystickDetachVirtual(device);
        while (SDL_PollEvent(&e)) haptics.HandleEvent(e);
        EXPECT_EQ(haptics.ControllerCount(), 0);
        // With the pad gone, the count of calls must stay at 2.
        haptics.Pulse(HapticPulse::Medium);
        EXPECT_EQ(motors.calls.size(), 2u);
    }
    SDL_Quit();
}
