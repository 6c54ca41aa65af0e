#pragma once
// A curve through keys (time, value) with in and out tangents, evaluated as a cubic Hermite
// spline between neighbouring keys. Before the first key the curve holds the first key's value,
// after the last the last key's; a curve with one key is constant and one without keys is 0.

#include <span>
#include <vector>

namespace Halvorn::engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving the key

    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    // The keys are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Zero tangents: a smooth start and end.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);
    // Tangents along the straight line: evaluates linearly.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;

    std::span<const Keyframe> keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    // Inserts in time order; a key at the time of an existing key replaces it. Returns its index.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace Halvorn::engine
