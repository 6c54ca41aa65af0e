#pragma once
// The handle of a scheduled addition of an image to a mutable reference-image library. The
// library processes the job in the background over a few frames; the handle tells how it went.
// Copies share the job. In a routine: co_await WaitUntil([job] { return job.isDone(); }).

#include "engine/platform/ReferenceImage.hpp"

#include <memory>
#include <string>

namespace Halvorn::engine {

enum class AddReferenceImageJobStatus : int32_t {
    None = 0,  // an empty handle
    Pending = 1,
    Success = 2,
    Failed = 3,
};

class AddReferenceImageJob {
  public:
    struct State {
        AddReferenceImageJobStatus status = AddReferenceImageJobStatus::Pending;
        int framesLeft = 0;
        ReferenceImage image;  // the entry as added (with its guid) once done
        std::string error;     // why it failed
    };

    AddReferenceImageJob() = default;
    explicit AddReferenceImageJob(std::shared_ptr<const State> state) : state_(std::move(state)) {}

    AddReferenceImageJobStatus status() const {
        return state_ ? state_->status : AddReferenceImageJobStatus::None;
    }
    bool isPending() const { return status() == AddReferenceImageJobStatus::Pending; }
    bool isDone() const {
        return status() == AddReferenceImageJobStatus::Success ||
               status() == AddReferenceImageJobStatus::Failed;
    }
    // The added entry; meaningful after Success.
    const ReferenceImage* image() const {
        return status() == AddReferenceImageJobStatus::Success ? &state_->image : nullptr;
    }
    std::string error() const { return state_ ? state_->error : std::string(); }

  private:
    std::shared_ptr<const State> state_;
};

}  // namespace Halvorn::engine
