/*
 * Turns each frame's image reports into tracked-image objects. A report is matched by trackable id
 * first against next_, the list being built, then against known_, the list from the last frame; an
 * id in neither gets a new object if its reference guid is in the current library. The lists are
 * then swapped, the change event is raised, and objects missing from the new list are destroyed.
 */
#include "engine/platform/ImageTracking.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/NullImageTracking.hpp"
#include "engine/platform/ServiceSlot.hpp"

#include <algorithm>

namespace Halvorn::engine {

namespace {

// Alive and not on its way out.
ARTrackedImage* usable(const Ref<ARTrackedImage>& ref) {
    ARTrackedImage* image = ref.get();
    return image && !image->gameObject().destroyRequested() ? image : nullptr;
}

// Skips objects that are dead or being destroyed, so an id whose object was destroyed elsewhere
// counts as new.
ARTrackedImage* findById(const std::vector<Ref<ARTrackedImage>>& list, uint64_t id) {
    for (const auto& ref : list)
        if (ARTrackedImage* image = usable(ref); image && image->trackableId() == id) return image;
    return nullptr;
}
}  // namespace

void ImageTracking::SetTrackedImageTemplate(Template trackedImageTemplate) {
    template_ = std::move(trackedImageTemplate);
}

void ImageTracking::SetReferenceLibrary(std::shared_ptr<const ReferenceImageLibrary> library) {
    prebuilt_ = std::move(library);
    // Tested for null first, because CreateRuntimeLibrary makes an empty library, not null, when
    // given none to copy.
    mutable_ = prebuilt_ ? CreateRuntimeLibrary(prebuilt_.get()) : nullptr;
    // Shares one object with mutable_, so images added at run time go into the library that
    // ApplyFrame searches; without mutable support the prebuilt library is used directly.
    current_ = mutable_ ? std::shared_ptr<const ReferenceImageLibrary>(mutable_) : prebuilt_;
}

std::shared_ptr<MutableReferenceImageLibrary> ImageTracking::CreateRuntimeLibrary(
    const ReferenceImageLibrary* from) const {
    if (!supportsMutableLibrary()) return nullptr;
    auto library =
        from ? std::make_shared<MutableReferenceImageLibrary>(from->name(), from->images())
             : std::make_shared<MutableReferenceImageLibrary>();
    prepareRuntimeLibrary(*library);
    return library;
}

std::vector<ARTrackedImage*> ImageTracking::trackables() const {
    std::vector<ARTrackedImage*> out;
    for (const auto& ref : known_)
        if (ARTrackedImage* image = usable(ref)) out.push_back(image);
    return out;
}

void ImageTracking::place(ARTrackedImage& image, const TrackedImageReport& report) {
    image.transform().SetPositionAndRotation(report.pose.position, report.pose.rotation);
    image.trackingState_ = report.trackingState;
}

ARTrackedImage* ImageTracking::create(const TrackedImageReport& report,
                                      const ReferenceImage& entry) {
    ARTrackedImage* created = nullptr;
    // Fills in the component's id, entry and state while the root is being built, and hands the
    // pointer out through created.
    auto init = [&](GameObject& root) {
        created = root.AddComponent<ARTrackedImage>();
        created->trackableId_ = report.trackableId;
        created->referenceImage_ = entry;
        created->trackingState_ = report.trackingState;
    };
    if (!template_.valid()) {
        GameObject* object = GameObject::Create("TrackedImage");
        object->transform().SetPositionAndRotation(report.pose.position, report.pose.rotation);
        init(*object);
        return created;
    }
    // The tracked image goes on first, so the template's components find it when they wake.
    const Template base = template_;
    const Template wrapped{base.name,
                           [&](GameObject& root) {
                               init(root);
                               base.build(root);
                           },
                           base.rect};
    Instantiate(wrapped, report.pose.position, report.pose.rotation);
    return created;
}

void ImageTracking::ApplyFrame(std::span<const TrackedImageReport> reports) {
    changes_.added.clear();
    changes_.updated.clear();
    changes_.removed.clear();
    next_.clear();

    for (const TrackedImageReport& report : reports) {
        if (report.trackableId == 0) {
            Debug::LogWarning("Tracked image report without a trackable id dropped");
            continue;
        }
        // Reported twice in one frame: the last report wins, listed once.
        if (ARTrackedImage* again = findById(next_, report.trackableId)) {
            // The object is already listed as added or updated, so moving it is enough for the
            // event to show the last report.
            place(*again, report);
            continue;
        }
        // Known ids skip the library lookup below, so changing the library does not drop objects
        // already tracked.
        if (ARTrackedImage* known = findById(known_, report.trackableId)) {
            place(*known, report);
            changes_.updated.push_back(known);
            next_.emplace_back(known);
            continue;
        }
        const ReferenceImage* entry =
            current_ ? current_->FindByGuid(report.referenceGuid) : nullptr;
        if (!entry) {
            Debug::LogWarning("Tracked image report for reference image " + report.referenceGuid +
                              ", which is not in the current library, dropped");
            continue;
        }
        if (ARTrackedImage* image = create(report, *entry)) {
            changes_.added.push_back(image);
            next_.emplace_back(image);
        }
    }
    // With ids 1 and 2 known and reports for 2 and 3, 2 was updated, 3 was added and 1 is listed
    // as removed here. Objects already destroyed elsewhere are left out.
    for (const auto& ref : known_)
        if (ARTrackedImage* image = usable(ref);
            image && std::find(next_.begin(), next_.end(), image) == next_.end())
            changes_.removed.push_back(image);
    // Swapped before the event, so a handler that calls trackables() sees this frame's list.
    known_.swap(next_);
    // Kept as references: a handler may destroy them itself.
    next_.assign(changes_.removed.begin(), changes_.removed.end());

    if (!changes_.added.empty() || !changes_.updated.empty() || !changes_.removed.empty())
        TrackedImagesChanged().Raise(changes_);
    // Destroyed only after the event, so handlers can still read the removed objects; the test
    // skips those a handler has already destroyed.
    for (const auto& gone : next_)
        if (gone && !gone->gameObject().destroyRequested()) Object::Destroy(&gone->gameObject());
    next_.clear();
}

Event<const ARTrackedImagesChangedEventArgs&>& ImageTracking::TrackedImagesChanged() {
    static Event<const ARTrackedImagesChangedEventArgs&> event;
    return event;
}

template class Service<ImageTracking, NullImageTracking>;

}  // namespace Halvorn::engine
