// Data-file names and fields of the visual feedback components.
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "game/fx/AnimateSprite.h"
#include "game/fx/BackgroundManager.h"
#include "game/fx/CameraFOVAdjuster.h"
#include "game/fx/ColumnsIndicator.h"
#include "game/fx/ExplosionParticleColorChanger.h"
#include "game/fx/FittedLabel.h"
#include "game/fx/FlyingUIText.h"
#include "game/fx/HideAtStart.h"
#include "game/fx/ImageColorFlasher.h"
#include "game/fx/NoRotation.h"
#include "game/fx/ParticlesManager.h"
#include "game/fx/TextFlasher.h"

namespace nf {

namespace {

// Replaces `out` with the colours read from a list of hex strings. A missing key leaves the list
// as it was, while a key with an empty list clears it.
void ReadColors(FieldReader& r, const char* key, std::vector<Color>& out) {
    if (!r.has(key)) return;
    std::vector<std::string> hex;
    r.get(key, hex);
    out.clear();
    for (const std::string& h : hex) {
        Color c;
        // The message quotes the rejected text, so a bad entry in a long list can be found. `c` is
        // declared inside the loop, so no entry starts from the colour before it.
        if (!Color::FromHex(h.c_str(), c)) r.fail(key, "\"" + h + "\" is not a colour \"#rrggbb\" or \"#rrggbbaa\"");
        out.push_back(c);
    }
}

} // namespace

// Ties each component name to its type and to the function that fills its fields; a name given
// with nullptr has no fields to read. The key strings are separate from the C++ members, so a
// member can be renamed alone, but a changed key needs the data files changed with it.
void RegisterFxComponents() {
    PrefabLoader::Register<CameraFOVAdjuster>("CameraFOVAdjuster", nullptr);
    PrefabLoader::Register<BackgroundManager>("BackgroundManager", [](BackgroundManager& b, FieldReader& r) {
        ReadColors(r, "colorsBackGround", b.colorsBackGround);
        // Tested after the read, so a missing key is caught as well as an empty list. Without a
        // colour ColorForWorld returns nullptr and the camera keeps the background it had.
        if (b.colorsBackGround.empty()) r.fail("colorsBackGround", "needs at least one colour");
    });
    PrefabLoader::Register<ExplosionParticleColorChanger>(
        "ExplosionParticleColorChanger", [](ExplosionParticleColorChanger& c, FieldReader& r) {
            // `ref` fills a link to another object or component, `get` a plain value.
            r.ref("particle", c.particle);
            r.get("startColor", c.startColor);
        });
    PrefabLoader::Register<ImageColorFlasher>("ImageColorFlasher", [](ImageColorFlasher& f, FieldReader& r) {
        r.get("gradient", f.gradient);
        r.ref("imageToFlash", f.imageToFlash);
        // A duration of 0 is accepted here because Phase tests for it before dividing and then
        // uses no offset.
        r.get("duration", f.duration);
        r.get("timeOffset", f.timeOffset);
        r.get("isFlashing", f.isFlashing);
        r.get("colorWhenNormal", f.colorWhenNormal);
    });
    PrefabLoader::Register<TextFlasher>("TextFlasher", [](TextFlasher& f, FieldReader& r) {
        r.get("gradient", f.gradient);
        r.get("duration", f.duration);
        r.get("isFlashing", f.isFlashing);
        r.get("colorWhenNormal", f.colorWhenNormal);
    });
    // `timer` and `index` can be preset, so that copies of one animation run out of step. With
    // `switchEvery` at 0.1, a timer of 0.1 shows the first sprite on the first frame instead of a
    // tenth of a second later.
    PrefabLoader::Register<AnimateSprite>("AnimateSprite", [](AnimateSprite& a, FieldReader& r) {
        r.get("sprites", a.sprites);
        r.ref("spRend", a.spRend);
        r.get("switchEvery", a.switchEvery);
        r.get("timer", a.timer);
        r.get("index", a.index);
    });
    PrefabLoader::Register<NoRotation>("NoRotation", nullptr);
    PrefabLoader::Register<HideAtStart>("HideAtStart", [](HideAtStart& h, FieldReader& r) {
        r.ref("meshRenderer", h.meshRenderer);
    });
    PrefabLoader::Register<ParticlesManager>("ParticlesManager", [](ParticlesManager& p, FieldReader& r) {
        r.ref("particle_plopItem", p.particle_plopItem);
        r.ref("particle_plopItem1", p.particle_plopItem1);
        r.ref("particle_plopExplosionbigSquare", p.particle_plopExplosionbigSquare);
        r.ref("particle_explodeDestructableBlock", p.particle_explodeDestructableBlock);
        r.ref("particle_hitDestructableBlock", p.particle_hitDestructableBlock);
        r.ref("particle_explosionLineBlaster", p.particle_explosionLineBlaster);
        r.ref("particle_itemLandAfterSpawn", p.particle_itemLandAfterSpawn);
        r.ref("particle_itemsThrownAtChest", p.particle_itemsThrownAtChest);
        r.ref("particle_WhiteDonutChangeColor", p.particle_WhiteDonutChangeColor);
        r.ref("particle_SmokeExplosion", p.particle_SmokeExplosion);
        r.ref("particle_RockDebris1", p.particle_RockDebris1);
        r.ref("particle_RockDebris2", p.particle_RockDebris2);
        r.ref("particle_RockDebris3", p.particle_RockDebris3);
        r.ref("particle_RockDebris4", p.particle_RockDebris4);
    });
    PrefabLoader::Register<FlyingUIText>("FlyingUIText", [](FlyingUIText& f, FieldReader& r) { r.ref("UIText", f.UIText); });
    PrefabLoader::Register<FittedLabel>("FittedLabel", [](FittedLabel& f, FieldReader& r) {
        r.get("maxWidth", f.maxWidth);
        r.get("minFontSize", f.minFontSize);
        r.get("maxShift", f.maxShift);
        // FitFontSize compares the text with this width and divides by it; at zero or below, every
        // text would drop to the minimum size, however short.
        if (f.maxWidth <= 0) r.fail("maxWidth", "must be above 0");
        // This is the floor that keeps a long number from shrinking towards nothing.
        if (f.minFontSize <= 0) r.fail("minFontSize", "must be above 0");
    });
    PrefabLoader::Register<LabelArea>("LabelArea", [](LabelArea& a, FieldReader& r) {
        r.get("keepOutAreas", a.keepOutAreas);
        r.get("margin", a.margin);
        // KeepOut walks the list four numbers at a time and ignores an incomplete tail: six
        // numbers would give one area and lose the last two. An empty list passes and means that
        // no area is covered.
        if (a.keepOutAreas.size() % 4 != 0) r.fail("keepOutAreas", "needs four numbers per area: left, bottom, right, top");
    });
    PrefabLoader::Register<ColumnsIndicator>("ColumnsIndicator", [](ColumnsIndicator& c, FieldReader& r) {
        r.get("numberColumn", c.numberColumn);
    });
}

} // namespace nf
