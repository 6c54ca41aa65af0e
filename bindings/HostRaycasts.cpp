/*
 * Numbers each raycast, hands it to the host and matches the host's answers to raycasts by screen
 * point. CastRay stores the point before it calls the host, so an Answer made inside that call
 * already finds its request. It then copies the newest stored hits for that point, if there are
 * some.
 */
#include "bindings/HostRaycasts.hpp"

#include <algorithm>

namespace Halvorn::AR::Bindings {

namespace {
bool samePoint(Halvorn::engine::Vector2 a, Halvorn::engine::Vector2 b) {
    return std::abs(a.x - b.x) <= 0.5f && std::abs(a.y - b.y) <= 0.5f;
}
}  // namespace

bool HostRaycasts::IsAnswerable(uint64_t requestId) const {
    return requestId != 0 && requestId <= lastRequest_ &&
           lastRequest_ - requestId < static_cast<uint64_t>(asked_.size());
}

bool HostRaycasts::Answer(uint64_t requestId, std::vector<Halvorn::engine::ARRaycastHit> hits) {
    if (!IsAnswerable(requestId)) return false;
    // Ids are consecutive, so the distance from the newest id gives the place counted from the
    // back: with lastRequest_ 10 and ten points kept, id 8 is at index 10 - 1 - 2 = 7.
    const Halvorn::engine::Vector2 point =
        asked_[asked_.size() - 1 - static_cast<size_t>(lastRequest_ - requestId)];
    std::erase_if(answers_, [&](const Answered& a) { return samePoint(a.point, point); });
    answers_.push_back({requestId, point, std::move(hits)});
    if (answers_.size() > KeptAnswers) answers_.pop_front();
    return true;
}

void HostRaycasts::Forget() {
    answers_.clear();
}

void HostRaycasts::CastRay(Halvorn::engine::Vector2 screenPoint,
                           Halvorn::engine::TrackableType types,
                           std::vector<Halvorn::engine::ARRaycastHit>& hits) {
    const uint64_t id = ++lastRequest_;
    asked_.push_back(screenPoint);
    if (asked_.size() > AnswerableRequests) asked_.pop_front();
    if (ask_) ask_(id, screenPoint, types);
    // The answer to this request, else the latest one for the same point.
    const auto it = std::find_if(answers_.rbegin(), answers_.rend(), [&](const Answered& a) {
        return samePoint(a.point, screenPoint);
    });
    if (it != answers_.rend()) hits.insert(hits.end(), it->hits.begin(), it->hits.end());
}

}  // namespace Halvorn::AR::Bindings
