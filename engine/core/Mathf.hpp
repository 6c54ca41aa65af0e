#pragma once
// Single-precision scalar helpers with the engine's conventions (angles in degrees unless a name
// says otherwise).

#include <limits>

namespace Halvorn::engine {

class Mathf {
  public:
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
    static constexpr float Rad2Deg = 1.0f / Deg2Rad;  // 57.29578
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    // The smallest positive float (a denormal).
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    static float Clamp(float value, float min, float max);
    static int Clamp(int value, int min, int max);
    static float Clamp01(float value);

    // t is clamped to 0..1.
    static float Lerp(float a, float b, float t);
    static float LerpUnclamped(float a, float b, float t);
    // Where value lies between a and b, clamped to 0..1; 0 when a == b.
    static float InverseLerp(float a, float b, float value);

    // Equal within a relative tolerance of 1e-6 (and a tiny absolute floor near zero).
    static bool Approximately(float a, float b);

    // 1 for zero and positive values, -1 for negative ones.
    static float Sign(float f);

    // Round half to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> 0.
    static float Round(float f);
    // The int forms saturate at the int range; NaN gives 0.
    static int RoundToInt(float f);
    static int FloorToInt(float f);
    static int CeilToInt(float f);

    // Wraps t into 0..length (t - floor(t / length) * length).
    static float Repeat(float t, float length);
    // Shortest signed difference from current to target in degrees, in -180..180.
    static float DeltaAngle(float current, float target);
    // Moves current towards target by at most maxDelta (a negative maxDelta moves away).
    static float MoveTowards(float current, float target, float maxDelta);
    // A critically damped spring towards target. The time step is passed in (nothing here reads
    // a clock); currentVelocity is updated in place.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
};

}  // namespace Halvorn::engine
