#pragma once
// A small state machine of animation states, driven by frames.
//
// A state stands for a clip of a length in seconds, played at its own speed times the animator's
// speed; a negative product plays it backwards, from its end. A state that does not loop holds at
// its end; a looping one starts over. The first state added is the default: the animator enters it
// in its first step.
//
// Bool parameters drive transitions from any state: in each step the first transition whose
// parameter has the transition's value and whose state is not the current one is taken (one per
// step, before the playhead moves). Parameters that were never set read false.
//
// Animation events sit at a normalised time (0..1) of a state. An event fires when the playhead
// reaches or passes its time in the direction of play, once per play of the state (once per lap of
// a looping state); an event at the point where play starts fires in the first step. Play() on
// another state, or on the same state with an explicit time, starts a new play.
//
// The animator steps in its per-frame hook by the frame's (scaled) delta time, so an inactive or
// disabled animator stands still. When disabled it forgets its parameters and its state and starts
// again from the default, unless keepAnimatorStateOnDisable is set.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::engine {

class Animator;

struct AnimationEvent {
    std::string name;       // the event's own name
    std::string stateName;  // the state it sits in
    float normalizedTime;   // where it sits in the state
    float stateSpeed;       // the playback speed of that state (without the animator's speed)
    Animator* animator;
};

class Animator : public Component {
  public:
    using EventHandler = std::function<void(const AnimationEvent&)>;

    // Multiplies every state's speed; 0 holds the playhead.
    float speed = 1.0f;
    bool keepAnimatorStateOnDisable = false;

    // Raised for every event that fires, after the event's own handler.
    Event<const AnimationEvent&> onAnimationEvent;

    // Lengths below 0 count as 0 (such a state reaches its end in its first step). A second state
    // of the same name is refused with a warning.
    void AddState(std::string name, float length, float stateSpeed = 1.0f, bool loop = false);
    bool HasState(std::string_view name) const;
    // Refused with a warning when the state does not exist.
    void AddBoolTransition(std::string parameter, bool value, std::string_view stateName);
    // normalizedTime is clamped to 0..1; refused with a warning when the state does not exist.
    void AddEvent(std::string_view stateName, std::string eventName, float normalizedTime,
                  EventHandler handler = {});

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // Goes to the state now. Without a time: from its start when it is not the current state, and
    // on from where it is when it is. With a time (clamped to 0..1): from there.
    void Play(std::string_view stateName, std::optional<float> normalizedTime = std::nullopt);

    // Empty before the first state is entered.
    const std::string& currentStateName() const;
    bool IsInState(std::string_view name) const { return currentStateName() == name; }
    // The playhead in the current state, 0..1.
    float normalizedTime() const { return position_; }

    // Moves the animator on by the given seconds (the per-frame hook does this with the frame's
    // delta time).
    void Advance(float seconds);

    void Update() override;
    void OnDisable() override;

  private:
    struct EventEntry {
        std::string name;
        float time;
        EventHandler handler;
        bool fired = false;
    };
    struct State {
        std::string name;
        float length;
        float speed;
        bool loop;
        std::vector<EventEntry> events;  // sorted by time
    };
    struct Transition {
        std::string parameter;
        bool value;
        size_t state;
    };

    std::optional<size_t> findState(std::string_view name) const;
    void enter(size_t state, std::optional<float> normalizedTime);
    void evaluateTransitions();
    // Fires the unfired events of the current state between a and b (inclusive); false when a
    // handler started a new play.
    bool fireBetween(float a, float b, bool forward);

    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<std::pair<std::string, bool>> bools_;
    std::optional<size_t> current_;
    float position_ = 0.0f;
    uint64_t playCount_ = 0;
};

}  // namespace Halvorn::engine
