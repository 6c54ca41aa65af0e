/*
 * Scalar float helpers without shared state; the angle, rounding and smoothing functions build on
 * Clamp, Repeat and Sign.
 */
#include "engine/core/Mathf.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Halvorn::engine {

namespace {
// Casting an out-of-range float to int is undefined, hence the tests first. INT_MAX becomes
// 2147483648 as a float, so >= is needed to catch that value.
int saturatingInt(float f) {
    if (std::isnan(f)) return 0;
    if (f >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (f <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(f);
}
}  // namespace

// NaN fails both comparisons and is returned as it came.
float Mathf::Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Mathf::Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Mathf::Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

float Mathf::Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float Mathf::LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float Mathf::InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

// The comparison is strict, so the absolute floor is what makes 0 equal to 0.
bool Mathf::Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

// For 2.5, half is 1.25, which rounds to 1 and doubles to 2; 3.5 goes through 1.75 and 2 to 4.
float Mathf::Round(float f) {
    if (std::fabs(f - std::trunc(f)) == 0.5f) {
        // A tie: the even neighbour. Halving is exact, and the half of a tie is never a tie.
        return 2.0f * std::round(f * 0.5f);
    }
    return std::round(f);
}

int Mathf::RoundToInt(float f) {
    return saturatingInt(Round(f));
}

int Mathf::FloorToInt(float f) {
    return saturatingInt(std::floor(f));
}

int Mathf::CeilToInt(float f) {
    return saturatingInt(std::ceil(f));
}

// floor makes negative input wrap upwards: -90 with length 360 gives 270. The clamp catches
// rounding errors at the ends.
float Mathf::Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A rational approximation of exp(-x).
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float originalTarget = target;
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the original target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        // The velocity becomes 0 on either branch; the test avoids 0 / 0 for a zero time step.
        output = originalTarget;
        currentVelocity = deltaTime > 0.0f ? (output - originalTarget) / deltaTime : 0.0f;
    }
    return output;
}

}  // namespace Halvorn::engine
