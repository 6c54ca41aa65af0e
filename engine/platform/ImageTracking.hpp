#pragma once
// Image tracking: a reference-image library to recognise, and tracked-image objects on the images
// recognised.
//
// The scene sets the tracked-image template and the prebuilt library. When the backend supports
// libraries that change at run time, the current library is a mutable copy of the prebuilt one
// (same entries, same guids), and images can be added to it (MutableReferenceImageLibrary).
//
// A backend calls ApplyFrame once per frame from its frame source (step 2 of the frame) with every
// physical image it knows. ApplyFrame makes a tracked-image object from the template (at the scene
// root, at the reported pose, the ARTrackedImage in place before the template's components wake)
// for each new one, updates the pose and state of known ones, removes the ones no longer
// reported, and raises TrackedImagesChanged when anything was added, updated or removed. Reports
// whose entry is not in the current library are dropped with a warning. Tracked-image objects
// destroyed by others (a scene load) are forgotten; a later report makes a new one.
// Accessor pattern: see ServiceSlot.hpp.

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"
#include "engine/platform/ARTrackedImage.hpp"
#include "engine/platform/ARTrackedImagesChangedEventArgs.hpp"
#include "engine/platform/MutableReferenceImageLibrary.hpp"
#include "engine/platform/ReferenceImageLibrary.hpp"
#include "engine/platform/Service.hpp"
#include "engine/platform/TrackedImageReport.hpp"

#include <memory>
#include <span>
#include <vector>

namespace Halvorn::engine {

class NullImageTracking;

class ImageTracking : public Service<ImageTracking, NullImageTracking> {
  public:
    virtual ~ImageTracking() = default;

    // Whether the current library can be changed at run time.
    virtual bool supportsMutableLibrary() const = 0;

    // Scene settings. Without a template a tracked-image object is a bare object named
    // "TrackedImage".
    void SetTrackedImageTemplate(Template trackedImageTemplate);
    const Template& trackedImageTemplate() const { return template_; }
    // The prebuilt library; the current library becomes a mutable copy of it when supported.
    void SetReferenceLibrary(std::shared_ptr<const ReferenceImageLibrary> library);
    // The current library (null until one is set).
    const std::shared_ptr<const ReferenceImageLibrary>& referenceLibrary() const {
        return current_;
    }
    // The current library when it can be changed at run time, else null.
    const std::shared_ptr<MutableReferenceImageLibrary>& mutableReferenceLibrary() const {
        return mutable_;
    }
    // A mutable library with the entries of `from` (none when null); null when not supported.
    std::shared_ptr<MutableReferenceImageLibrary> CreateRuntimeLibrary(
        const ReferenceImageLibrary* from) const;

    // The tracked-image objects alive now, in the order they were made.
    std::vector<ARTrackedImage*> trackables() const;

    // For backends: see above.
    void ApplyFrame(std::span<const TrackedImageReport> reports);

    // Process-wide.
    static Event<const ARTrackedImagesChangedEventArgs&>& TrackedImagesChanged();

  protected:
    // A backend's set-up of every mutable library it hands out (its preparer, say).
    virtual void prepareRuntimeLibrary(MutableReferenceImageLibrary& library) const {
        (void)library;
    }

  private:
    ARTrackedImage* create(const TrackedImageReport& report, const ReferenceImage& entry);
    static void place(ARTrackedImage& image, const TrackedImageReport& report);

    Template template_;
    std::shared_ptr<const ReferenceImageLibrary> prebuilt_;
    std::shared_ptr<const ReferenceImageLibrary> current_;
    std::shared_ptr<MutableReferenceImageLibrary> mutable_;
    std::vector<Ref<ARTrackedImage>> known_;
    ARTrackedImagesChangedEventArgs changes_;  // reused from frame to frame
    std::vector<Ref<ARTrackedImage>> next_;
};

}  // namespace Halvorn::engine
