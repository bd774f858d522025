// Data-file names, fields and button operations of the video capture mode.
#include "game/capture/CaptureMode.h"
#include "game/capture/CursorTouch.h"
#include "game/capture/CursorVideo.h"
#include "game/capture/DisableGaugeForVideo.h"
#include "game/capture/Panel_Upgrade_Buttons_Video.h"
#include "game/capture/TapSpaceToPause.h"
#include "game/core/TopRegistration.h"
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "game/player/Player.h"
#include "game/player/Ship.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
// Shared by the three ship records of the video panel, so a field added to ShipData needs one new
// line here to be readable in all of them. The quoted keys are the names the data must use.
void ReadShipData(ShipData& d, FieldReader& r) {
    r.get("_level_Upgrade_BasicShotInterval", d._level_Upgrade_BasicShotInterval);
    r.get("_level_Upgrade_Interval", d._level_Upgrade_Interval);
    r.get("_level_Upgrade_Power", d._level_Upgrade_Power);
    r.get("_level_Upgrade_Ship", d._level_Upgrade_Ship);
    r.get("_level_Upgrade_Duration", d._level_Upgrade_Duration);
    r.get("_level_Upgrade_Distance", d._level_Upgrade_Distance);
    r.get("_unlockAutoRocket", d._unlockAutoRocket);
    r.get("_unlock", d._unlock);
}
} // namespace

// Ties each type name used in the data to its component class and field reader. A type without
// readable fields passes nullptr for the reader. Actions are registered under the same type name
// as their component, so a renamed type must be changed in both places.
void RegisterCaptureComponents() {
    PrefabLoader::Register<CaptureMode>("CaptureMode", [](CaptureMode& c, FieldReader& r) { r.get("hideGauge", c.hideGauge); });
    PrefabLoader::Register<DisableGaugeForVideo>("DisableGaugeForVideo", nullptr);
    PrefabLoader::Register<TapSpaceToPause>("TapSpaceToPause", nullptr);
    PrefabLoader::Register<CursorTouch>("CursorTouch", [](CursorTouch& c, FieldReader& r) {
        r.ref("image", c.image);
        r.get("imageUp", c.imageUp);
        r.get("imageDown", c.imageDown);
    });
    PrefabLoader::Register<CursorVideo>("CursorVideo", [](CursorVideo& c, FieldReader& r) {
        r.get("cursorHandUp", c.cursorHandUp);
        r.get("cursorHandPressed", c.cursorHandPressed);
        // The text starts as a valid mode, so a get that leaves it untouched still selects Auto.
        // Any other unknown text goes to r.fail and cursorMode is not assigned.
        std::string mode = "Auto";
        r.get("cursorMode", mode);
        if (mode == "Auto") c.cursorMode = SystemCursor::Mode::Auto;
        else if (mode == "ForceSoftware") c.cursorMode = SystemCursor::Mode::ForceSoftware;
        else r.fail("cursorMode", "unknown value \"" + mode + "\" (Auto or ForceSoftware)");
        // Read as a three-part vector, of which z is dropped: {8, 4, 0} gives a hot spot of {8,
        // 4}.
        Vec3 hot{0, 0, 0};
        r.get("hotSpot", hot);
        c.hotSpot = {hot.x, hot.y};
    });
    PrefabLoader::Register<Panel_Upgrade_Buttons_Video>(
        "Panel_Upgrade_Buttons_Video", [](Panel_Upgrade_Buttons_Video& p, FieldReader& r) {
            r.ref("ship0", p.ship0);
            r.ref("ship1", p.ship1);
            r.ref("ship2", p.ship2);
            r.record<ShipData>("Ship0Data", p.Ship0Data, ReadShipData);
            r.record<ShipData>("Ship1Data", p.Ship1Data, ReadShipData);
            r.record<ShipData>("Ship2Data", p.Ship2Data, ReadShipData);
        });

    using Op = void (Panel_Upgrade_Buttons_Video::*)();
    // One member-pointer type fits the whole table, so an entry must be a method without
    // parameters that returns void.
    const std::pair<const char*, Op> controls[] = {
        {"Barrage", &Panel_Upgrade_Buttons_Video::Barrage},
        {"BarrageTemp", &Panel_Upgrade_Buttons_Video::BarrageTemp},
        {"Pierce", &Panel_Upgrade_Buttons_Video::Pierce},
        {"PierceTemp", &Panel_Upgrade_Buttons_Video::PierceTemp},
    };
    for (const auto& control : controls) {
        // Copied into a local so that the lambda can hold it by value. The table dies when this
        // function returns, and a captured reference into it would dangle when a button is pressed
        // later.
        const Op op = control.second;
        PrefabLoader::RegisterAction<Panel_Upgrade_Buttons_Video>("Panel_Upgrade_Buttons_Video", control.first,
                                                                  [op](Panel_Upgrade_Buttons_Video& p) { (p.*op)(); });
    }
    // These run the same methods as the keys, so buttons and keys flip the same flags.
    PrefabLoader::RegisterAction<TapSpaceToPause>("TapSpaceToPause", "TogglePause", [](TapSpaceToPause& t) { t.TogglePause(); });
    PrefabLoader::RegisterAction<TapSpaceToPause>("TapSpaceToPause", "ToggleSlomo", [](TapSpaceToPause& t) { t.ToggleSlomo(); });
}

// The core's RegisterAllComponents calls this last, as it calls every other folder's.
namespace {
// The comma expression stores the function pointer during static initialisation and then yields
// true. The variable exists just for that side effect, which is why it is marked as possibly
// unused.
[[maybe_unused]] const bool kRegistrationHandedIn = (TopRegistration::capture = &RegisterCaptureComponents, true);
} // namespace

} // namespace nf
