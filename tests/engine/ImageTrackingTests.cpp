/*
 * Feeds a fake image-tracking backend through a Player one frame at a time and checks the change
 * events, tracked objects and reference libraries that come out. The fixture gives the backend a
 * two-image library, a frame source passes the current reports to ApplyFrame, and a subscriber
 * records each event as lists of names. To test an event, a test sets reports, steps the player
 * and then reads changes. Images added at run time go through jobs that advance with the player's
 * frames, and can be tracked once in the library. The last tests use libraries without the
 * fixture.
 */
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/ImageTracking.hpp"
#include "engine/platform/ScopedBackend.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FakeImageTracking : public ImageTracking {
  public:
    // Set this before calling SetReferenceLibrary: true gives the backend a mutable copy of the
    // library, false makes it use the given library itself.
    bool mutableLibraries = true;
    bool supportsMutableLibrary() const override { return mutableLibraries; }
};

std::shared_ptr<Texture2D> square(int side) {
    auto tex = std::make_shared<Texture2D>(side, side);
    tex->Fill({10, 20, 30, 255});
    return tex;
}

// Each call builds a new library, but with the same library name, image names and order, so two
// results carry equal guids. The guids are left for the library to fill in, and only entry 0 gets
// a size.
std::shared_ptr<const ReferenceImageLibrary> prebuiltLibrary() {
    std::vector<ReferenceImage> images(2);
    images[0].name = "tr-05";
    images[0].size = {0.02f, 0.02f};
    images[0].texture = square(8);
    images[1].name = "v2_tr-07";
    images[1].texture = square(8);
    return std::make_shared<ReferenceImageLibrary>("Prebuilt", std::move(images));
}

// One change event as the names of the reference images in each list.
struct Change {
    std::vector<std::string> added, updated, removed;
};

// Copies the names out while the images are alive; removed images are destroyed after the event,
// so a recorded Change must not hold pointers to them.
std::vector<std::string> names(const std::vector<ARTrackedImage*>& images) {
    std::vector<std::string> out;
    for (const ARTrackedImage* image : images) out.push_back(image->referenceImage().name);
    return out;
}

// The backend reports `reports` from its frame source, every frame.
class ImageTrackingTest : public ::testing::Test {
  protected:
    ImageTrackingTest() : install(fake) {
        fake->SetReferenceLibrary(prebuiltLibrary());
        // Reads the member through this on each frame, so assigning reports takes effect at the
        // next step without registering again.
        player.AddFrameSource([this] { fake->ApplyFrame(reports); });
        token = ImageTracking::TrackedImagesChanged().Subscribe(
            [this](const ARTrackedImagesChangedEventArgs& e) {
                changes.push_back({names(e.added), names(e.updated), names(e.removed)});
                for (ARTrackedImage* image : e.removed) EXPECT_TRUE(image->alive());
            });
    }
    // The event is static and outlives the fixture, so a subscription left behind would call into
    // a destroyed object when a later test raises it.
    ~ImageTrackingTest() override { ImageTracking::TrackedImagesChanged().Unsubscribe(token); }

    // The entry is an index into the library the backend holds at the time of the call, so an
    // image added at run time can be reported only after its job has succeeded.
    TrackedImageReport report(uint64_t id, int entry, Vector3 position,
                              TrackingState state = TrackingState::Tracking) {
        TrackedImageReport r;
        r.trackableId = id;
        r.referenceGuid = (*fake->referenceLibrary())[entry].guid;
        r.pose = {position, Quaternion::Euler(0, 30, 0)};
        r.trackingState = state;
        return r;
    }

    Player player;
    std::shared_ptr<FakeImageTracking> fake = std::make_shared<FakeImageTracking>();
    // Must stay declared after fake: members are initialized in declaration order, and the
    // constructor passes fake to this one.
    ScopedBackend<ImageTracking> install;
    std::vector<TrackedImageReport> reports;
    std::vector<Change> changes;
    EventToken token;
};

