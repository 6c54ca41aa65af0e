#pragma once
// How well a trackable (tracked image, anchor) is tracked right now.

#include <cstdint>

namespace Halvorn::engine {

enum class TrackingState : int32_t {
    // Not tracked at all.
    None = 0,
    // Known, but its pose is not being updated reliably (out of view, too small, ...).
    Limited = 1,
    // Tracked, its pose current.
    Tracking = 2,
};

constexpr const char* TrackingStateName(TrackingState state) {
    switch (state) {
        case TrackingState::None:
            return "None";
        case TrackingState::Limited:
            return "Limited";
        case TrackingState::Tracking:
            return "Tracking";
    }
    return "?";
}

}  // namespace Halvorn::engine
