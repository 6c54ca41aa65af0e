#pragma once
// A reference-image library that images can be added to at run time. Additions are background
// jobs: ScheduleAddImageJob returns at once and the image joins the library (and becomes
// trackable) processingFrames frames later, in the frame-source step of that frame, jobs in the
// order they were scheduled. The library drives its jobs through a frame source of the current
// player; jobs still pending when that player ends fail. A job fails, and adds nothing, for a
// missing or empty texture or a width that is not a positive finite number; the height follows from
// the texture's aspect.

#include "engine/AddReferenceImageJob.hpp"
#include "engine/FrameSourceRegistration.hpp"
#include "engine/ReferenceImageLibrary.hpp"

#include <deque>
#include <memory>
#include <string>

namespace engine {

class MutableReferenceImageLibrary : public ReferenceImageLibrary {
  public:
    explicit MutableReferenceImageLibrary(std::string name = {},
                                          std::vector<ReferenceImage> images = {});
    // Pending jobs fail.
    ~MutableReferenceImageLibrary() override;

    bool isMutable() const override { return true; }

    // Frames from scheduling to completion (at least 1).
    int processingFrames = 2;

    AddReferenceImageJob ScheduleAddImageJob(std::shared_ptr<const Texture2D> texture,
                                             std::string name, float widthInMeters);
    int pendingJobCount() const { return static_cast<int>(jobs_.size()); }

  private:
    struct Job {
        std::shared_ptr<AddReferenceImageJob::State> state;
        float widthInMeters;
    };
    void processFrame();
    void complete(Job& job);
    void failPending(const char* why);

    std::deque<Job> jobs_;
    FrameSourceRegistration frameSource_;
};

}  // namespace engine
