/*
 * Guards the entry points through which a component is switched on or off and runs routines, then
 * hands the work to the runtime of its game object. A component without a game object can still
 * change its flag, but reaches no runtime.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Assert.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace nf {

Component::~Component() = default;

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !dead_;
}

bool Component::CompareTag(std::string_view tag) const { return gameObject_ && gameObject_->tag == tag; }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag above is kept even for templates and dead components; only the callbacks are
    // skipped.
    if (!gameObject_ || gameObject_->isTemplate() || dead_) return;
    Runtime& r = gameObject_->runtime();
    if (on) {
        if (gameObject_->activeInHierarchy() && !r.loading_) r.callEnable(this);
    } else {
        r.callDisable(this);
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!routine) return {};
    if (!gameObject_ || !gameObject_->activeInHierarchy() || dead_) {
        // A routine can only run on an active object; it would never be resumed.
        NF_ASSERT(false, "Coroutine couldn't be started because the game object '" +
                             (gameObject_ ? gameObject_->name : std::string("?")) + "' is inactive!");
        // Where the assert does not abort, the caller gets an empty handle, which StopCoroutine
        // ignores.
        return {};
    }
    return gameObject_->runtime().routines().Start(std::move(routine), handle());
}

void Component::StopCoroutine(RoutineHandle routine) {
    if (!routine || !gameObject_) return;
    gameObject_->runtime().routines().Stop(routine);
}

void Component::StopAllCoroutines() {
    if (!gameObject_) return;
    // The list is moved out first, so the loop stays valid whatever happens to routines_ during
    // Stop.
    auto list = std::move(routines_);
    routines_.clear();
    for (RoutineHandle h : list) gameObject_->runtime().routines().Stop(h);
}

} // namespace nf
