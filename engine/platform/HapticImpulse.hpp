#pragma once
// The haptic impulses the module asks for.

#include <cstdint>

namespace Halvorn::engine {

enum class HapticImpulse : int32_t {
    LightImpact = 0,
    MediumImpact = 1,
};

constexpr const char* HapticImpulseName(HapticImpulse impulse) {
    switch (impulse) {
        case HapticImpulse::LightImpact:
            return "LightImpact";
        case HapticImpulse::MediumImpact:
            return "MediumImpact";
    }
    return "?";
}

}  // namespace Halvorn::engine