TEST_F(ImageTrackingTest, ChangeEventsListAddedUpdatedAndRemovedImages) {
    reports = {report(1, 0, {0, 1, 2})};
    player.Step();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_THAT(changes[0].added, ElementsAre("tr-05"));
    EXPECT_THAT(changes[0].updated, IsEmpty());
    ARTrackedImage* first = fake->trackables().at(0);
    EXPECT_EQ(first->trackableId(), 1u);
    EXPECT_EQ(first->trackingState(), TrackingState::Tracking);
    EXPECT_EQ(first->referenceImage().guid, (*fake->referenceLibrary())[0].guid);
    EXPECT_EQ(first->size().x, 0.02f);
    EXPECT_EQ(first->transform().position(), (Vector3{0, 1, 2}));

    // A second physical copy of another pattern appears; the first is seen badly and has moved.
    reports = {report(1, 0, {0, 1, 3}, TrackingState::Limited), report(2, 1, {1, 0, 0})};
    player.Step();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_THAT(changes[1].added, ElementsAre("v2_tr-07"));
    EXPECT_THAT(changes[1].updated, ElementsAre("tr-05"));
    EXPECT_EQ(first->trackingState(), TrackingState::Limited);
    EXPECT_EQ(first->transform().position(), (Vector3{0, 1, 3}));

    // The first is no longer reported: removed, alive during the event, gone after the frame.
    Ref<ARTrackedImage> firstRef(first);
    // Image 2 comes with the same pose as before and is still expected under updated: being
    // reported again is enough, whether or not anything moved.
    reports = {report(2, 1, {1, 0, 0})};
    player.Step();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_THAT(changes[2].removed, ElementsAre("tr-05"));
    EXPECT_THAT(changes[2].updated, ElementsAre("v2_tr-07"));
    // Asked through the Ref because the raw pointer first dangles once the object has been
    // destroyed.
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(fake->trackables().size(), 1u);

    reports.clear();
    // An empty report list still counts as a change while an image is tracked, so the last one is
    // removed with an event of its own.
    player.Step();
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_THAT(changes[3].removed, ElementsAre("v2_tr-07"));
    player.StepFrames(3);
    EXPECT_EQ(changes.size(), 4u);  // nothing changes, nothing is raised
}

TEST_F(ImageTrackingTest, DuplicatesUnknownEntriesAndObjectsDestroyedElsewhere) {
    LogCapture log;
    TrackedImageReport unknown = report(3, 0, {});
    unknown.referenceGuid = "00000000-0000-0000-0000-000000000000";
    // Three reports give one image: both reports of id 1 fall on the same object and the later
    // pose wins, so z ends at 5 and not 1. The unknown entry adds nothing to the event.
    reports = {report(1, 0, {0, 0, 1}), unknown, report(1, 0, {0, 0, 5})};
    player.Step();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_THAT(changes[0].added, ElementsAre("tr-05"));
    EXPECT_EQ(fake->trackables().at(0)->transform().position(), (Vector3{0, 0, 5}));
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);

    // A scene load takes the object away: the next report makes a new one, nothing is removed.
    Object::DestroyImmediate(&fake->trackables().at(0)->gameObject());
    // The object went between frames and without an event, so id 1 comes back as added rather than
    // updated.
    reports = {report(1, 0, {0, 0, 1})};
    player.Step();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_THAT(changes[1].added, ElementsAre("tr-05"));
    EXPECT_THAT(changes[1].removed, IsEmpty());
}

// Stands for the module's component on the tracked-image template.
class TemplateProbe : public Component {
  public:
    // Static because the template creates the component and the test holds no pointer to it. It
    // keeps its contents between tests, so a test clears it first.
    static inline std::vector<std::string> seen;
    // Records what is visible at wake time: the tracked image must already be attached, know its
    // reference image and be placed, or the recorded text differs.
    void Awake() override {
        const ARTrackedImage* image = GetComponent<ARTrackedImage>();
        seen.push_back(image ? image->referenceImage().name + "@" +
                                   std::to_string(transform().position().z)
                             : "no tracked image");
    }
};

TEST_F(ImageTrackingTest, TrackedImagesAreMadeFromTheTemplate) {
    TemplateProbe::seen.clear();
    fake->SetTrackedImageTemplate(
        {"Pattern", [](GameObject& root) { root.AddComponent<TemplateProbe>(); }});
    reports = {report(1, 1, {0, 0, 2})};
    player.Step();
    ASSERT_EQ(fake->trackables().size(), 1u);
    EXPECT_EQ(fake->trackables()[0]->gameObject().name(), "Pattern(Clone)");
    // Entry 1 is v2_tr-07 and the report puts it at z = 2, which std::to_string writes with six
    // decimals.
    EXPECT_THAT(TemplateProbe::seen, ElementsAre("v2_tr-07@2.000000"));
}

