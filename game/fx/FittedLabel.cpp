#include "game/fx/FittedLabel.h"

#include <algorithm>

#include "platform/engine/Rendering.h"

namespace nf {

namespace {

// Advances of the shipped font (DejaVu Sans Bold) in thousandths of an em, for
// what the number labels show; anything else counts as a digit, the widest
// common glyph. A test reads them back from the font file.
float AdvanceMilliEm(char c) {
    if (c >= '0' && c <= '9') return 696;
    switch (c) {
    case ' ': return 348;
    case '.': return 380;
    case ',': return 380;
    case '-': return 415;
    case 'K': return 775;
    case 'M': return 995;
    case 'B': return 762;
    case 'T': return 682;
    case 'P': return 733;
    case 'E': return 683;
    case 'Z': return 725;
    case 'Y': return 724;
    default: return 696;
    }
}

// The black rim of an outlined label adds about a twelfth of an em on each side.
constexpr float kRimEm = 1.0f / 12.0f;
// Digit and capital height: the label's box is the caps' box and its rim, centred on its anchor.
constexpr float kCapEm = 0.742f;

} // namespace

float TextWidthEm(std::string_view text) {
    float w = 0;
    for (char c : text) w += AdvanceMilliEm(c);
    return w / 1000.0f;
}

// ------------------------------------------------------------ area

void LabelArea::Awake() {
    if (instance_ && instance_.get() != this) return;
    instance_ = this;
    for (FittedLabel* f : rt().FindObjectsOfType<FittedLabel>())
        if (f->isActiveAndEnabled()) labels_.push_back(f);
}

void LabelArea::LateUpdate() {
    std::erase_if(labels_, [](const Ref<FittedLabel>& f) { return !f; });
    field_ = Field();
    keepOut_ = KeepOut();
    std::vector<FittedLabel*> wanted;
    for (const Ref<FittedLabel>& ref : labels_) {
        FittedLabel* f = ref.get();
        if (f->Layout() && f->clear_) wanted.push_back(f);
        else f->Show(false);
    }
    // The lowest first: it is the nearest to the ground line.
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const FittedLabel* a, const FittedLabel* b) { return a->rect_.bottom < b->rect_.bottom; });
    std::vector<LabelRect> shown;
    for (FittedLabel* f : wanted) {
        const bool free = std::none_of(shown.begin(), shown.end(), [&](const LabelRect& r) { return r.Overlaps(f->rect_); });
        if (free) shown.push_back(f->rect_);
        f->Show(free);
    }
}

void LabelArea::OnDestroy() {
    if (instance_.get() == this) instance_ = nullptr;
}

LabelRect LabelArea::Field() const {
    const SceneCamera* cam = SceneCamera::main();
    if (!cam) return {-1e9f, -1e9f, 1e9f, 1e9f};
    const Camera view = cam->view();
    const Vec3 lo = view.ScreenToWorldPoint({0, 0, 0});
    const Vec3 hi = view.ScreenToWorldPoint({static_cast<float>(Screen::width()), static_cast<float>(Screen::height()), 0});
    return {lo.x + margin, lo.y + margin, hi.x - margin, hi.y - margin};
}

std::vector<LabelRect> LabelArea::KeepOut() const {
    std::vector<LabelRect> out;
    const SceneCamera* cam = SceneCamera::main();
    if (!cam) return out;
    const Camera view = cam->view();
    for (std::size_t i = 0; i + 3 < keepOutAreas.size(); i += 4) {
        const Vec3 lo = view.ScreenToWorldPoint({keepOutAreas[i], keepOutAreas[i + 1], 0});
        const Vec3 hi = view.ScreenToWorldPoint({keepOutAreas[i + 2], keepOutAreas[i + 3], 0});
        out.push_back({lo.x, lo.y, hi.x, hi.y});
    }
    return out;
}

// ------------------------------------------------------------ label

float FittedLabel::FitFontSize(std::string_view text, float designSize, float width, float minimum) {
    const float em = TextWidthEm(text) + 2 * kRimEm;
    if (em <= 0 || designSize * em <= width) return designSize;
    return std::max(std::min(minimum, designSize), width / em);
}

void FittedLabel::Start() {
    if (started_) return;
    if (TextLabel* label = GetComponent<TextLabel>()) designSize_ = label->fontSize;
    offset_ = gameObject()->localPosition();
    started_ = true;
}

void FittedLabel::OnEnable() {
    if (LabelArea* area = LabelArea::instance()) area->labels_.push_back(this);
}

void FittedLabel::OnDisable() {
    if (LabelArea* area = LabelArea::instance())
        std::erase_if(area->labels_, [this](const Ref<FittedLabel>& f) { return !f || f.get() == this; });
}

void FittedLabel::LateUpdate() {
    if (LabelArea::instance()) return; // the area lays out every label at once
    if (Layout()) Show(clear_);
}

bool FittedLabel::Layout() {
    TextLabel* label = GetComponent<TextLabel>();
    if (!label) return false;
    if (!started_) Start();
    if (label->text != fittedText_ || fitted_ == 0) {
        fittedText_ = label->text;
        fitted_ = FitFontSize(fittedText_, designSize_, maxWidth, minFontSize);
        label->fontSize = fitted_;
    }
    Place();
    return !fittedText_.empty();
}

void FittedLabel::Show(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    if (TextLabel* label = GetComponent<TextLabel>()) label->SetEnabled(shown);
}

void FittedLabel::Place() {
    GameObject* o = gameObject();
    // Back to the spot on the body, then moved only as far as the field asks.
    o->SetLocalPosition(offset_);
    Vec3 p = o->position();
    const float size = fitted_ * o->lossyScale().y;
    const float halfW = (TextWidthEm(fittedText_) + 2 * kRimEm) * size * 0.5f;
    const float halfH = (kCapEm + 2 * kRimEm) * size * 0.5f;
    bool clear = true;
    if (const LabelArea* area = LabelArea::instance()) {
        const LabelRect& field = area->field_;
        // A body not yet in the view (the bonus star on its way in) shows no number.
        if (p.x < field.left || p.x > field.right) clear = false;
        // Only sideways: above the view is the strip's, below it the ground line's.
        p.x = field.right - field.left <= 2 * halfW ? (field.left + field.right) * 0.5f
                                                      : std::clamp(p.x, field.left + halfW, field.right - halfW);
        for (const LabelRect& k : area->keepOut_) {
            const LabelRect r{p.x - halfW, p.y - halfH, p.x + halfW, p.y + halfH};
            if (!r.Overlaps(k)) continue;
            const float below = k.bottom - halfH;
            if (p.y - below > maxShift) clear = false;
            p.y = below;
        }
        o->SetPosition(p);
    }
    rect_ = {p.x - halfW, p.y - halfH, p.x + halfW, p.y + halfH};
    clear_ = clear;
}

} // namespace nf
