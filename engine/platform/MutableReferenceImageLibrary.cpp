/*
 * Queues images to be added and finishes them from a per-frame callback. Each job shares its state
 * with the handle returned to the caller, so the outcome written here is visible there. Jobs leave
 * the queue from the front only, by completing, or all together when the player or the library
 * goes away.
 */
#include "engine/platform/MutableReferenceImageLibrary.hpp"

#include "engine/core/Debug.hpp"

#include <algorithm>
#include <cmath>

namespace Halvorn::engine {

MutableReferenceImageLibrary::MutableReferenceImageLibrary(std::string name,
                                                           std::vector<ReferenceImage> images)
    : ReferenceImageLibrary(std::move(name), std::move(images)),
      frameSource_([this] { processFrame(); },
                   [this] { failPending("The player ended before the image was added."); }) {}

MutableReferenceImageLibrary::~MutableReferenceImageLibrary() {
    // Removed first, so the callback can no longer reach this object; Remove also suppresses the
    // player-gone handler, so pending jobs get the message below.
    frameSource_.Remove();
    failPending("The library was released before the image was added.");
}

void MutableReferenceImageLibrary::failPending(const char* why) {
    for (auto& job : jobs_) {
        job.state->status = AddReferenceImageJobStatus::Failed;
        job.state->error = why;
    }
    jobs_.clear();
}

AddReferenceImageJob MutableReferenceImageLibrary::ScheduleAddImageJob(
    std::shared_ptr<const Texture2D> texture, std::string name, float widthInMeters) {
    auto state = std::make_shared<AddReferenceImageJob::State>();
    state->framesLeft = std::max(1, processingFrames);
    state->image.name = std::move(name);
    state->image.texture = std::move(texture);
    std::shared_ptr<ImagePreparation> preparation;
    if (preparer_ && state->image.texture)
        preparation = preparer_(state->image.texture, widthInMeters);
    jobs_.push_back(Job{state, widthInMeters, std::move(preparation)});
    frameSource_.Ensure();
    return AddReferenceImageJob(state);
}

void MutableReferenceImageLibrary::processFrame() {
    // With processingFrames at 2 the count goes 2, 1, 0 and the job can finish on the second call.
    // It may fall below zero while a job waits for its preparation or for an earlier job.
    for (auto& job : jobs_) --job.state->framesLeft;
    // In scheduling order: a job never completes before an earlier one.
    while (!jobs_.empty() && jobs_.front().state->framesLeft <= 0 &&
           (!jobs_.front().preparation || jobs_.front().preparation->ready())) {
        // Taken off the queue before completion, so pendingJobCount no longer includes it.
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        complete(job);
    }
}

void MutableReferenceImageLibrary::complete(Job& job) {
    AddReferenceImageJob::State& s = *job.state;
    const Texture2D* tex = s.image.texture.get();
    if (!tex || tex->width() <= 0 || tex->height() <= 0) {
        s.error = "No image to add.";
    } else if (!std::isfinite(job.widthInMeters) || job.widthInMeters <= 0.0f) {
        s.error = "The physical width must be a positive number of metres.";
    } else if (job.preparation) {
        // Empty when the preparation succeeded, which lets the job go on to the append below.
        s.error = job.preparation->error();
    }
    if (!s.error.empty()) {
        s.status = AddReferenceImageJobStatus::Failed;
        Debug::LogWarning("Reference image '" + s.image.name + "' was not added: " + s.error);
        return;
    }
    // Height follows the pixel aspect: 0.2 m wide at 400 by 300 pixels gives 0.15 m.
    s.image.size = {job.widthInMeters, job.widthInMeters * static_cast<float>(tex->height()) /
                                           static_cast<float>(tex->width())};
    append(s.image);
    // Copied back from the library, so the handle shows the entry as stored; the status is set to
    // Success only after that.
    s.image = images().back();
    s.status = AddReferenceImageJobStatus::Success;
}

}  // namespace Halvorn::engine
