/*
 * Plays states by moving a normalised playhead and firing the events it crosses. Each Advance
 * enters the default state if none is current, takes at most one transition, then moves the
 * playhead lap by lap through fireBetween. Handlers run in the middle of that step and may call
 * back into the animator, so playCount_ changes whenever a play starts or is dropped, and the step
 * stops when it sees a change. States are only ever appended, which keeps the indices held by
 * transitions and current_ valid.
 */
#include "engine/ui/Animator.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/Time.hpp"

#include <algorithm>
#include <cmath>

namespace Halvorn::engine {

namespace {

// A step far longer than a looping state wraps round at most this often.
constexpr int kMaxLapsPerStep = 100;

float clamp01(float v) {
    // std::clamp would hand NaN back unchanged.
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void Animator::AddState(std::string name, float length, float stateSpeed, bool loop) {
    if (findState(name)) {
        Debug::LogWarningFormat("Animator {0}: state {1} already exists", this->name(), name);
        return;
    }
    // Unusable lengths, NaN and infinity included, become 0, which Advance treats separately
    // instead of dividing by it.
    const float len = std::isfinite(length) && length > 0.0f ? length : 0.0f;
    states_.push_back(
        State{std::move(name), len, std::isfinite(stateSpeed) ? stateSpeed : 0.0f, loop, {}});
}

bool Animator::HasState(std::string_view name) const {
    return findState(name).has_value();
}

std::optional<size_t> Animator::findState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return i;
    return std::nullopt;
}

void Animator::AddBoolTransition(std::string parameter, bool value, std::string_view stateName) {
    const auto state = findState(stateName);
    if (!state) {
        Debug::LogWarningFormat("Animator {0}: no state named {1}", name(), stateName);
        return;
    }
    transitions_.push_back(Transition{std::move(parameter), value, *state});
}

void Animator::AddEvent(std::string_view stateName, std::string eventName, float normalizedTime,
                        EventHandler handler) {
    const auto state = findState(stateName);
    if (!state) {
        Debug::LogWarningFormat("Animator {0}: no state named {1}", name(), stateName);
        return;
    }
    auto& events = states_[*state].events;
    const float t = clamp01(normalizedTime);
    // Goes after events of equal time, so in forward play those fire in the order they were added.
    const auto at = std::upper_bound(events.begin(), events.end(), t,
                                     [](float v, const EventEntry& e) { return v < e.time; });
    events.insert(at, EventEntry{std::move(eventName), t, std::move(handler)});
}

void Animator::SetBool(std::string_view name, bool value) {
    for (auto& [key, v] : bools_) {
        if (key == name) {
            v = value;
            return;
        }
    }
    bools_.emplace_back(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    for (const auto& [key, v] : bools_)
        if (key == name) return v;
    return false;
}

void Animator::Play(std::string_view stateName, std::optional<float> normalizedTime) {
    const auto state = findState(stateName);
    if (!state) {
        Debug::LogWarningFormat("Animator {0}: no state named {1}", name(), stateName);
        return;
    }
    // Asking for the current state without a time leaves the playhead and the fired flags alone,
    // so repeated calls do not restart it.
    if (!normalizedTime && current_ == state) return;
    enter(*state, normalizedTime);
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    return current_ ? states_[*current_].name : none;
}

// Starts a new play: clears the fired flags and, without a given time, puts the playhead at the
// end that play leaves from, 1 when the combined speed is negative and 0 otherwise.
void Animator::enter(size_t state, std::optional<float> normalizedTime) {
    current_ = state;
    for (EventEntry& e : states_[state].events) e.fired = false;
    const bool backwards = speed * states_[state].speed < 0.0f;
    position_ = normalizedTime ? clamp01(*normalizedTime) : (backwards ? 1.0f : 0.0f);
    ++playCount_;
}

void Animator::evaluateTransitions() {
    for (const Transition& t : transitions_) {
        // Transitions are tried in the order they were added. Unset parameters read false, so one
        // waiting for false can be taken in the very first step, before the default state has
        // fired any event.
        if (GetBool(t.parameter) == t.value && current_ != t.state) {
            enter(t.state, std::nullopt);
            return;
        }
    }
}

// Both ends are inclusive, so an event where one step stopped is met again by the next; the fired
// flag keeps it from firing twice. Events are visited in the direction of play.
bool Animator::fireBetween(float a, float b, bool forward) {
    const size_t state = *current_;
    const uint64_t play = playCount_;
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    const size_t count = states_[state].events.size();
    for (size_t k = 0; k < count && k < states_[state].events.size(); ++k) {
        EventEntry& e = states_[state].events[forward ? k : count - 1 - k];
        if (e.fired || e.time < lo || e.time > hi) continue;
        // Set before the handler runs, as the handler may move the stored entry and leave the
        // reference dangling.
        e.fired = true;
        const AnimationEvent ev{e.name, states_[state].name, e.time, states_[state].speed, this};
        // Copied: the handler may add events or states, which moves the stored one.
        const EventHandler handler = e.handler;
        if (handler) handler(ev);
        onAnimationEvent.Raise(ev);
        // A handler started another play or dropped this one, so the remaining events no longer
        // apply.
        if (playCount_ != play) return false;
    }
    return true;
}

void Animator::Advance(float seconds) {
    if (states_.empty()) return;
    if (!current_) enter(0, std::nullopt);
    evaluateTransitions();

    const State& s = states_[*current_];
    // Copied out because handlers run later in this step may add states and move the one s refers
    // to.
    const bool loop = s.loop;
    const float effective = speed * s.speed;
    const bool forward = !(effective < 0.0f);
    const float dt = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    // How far the playhead moves, in laps of the state.
    float remaining = 0.0f;
    if (effective != 0.0f && std::isfinite(effective))
        remaining = s.length > 0.0f ? std::fabs(dt * effective) / s.length : 1.0f;

    for (int laps = 0;;) {
        const float boundary = forward ? 1.0f : 0.0f;
        const float dist = std::fabs(boundary - position_);
        const float from = position_;
        // The last stretch of the step: the playhead stops inside the lap, or at the boundary when
        // the state does not loop.
        if (remaining < dist || !loop) {
            position_ = remaining >= dist
                            ? boundary
                            : (forward ? position_ + remaining : position_ - remaining);
            fireBetween(from, position_, forward);
            return;
        }
        // A looping state reaches the boundary, fires up to it and wraps. Forward from 0.75 with
        // 0.5 laps left, 0.25 goes to reaching 1 and the other 0.25 ends the step at 0.25.
        position_ = boundary;
        if (!fireBetween(from, boundary, forward)) return;
        remaining -= dist;
        // Drops whatever distance is left, which bounds the work when a state is tiny compared
        // with the step.
        if (++laps >= kMaxLapsPerStep) return;
        position_ = forward ? 0.0f : 1.0f;
        // A new lap may fire each event again.
        for (EventEntry& e : states_[*current_].events) e.fired = false;
    }
}

void Animator::Update() {
    Advance(Time::deltaTime());
}

void Animator::OnDisable() {
    if (keepAnimatorStateOnDisable) return;
    bools_.clear();
    current_.reset();
    position_ = 0.0f;
    // Makes a running fireBetween return false if a handler led here, so Advance does not go on to
    // read the current_ that was just emptied.
    ++playCount_;
}

}  // namespace Halvorn::engine
