/*
 * Each frame Update decides whether the ring may show, gathers the buttons reachable at that
 * moment, and moves or presses the focus among them. The list is rebuilt instead of kept, because
 * panels open and close between frames. focused_ outlives a hidden ring, so navigation resumes
 * from the same button if it is still reachable.
 */
#include "game/core/MenuFocus.h"

#include <algorithm>
#include <vector>

#include "game/core/LevelController.h"
#include "platform/engine/Devices.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {

// A time scale of 0 counts as not running, so menus over a paused run can be navigated.
bool PlayIsRunning() {
    const LevelController* lc = LevelController::instance();
    return lc && lc->gameStarted && rt().time.timeScale > 0;
}

// Buttons a press at their centre would click now, top to bottom, then left to right.
std::vector<Button*> ReachableButtons() {
    std::vector<Button*> out;
    for (Button* b : rt().FindObjectsOfType<Button>()) {
        if (!b->isActiveAndEnabled() || !b->IsInteractable()) continue;
        const Vec3 c = b->gameObject()->position();
        UIElement* hit = UISystem::Get().HitTest({c.x, c.y});
        bool mine = false;
        // The hit may be a child of the button, such as its label, so the search climbs the
        // parents until it meets the button.
        for (GameObject* o = hit ? hit->gameObject() : nullptr; o && !mine; o = o->parent()) mine = o == b->gameObject();
        if (mine) out.push_back(b);
    }
    std::sort(out.begin(), out.end(), [](Button* a, Button* b) {
        const Vec3 p = a->gameObject()->position(), q = b->gameObject()->position();
        // Larger y comes first: (0, 200), then (-50, 100), then (50, 100).
        return p.y != q.y ? p.y > q.y : p.x < q.x;
    });
    return out;
}

} // namespace

void MenuFocus::Start() {
    if (Image* r = ring.get()) r->SetEnabled(false);
}

void MenuFocus::Update() {
    const Input& in = DeviceSystem::Get().input;
    Image* r = ring.get();
    auto hide = [&] {
        shown_ = false;
        if (r) r->SetEnabled(false);
    };
    if (PlayIsRunning() || in.Fingers().Count() > 0) return hide();
    const bool next = in.KeyPressed(SDLK_DOWN) || in.KeyPressed(SDLK_s) || in.KeyPressed(SDLK_TAB) ||
                      in.PadButtonPressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    const bool previous = in.KeyPressed(SDLK_UP) || in.KeyPressed(SDLK_w) ||
                          in.PadButtonPressed(SDL_CONTROLLER_BUTTON_DPAD_UP);
    const bool press = in.KeyPressed(SDLK_RETURN) || in.KeyPressed(SDLK_KP_ENTER) ||
                       in.PadButtonPressed(SDL_CONTROLLER_BUTTON_A);
    // With the ring shown, the work goes on without a key so that the ring follows a button that
    // moves or disappears.
    if (!next && !previous && !press && !shown_) return;

    std::vector<Button*> buttons = ReachableButtons();
    if (buttons.empty()) return hide();
    auto at = std::find(buttons.begin(), buttons.end(), focused_.get());
    // A press arriving here only shows the ring on the first button; it does not click.
    if (at == buttons.end()) {
        // Nothing focused yet, or the focused button went away (a panel closed): the first one.
        focused_ = buttons.front();
    } else if (next) {
        // Both directions wrap: next from the last button goes to the first.
        focused_ = *(at + 1 == buttons.end() ? buttons.begin() : at + 1);
    } else if (previous) {
        // A press while the ring is hidden matches no branch and just reveals it.
        focused_ = at == buttons.begin() ? buttons.back() : *(at - 1);
    } else if (press && shown_) {
        Button* b = focused_.get();
        b->Click();
        return; // the click may change what is reachable: the ring follows next frame
    }
    shown_ = true;
    if (!r) return;
    Button* b = focused_.get();
    r->SetEnabled(true);
    r->gameObject()->SetPosition(b->gameObject()->position());
    r->size = {b->size.x + 2 * ringMargin, b->size.y + 2 * ringMargin};
}

} // namespace nf