TEST_F(ImageTrackingTest, RuntimeLibraryIsAMutableCopyWhenSupported) {
    const auto prebuilt = prebuiltLibrary();
    fake->SetReferenceLibrary(prebuilt);
    ASSERT_NE(fake->mutableReferenceLibrary(), nullptr);
    EXPECT_EQ(fake->referenceLibrary(), fake->mutableReferenceLibrary());
    EXPECT_TRUE(fake->referenceLibrary()->isMutable());
    ASSERT_EQ(fake->referenceLibrary()->count(), 2);
    // The copy keeps the guids, so an entry is identified the same way in the prebuilt library and
    // in its copy.
    for (int i = 0; i < 2; ++i) EXPECT_EQ((*fake->referenceLibrary())[i].guid, (*prebuilt)[i].guid);

    fake->mutableReferenceLibrary()->ScheduleAddImageJob(square(4), "v2_tr-19", 0.02335f);
    player.StepFrames(3);
    EXPECT_EQ(fake->referenceLibrary()->count(), 3);
    // The job added its image to the copy only; the library passed in must stay as it was, since
    // others may share it.
    EXPECT_EQ(prebuilt->count(), 2);

    fake->mutableLibraries = false;
    fake->SetReferenceLibrary(prebuilt);
    // Without mutable support no copy is made: both pointers refer to the same library object.
    EXPECT_EQ(fake->referenceLibrary(), prebuilt);
    EXPECT_EQ(fake->mutableReferenceLibrary(), nullptr);
}

TEST_F(ImageTrackingTest, AddedImageJoinsTheLibraryFramesLaterAndBecomesTrackable) {
    auto library = fake->mutableReferenceLibrary();
    ASSERT_NE(library, nullptr);
    // With three processing frames the job is still pending after frames 1 and 2, and the image
    // joins the library during the third.
    library->processingFrames = 3;
    auto pattern = std::make_shared<Texture2D>(8, 4);
    const AddReferenceImageJob job = library->ScheduleAddImageJob(pattern, "v2_tr-19", 0.02335f);
    for (int frame = 1; frame < 3; ++frame) {
        player.Step();
        EXPECT_TRUE(job.isPending()) << frame;
        EXPECT_EQ(library->count(), 2);
    }
    player.Step();
    ASSERT_EQ(job.status(), AddReferenceImageJobStatus::Success);
    ASSERT_EQ(library->count(), 3);
    const ReferenceImage& added = (*library)[2];
    EXPECT_EQ(added.name, "v2_tr-19");
    EXPECT_EQ(added.size.x, 0.02335f);
    // Only the width is given; the height follows from the texture's shape. The pattern is 8 by 4,
    // so the height is 4 / 8 = 0.5 of the width.
    EXPECT_EQ(added.size.y, 0.02335f * 0.5f);
    EXPECT_EQ(added.texture, pattern);
    EXPECT_EQ(job.image()->guid, added.guid);
    EXPECT_NE(added.guid, (*library)[0].guid);

    // Index 2 is the new entry, so this report carries the guid the library gave it at run time.
    reports = {report(9, 2, {})};
    player.Step();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_THAT(changes[0].added, ElementsAre("v2_tr-19"));
}

TEST_F(ImageTrackingTest, JobsFinishInOrderAndBadImagesFail) {
    LogCapture log;
    auto library = fake->mutableReferenceLibrary();
    library->processingFrames = 2;
    // The jobs share their waiting time: two frames finish all five, not two frames for each. A
    // null texture, a zero width and a NaN width must each fail without holding up the good image
    // behind them.
    const AddReferenceImageJob jobs[] = {
        library->ScheduleAddImageJob(square(4), "good-1", 0.02f),
        library->ScheduleAddImageJob(nullptr, "no texture", 0.02f),
        library->ScheduleAddImageJob(square(4), "no width", 0.0f),
        library->ScheduleAddImageJob(square(4), "nan width", NAN),
        library->ScheduleAddImageJob(square(4), "good-2", 0.03f),
    };
    player.StepFrames(2);
    const AddReferenceImageJobStatus expected[] = {
        AddReferenceImageJobStatus::Success, AddReferenceImageJobStatus::Failed,
        AddReferenceImageJobStatus::Failed,  AddReferenceImageJobStatus::Failed,
        AddReferenceImageJobStatus::Success,
    };
    for (size_t i = 0; i < std::size(jobs); ++i) EXPECT_EQ(jobs[i].status(), expected[i]) << i;
    // Two prebuilt entries plus the two good images; failed jobs leave no gap, so good-2 directly
    // follows good-1.
    ASSERT_EQ(library->count(), 4);
    EXPECT_EQ((*library)[2].name, "good-1");
    EXPECT_EQ((*library)[3].name, "good-2");
    EXPECT_EQ(log.count(LogLevel::Warning), 3u);
    // A default-made handle belongs to no job, which None keeps apart from pending and failed.
    EXPECT_EQ(AddReferenceImageJob().status(), AddReferenceImageJobStatus::None);
}

