#pragma once
// Raycasts answered by the host. Each raycast of the module goes up as a request (its id, the
// screen point and the kinds asked for); the host answers it with the hits, during the request
// (the module takes them at once) or later (the module takes the latest answer for that screen
// point on its next raycast there). Hits of other kinds, behind the camera or at no real distance
// are dropped by the engine's Raycast as for any backend.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/platform/ARRaycastHit.hpp"
#include "engine/platform/Raycasts.hpp"

namespace Halvorn::AR::Bindings {

class HostRaycasts : public Halvorn::engine::Raycasts {
  public:
    using Ask = std::function<void(uint64_t requestId, Halvorn::engine::Vector2 screenPoint,
                                   Halvorn::engine::TrackableType types)>;
    // How many answered points are kept for later raycasts, and how many request ids stay
    // answerable.
    static constexpr size_t KeptAnswers = 64;
    static constexpr uint64_t AnswerableRequests = 1024;

    void SetAsk(Ask ask) { ask_ = std::move(ask); }
    // False for an id that was never asked or is too old to answer.
    bool Answer(uint64_t requestId, std::vector<Halvorn::engine::ARRaycastHit> hits);
    bool IsAnswerable(uint64_t requestId) const;
    void Forget();

  protected:
    void CastRay(Halvorn::engine::Vector2 screenPoint, Halvorn::engine::TrackableType types,
                 std::vector<Halvorn::engine::ARRaycastHit>& hits) override;

  private:
    struct Answered {
        uint64_t requestId = 0;
        Halvorn::engine::Vector2 point;
        std::vector<Halvorn::engine::ARRaycastHit> hits;
    };
    Ask ask_;
    uint64_t lastRequest_ = 0;
    std::deque<Halvorn::engine::Vector2> asked_;  // point of each answerable request, oldest first
    std::deque<Answered> answers_;                // newest last
};

}  // namespace Halvorn::AR::Bindings
