// Hit-point and power labels that stay readable at every size.
//
// A label with a FittedLabel shrinks its text to fit the body it sits on
// (never below a legible minimum), stays inside the field, and keeps out of
// the interface's top strip (coins, wave, pause button, boost panel): the
// numbers of a late stage ("1.9 B") are wider than the body that carries them.
//
// Where the field is comes from the one LabelArea of the scene (the main
// camera and the strip's areas in interface pixels). Each frame, in its
// LateUpdate (after every mover of the frame), the area lays out every label
// and then settles overlaps: bodies that cross (an X figure, two snakes) would
// print one number over the other, so of two labels that meet only the lower
// one, nearer the ground line and the more pressing, is shown until they part.
// Without an area a label only fits its width, in its own LateUpdate.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Math.h"

namespace nf {

class TextLabel;
class FittedLabel;

// Width of `text` in the game's font, in ems (the font size is one em).
float TextWidthEm(std::string_view text);

// A label's box in world units.
struct LabelRect {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool Overlaps(const LabelRect& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

// The open field in which labels are drawn: the camera's view without the
// areas the interface covers.
class LabelArea : public Behaviour<LabelArea> {
public:
    // Interface areas that labels keep out of: left, bottom, right, top in
    // reference pixels (origin bottom-left, y up), four numbers per area.
    std::vector<float> keepOutAreas;
    float margin = 0.05f; // world units between a label and the field's edge

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;
    static LabelArea* instance() { return instance_.get(); }

    // The view in world units.
    LabelRect Field() const;
    // The keep-out areas in world units.
    std::vector<LabelRect> KeepOut() const;

private:
    friend class FittedLabel;
    static inline SingleInstance<LabelArea> instance_;
    std::vector<Ref<FittedLabel>> labels_; // in the order they came on
    LabelRect field_;                      // this frame's, for every label
    std::vector<LabelRect> keepOut_;
};

class FittedLabel : public Behaviour<FittedLabel> {
public:
    float maxWidth = 1;        // world units: the body's width
    float minFontSize = 0.2f;  // world units (12 px): the orbit blobs' size, the smallest the game shows
    // How far a label may be pushed down out of a keep-out area (world units);
    // an enemy deeper under the strip shows its number once it comes out.
    float maxShift = 0.5f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Where the label is drawn this frame (after LateUpdate), and whether it is.
    LabelRect Rect() const { return rect_; }
    bool Shown() const { return shown_; }
    float FittedFontSize() const { return fitted_; }

    // Font size for `text` within `width`: the design size, smaller when the
    // text is wider than the body, never below the minimum.
    static float FitFontSize(std::string_view text, float designSize, float width, float minimum);

private:
    friend class LabelArea;
    // Fits and places the label; false when it has nothing to show.
    bool Layout();
    void Show(bool shown);
    void Place();
    float designSize_ = 0;
    Vec3 offset_{};
    bool started_ = false;
    std::string fittedText_;
    float fitted_ = 0;
    LabelRect rect_;
    bool shown_ = true;
    bool clear_ = true; // out of the keep-out areas
};

} // namespace nf
