/*
 * Sorts the keys once on construction, then finds the pair around a time by binary search and
 * blends their poses.
 */
#include "sim/CameraPath.hpp"

#include <algorithm>

namespace Halvorn::Sim {

CameraPath::CameraPath(std::vector<Key> keys) : keys_(std::move(keys)) {
    // Stability matters: keys at equal times keep the caller's order, which decides the side each
    // takes in a jump.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
    for (Key& k : keys_) k.pose.rotation = engine::Quaternion::Normalize(k.pose.rotation);
}

engine::Pose CameraPath::Evaluate(double time) const {
    if (keys_.empty()) return engine::Pose::identity();
    // These two returns guarantee that the search below finds a key with another before it.
    if (time <= keys_.front().time) return keys_.front().pose;
    if (time >= keys_.back().time) return keys_.back().pose;
    // The last key at or before `time`: of keys at the same time, the later one holds from then.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](double t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const double span = b.time - a.time;
    // With keys at 2 and 4, time 3 gives t = 0.5.
    const float t = span > 0.0 ? static_cast<float>((time - a.time) / span) : 1.0f;
    return {engine::Vector3::LerpUnclamped(a.pose.position, b.pose.position, t),
            engine::Quaternion::Slerp(a.pose.rotation, b.pose.rotation, t)};
}

}  // namespace Halvorn::Sim
