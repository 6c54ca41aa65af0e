/*
 * Passes most component requests on: transform, name and activity are read from the owning game
 * object, enabling goes to the World, and routines go to the RoutineScheduler with this component
 * as owner. Only the named entry points are kept here. Since gameObject_ starts null, the
 * component must be attached before the calls that read through it.
 */
#include "engine/core/Component.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/RoutineScheduler.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"

namespace Halvorn::engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::name() const {
    return gameObject_->name();
}

void Component::SetEnabled(bool enabled) {
    World::instance().setEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!alive() || !gameObject_->activeInHierarchy()) {
        Debug::LogError("Routine couldn't be started because the game object '" + name() +
                        "' is inactive!");
        // The caller gets an empty handle and the routine never reaches the scheduler.
        return {};
    }
    return RoutineScheduler::instance().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    handle.Stop();
}

void Component::StopAllRoutines() {
    RoutineScheduler::instance().StopOwnedBy(this);
}

void Component::RegisterEntryPoint(std::string name, std::function<void(const std::string&)> fn) {
    // Names stay unique: registering one again swaps its function in place.
    for (auto& [n, f] : entryPoints_) {
        if (n == name) {
            f = std::move(fn);
            return;
        }
    }
    entryPoints_.emplace_back(std::move(name), std::move(fn));
}

bool Component::InvokeEntryPoint(std::string_view name, const std::string& arg) {
    for (auto& [n, f] : entryPoints_) {
        if (n == name) {
            auto fn = f;  // the entry point may replace itself
            fn(arg);
            // Returns without touching the loop again, because the call may have registered a new
            // name and reallocated the vector.
            return true;
        }
    }
    return false;
}

}  // namespace Halvorn::engine