TEST(MutableReferenceImageLibraryTest, PendingJobsFailWithTheirPlayerOrTheLibrary) {
    auto library = std::make_shared<MutableReferenceImageLibrary>("Runtime");
    AddReferenceImageJob job;
    {
        Player first;
        job = library->ScheduleAddImageJob(square(4), "a", 0.02f);
        first.Step();
        // One frame is too few, while job b below finishes within two, so the first player ends
        // with this job still waiting.
        EXPECT_TRUE(job.isPending());
    }
    EXPECT_EQ(job.status(), AddReferenceImageJobStatus::Failed);
    EXPECT_EQ(job.error(), "The player ended before the image was added.");

    // The next player drives new jobs.
    Player second;
    job = library->ScheduleAddImageJob(square(4), "b", 0.02f);
    second.StepFrames(2);
    EXPECT_EQ(job.status(), AddReferenceImageJobStatus::Success);
    ASSERT_EQ(library->count(), 1);
    EXPECT_EQ((*library)[0].name, "b");

    // The handle stays readable after the library is gone: resetting the only owner fails the
    // waiting job instead of leaving it pending for good.
    const AddReferenceImageJob orphan = library->ScheduleAddImageJob(square(4), "c", 0.02f);
    library.reset();
    EXPECT_EQ(orphan.status(), AddReferenceImageJobStatus::Failed);
    second.StepFrames(2);  // the frame source went with the library
}

// Lower-case 8-4-4-4-12 hexadecimal, version 8, variant 10.
bool shapedLikeGuid(const std::string& g) {
    // 32 digits and 4 hyphens make 36. This check comes first so that the fixed positions 14 and
    // 19 below are within the string.
    if (g.size() != 36) return false;
    for (size_t i = 0; i < g.size(); ++i) {
        // Groups of 8, 4, 4, 4 and 12 digits put the hyphens at 8, 8+1+4 = 13, 18 and 23.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (g[i] >= '0' && g[i] <= '9') || (g[i] >= 'a' && g[i] <= 'f');
        if (hyphen ? g[i] != '-' : !hex) return false;
    }
    // Position 14 opens the third group and holds the version. Position 19 opens the fourth, whose
    // top two bits are the variant: binary 10xx gives the digits 8, 9, a and b.
    return g[14] == '8' && std::string_view("89ab").find(g[19]) != std::string_view::npos;
}

TEST(ReferenceImageLibraryTest, GuidsAreStableDistinctAndShapedLikeGuids) {
    const auto a = prebuiltLibrary();
    const auto b = prebuiltLibrary();
    for (int i = 0; i < a->count(); ++i) {
        EXPECT_TRUE(shapedLikeGuid((*a)[i].guid)) << (*a)[i].guid;
        EXPECT_EQ((*a)[i].guid, (*b)[i].guid);
        // Compares addresses: the lookup returns the library's own entry, not a copy.
        EXPECT_EQ(a->FindByGuid((*a)[i].guid), &(*a)[i]);
    }
    EXPECT_NE((*a)[0].guid, (*a)[1].guid);
    // The same name twice, or in another library, is another entry.
    EXPECT_NE(ReferenceImageLibrary::MakeGuid("L", 0, "x"),
              ReferenceImageLibrary::MakeGuid("L", 1, "x"));
    EXPECT_NE(ReferenceImageLibrary::MakeGuid("L", 0, "x"),
              ReferenceImageLibrary::MakeGuid("M", 0, "x"));

    ReferenceImage given;
    given.name = "given";
    given.guid = "0a1b2c3d-0000-4000-8000-000000000001";
    const ReferenceImageLibrary c("C", {given});
    // A guid that is already set is kept as it is. This one has 4 as its version digit, so a
    // generated guid, which has 8 there, could not match it.
    EXPECT_EQ(c[0].guid, given.guid);
    EXPECT_EQ(c.FindByGuid("nope"), nullptr);
}

}  // namespace
}  // namespace Halvorn::engine
