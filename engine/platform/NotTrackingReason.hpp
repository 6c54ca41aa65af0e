/*
 * Fixed-width reason codes and a compile-time lookup that turns a code into its name. The names
 * are string literals, so a returned pointer stays good for the whole run and must not be freed.
 */
#pragma once
// Why world tracking is not tracking, as the platform reports it.

#include <cstdint>

namespace Halvorn::engine {

enum class NotTrackingReason : int32_t {
    None = 0,
    Initializing = 1,
    Relocalizing = 2,
    InsufficientLight = 3,
    InsufficientFeatures = 4,
    ExcessiveMotion = 5,
    Unsupported = 6,
    CameraUnavailable = 7,
};

constexpr const char* NotTrackingReasonName(NotTrackingReason reason) {
    switch (reason) {
        case NotTrackingReason::None:
            return "None";
        case NotTrackingReason::Initializing:
            return "Initializing";
        case NotTrackingReason::Relocalizing:
            return "Relocalizing";
        case NotTrackingReason::InsufficientLight:
            return "InsufficientLight";
        case NotTrackingReason::InsufficientFeatures:
            return "InsufficientFeatures";
        case NotTrackingReason::ExcessiveMotion:
            return "ExcessiveMotion";
        case NotTrackingReason::Unsupported:
            return "Unsupported";
        case NotTrackingReason::CameraUnavailable:
            return "CameraUnavailable";
    }
    // Reached when the value matches no enumerator, for example 8 cast from an integer. The switch
    // has no default, so a compiler can warn about an enumerator without a case.
    return "?";
}

}  // namespace Halvorn::engine
