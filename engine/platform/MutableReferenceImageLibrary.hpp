#pragma once
// A reference-image library that images can be added to at run time. Additions are background
// jobs: ScheduleAddImageJob returns at once and the image joins the library (and becomes
// trackable) processingFrames frames later, in the frame-source step of that frame, jobs in the
// order they were scheduled. The library drives its jobs through a frame source of the current
// player; jobs still pending when that player ends fail. A job fails, and adds nothing, for a
// missing or empty texture or a width that is not a positive finite number; the height follows from
// the texture's aspect.
//
// A backend may do its own work on each added image (extracting what it recognises the image by):
// with a preparer set, every scheduled job starts a preparation, and the job completes only once
// its frames have passed and the preparation is ready; a preparation that fails fails the job
// with its reason.

#include "engine/platform/AddReferenceImageJob.hpp"
#include "engine/platform/FrameSourceRegistration.hpp"
#include "engine/platform/ReferenceImageLibrary.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace Halvorn::engine {

class MutableReferenceImageLibrary : public ReferenceImageLibrary {
  public:
    // A backend's work on one added image. `ready` may wait for the work (a backend that applies
    // background work at fixed frame times does); a failed preparation is ready with an error.
    class ImagePreparation {
      public:
        virtual ~ImagePreparation() = default;
        virtual bool ready() = 0;
        // Why it failed; empty when it did not.
        virtual std::string error() const = 0;
    };
    using Preparer = std::function<std::shared_ptr<ImagePreparation>(
        const std::shared_ptr<const Texture2D>& texture, float widthInMeters)>;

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

    // Set by the backend that owns the library; none: additions need no work of the backend's.
    void SetPreparer(Preparer preparer) { preparer_ = std::move(preparer); }
    bool hasPreparer() const { return static_cast<bool>(preparer_); }

  private:
    struct Job {
        std::shared_ptr<AddReferenceImageJob::State> state;
        float widthInMeters;
        std::shared_ptr<ImagePreparation> preparation;
    };
    void processFrame();
    void complete(Job& job);
    void failPending(const char* why);

    std::deque<Job> jobs_;
    FrameSourceRegistration frameSource_;
    Preparer preparer_;
};

}  // namespace Halvorn::engine
