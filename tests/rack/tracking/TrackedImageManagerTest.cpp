/*
 * Drives a TrackedImageManager through a fake image-tracking backend and checks which reference
 * images get bound to a spawner, when a binding is replaced, and when poses reach the rack model
 * hook. A test assigns `reports` and steps the player; a frame source applies the vector to the
 * backend, and the test then reads the manager's handledTrackables, the spawners and the captured
 * log. Tracked images are found by the numeric id in their report, bindings by the guid of the
 * reference image, so two ids can share one binding. The rack model hook is static and its
 * recorder is a file-level vector, so the fixture has to reset both.
 */
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/ImageTracking.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "rack/tracking/TrackedImageManager.hpp"
#include "rack/tracking/TrackedImageSpawner.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Halvorn::VazizuvIR {
namespace {

using Halvorn::engine::ARTrackedImage;
using Halvorn::engine::LogCapture;
using Halvorn::engine::LogLevel;
using Halvorn::engine::TrackingState;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Trackable = TrackedImageManager::Trackable;

// Only this answer is replaced; the handling of frames, templates and the library is inherited
// from the engine class.
class FakeImageTracking : public Halvorn::engine::ImageTracking {
  public:
    bool supportsMutableLibrary() const override { return true; }
};

// A spawner whose panel exists once the test says so.
class FakeSpawner : public TrackedImageSpawner {
  public:
    // Starts false, so a newly bound pattern sends nothing to the rack model until a test flips
    // it. Binding itself does not depend on it.
    bool done = false;
    bool HasDoneSetup() const override { return done; }
};

// Names of the entries of the test library.
const std::vector<std::string> kEntryNames = {"v2_tr-05", "tr-03", "pattern5", "v7_tr-11"};

// Every Trackable handed to the rack model, as its seed, in order.
std::vector<std::string> rackModelCalls;
// A trackable without a seed is recorded as a marker, so an unexpected call for a stale binding
// shows up as a wrong list entry.
void recordRackModelCall(Trackable& trackable) {
    rackModelCalls.push_back(trackable.Seed().value_or("<no seed>"));
}

// A tracked-image manager listening to a fake backend that reports `reports` every frame.
class TrackedImageManagerTest : public ::testing::Test {
  protected:
    // The library and template are set before the first step, and that step runs with `reports`
    // still empty. The manager is therefore already listening when a test's first report arrives,
    // and sees that image as an added one.
    TrackedImageManagerTest() : install(fake) {
        std::vector<Halvorn::engine::ReferenceImage> images;
        for (const std::string& name : kEntryNames) {
            Halvorn::engine::ReferenceImage image;
            image.name = name;
            image.size = {0.02335f, 0.02335f};
            images.push_back(image);
        }
        fake->SetReferenceLibrary(
            std::make_shared<Halvorn::engine::ReferenceImageLibrary>("Test", std::move(images)));
        // The callback puts a spawner on the root of every tracked-image object. The template name
        // is also what the log messages show, as "Pattern(Clone)".
        fake->SetTrackedImageTemplate({"Pattern", [](Halvorn::engine::GameObject& root) {
                                           root.AddComponent<FakeSpawner>();
                                       }});
        // The lambda reads the member at each frame rather than a copy, so assigning `reports`
        // changes the next frame, and leaving it alone repeats the same images as updates.
        player.AddFrameSource([this] { fake->ApplyFrame(reports); });
        manager = Halvorn::engine::GameObject::Create("Tracked Images")
                      ->AddComponent<TrackedImageManager>();
        manager->trackedImageManager = fake.get();
        // The vector outlives a single test, so calls recorded by an earlier one must be dropped
        // here.
        rackModelCalls.clear();
        TrackedImageManager::rackModelUpdatePose = &recordRackModelCall;
        player.Step();  // the manager starts listening
    }
    // The hook is static and would otherwise still point at the recorder after this fixture is
    // gone.
    ~TrackedImageManagerTest() override { TrackedImageManager::rackModelUpdatePose = nullptr; }

    // Guids are read back from the backend's library, since the constructor fills in only name and
    // size. An unknown name marks the test as failed but carries on with an empty guid; gtest's
    // fatal assertions cannot be used in a function that returns a value.
    std::string guidOf(const std::string& entryName) const {
        for (const auto& image : fake->referenceLibrary()->images())
            if (image.name == entryName) return image.guid;
        ADD_FAILURE() << "no entry " << entryName;
        return {};
    }
    // Two reports with different ids and the same entry name stand for two physical copies of one
    // pattern. The pose is the same for every report, as the tests look only at whether a
    // trackable is passed on.
    Halvorn::engine::TrackedImageReport report(
        uint64_t id, const std::string& entryName,
        TrackingState state = TrackingState::Tracking) const {
        Halvorn::engine::TrackedImageReport r;
        r.trackableId = id;
        r.referenceGuid = guidOf(entryName);
        r.pose = {{0.0f, 1.0f, 0.5f}, Halvorn::engine::Quaternion::identity()};
        r.trackingState = state;
        return r;
    }
    // Returns null for an id the backend no longer tracks, which is how tests detect a removal. Do
    // not keep the pointer across a step that drops the id from `reports`.
    ARTrackedImage* trackedImage(uint64_t id) const {
        for (ARTrackedImage* image : fake->trackables())
            if (image->trackableId() == id) return image;
        return nullptr;
    }
    // Null either when the id is not tracked or when the template added no spawner.
    FakeSpawner* spawnerOf(uint64_t id) const {
        ARTrackedImage* image = trackedImage(id);
        return image ? image->GetComponent<FakeSpawner>() : nullptr;
    }
    // The bound reference images, as entry names.
    std::vector<std::string> bound() const {
        std::vector<std::string> out;
        // Walking the library instead of the map gives the names in the order of kEntryNames; the
        // map is ordered by guid, which says nothing about that order.
        for (const auto& image : fake->referenceLibrary()->images())
            if (manager->handledTrackables.contains(image.guid)) out.push_back(image.name);
        return out;
    }

    Halvorn::engine::Player player;
    std::shared_ptr<FakeImageTracking> fake = std::make_shared<FakeImageTracking>();
    // Must stay declared after `fake`: members are initialised in declaration order, and the
    // constructor passes `fake` to this one.
    Halvorn::engine::ScopedBackend<Halvorn::engine::ImageTracking> install;
    std::vector<Halvorn::engine::TrackedImageReport> reports;
    // Not owned by the fixture; it dangles once its game object has been destroyed.
    TrackedImageManager* manager = nullptr;
};

TEST_F(TrackedImageManagerTest, SeedAndVersionComeFromTheReferenceImageName) {
    struct Case {
        std::string entry;
        bool binds;
        int version;
        std::string seed;
    };
    const Case cases[] = {
        {"v2_tr-05", true, 2, "tr-05"},
        {"tr-03", true, 1, "tr-03"},
        {"v7_tr-11", true, 2, "tr-11"},  // versions are clamped
        {"pattern5", false, 0, ""},
    };
    // A fresh id for each case makes every pattern arrive as a new tracked image, while the
    // previous one drops out of the reports.
    uint64_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Created inside the loop so that the exact message lists below hold only the current
        // case's output.
        LogCapture log;
        reports = {report(++id, c.entry)};
        player.Step();
        FakeSpawner* spawner = spawnerOf(id);
        ASSERT_NE(spawner, nullptr);
        Trackable* trackable = manager->GetTrackableFromTrackedImage(trackedImage(id));
        if (!c.binds) {
            EXPECT_EQ(trackable, nullptr);
            EXPECT_FALSE(spawner->trackerSeed.has_value());
            EXPECT_FALSE(spawner->trackedImage);
            EXPECT_THAT(log.texts(LogLevel::Warning),
                        ElementsAre("InitDevice FAIL Pattern(Clone) - malformed tracker"));
            continue;
        }
        ASSERT_NE(trackable, nullptr);
        EXPECT_EQ(trackable->version, c.version);
        EXPECT_EQ(trackable->Seed(), c.seed);
        EXPECT_EQ(trackable->deviceUIGenerateController.get(), spawner);
        EXPECT_EQ(trackable->TrackedImage(), trackedImage(id));
        EXPECT_EQ(trackable->Transform(), &trackedImage(id)->transform());
        EXPECT_EQ(trackable->ToString(),
                  "Trackable version:" + std::to_string(c.version) + " guid:" + guidOf(c.entry));
        EXPECT_EQ(spawner->trackerSeed, c.seed);
        // Compares the whole list, so order and absence of extra messages count too. For
        // "v7_tr-11" the first line ends in "version: 2 seed: tr-11", with the clamped version.
        EXPECT_EQ(
            log.texts(LogLevel::Log),
            (std::vector<std::string>{"InitDevice SUCCESS Pattern(Clone) version: " +
                                          std::to_string(c.version) + " seed: " + c.seed,
                                      c.seed + " Activated! -- waiting for come into view."}));
        EXPECT_TRUE(log.texts(LogLevel::Warning).empty());
    }
    // Only the last case is still being reported here, yet all three well-formed entries are
    // present: a binding stays in the map after its image is gone.
    EXPECT_THAT(bound(), ElementsAre("v2_tr-05", "tr-03", "v7_tr-11"));
}

TEST_F(TrackedImageManagerTest, MalformedNameIsTriedAgainAtEveryReportAndNeverBound) {
    LogCapture log;
    reports = {report(1, "pattern5")};
    player.StepFrames(3);
    // One warning for the frame that adds the image and one for each of the two updates; a failed
    // name is not remembered.
    EXPECT_EQ(log.count(LogLevel::Warning), 3u);
    EXPECT_THAT(bound(), IsEmpty());
}

TEST_F(TrackedImageManagerTest, OnlyTheFullTrackingStateBinds) {
    // Seen badly at first: no binding, in the added list or in the updated list.
    reports = {report(1, "v2_tr-05", TrackingState::Limited),
               report(2, "tr-03", TrackingState::None)};
    // The first frame delivers both images as added, the second as updated, so both paths are
    // covered.
    player.StepFrames(2);
    EXPECT_THAT(bound(), IsEmpty());
    EXPECT_FALSE(spawnerOf(1)->trackerSeed.has_value());

    // The later report in the full state, in the updated list, binds.
    reports = {report(1, "v2_tr-05"), report(2, "tr-03", TrackingState::Limited)};
    player.Step();
    // Image 2 went from None to Limited, which is still not enough to bind.
    EXPECT_THAT(bound(), ElementsAre("v2_tr-05"));
    EXPECT_EQ(spawnerOf(1)->trackerSeed, "tr-05");
}

TEST_F(TrackedImageManagerTest, APatternIsBoundOnceWhateverTheNumberOfReports) {
    LogCapture log;
    // Two physical copies of one pattern appear in the same change event.
    reports = {report(1, "v2_tr-05"), report(2, "v2_tr-05")};
    player.Step();
    // Fatal, because the next lines dereference begin().
    ASSERT_EQ(manager->handledTrackables.size(), 1u);
    EXPECT_EQ(log.count("InitDevice SUCCESS Pattern(Clone) version: 2 seed: tr-05"), 1u);
    const Trackable& trackable = manager->handledTrackables.begin()->second;
    // The first report in the event wins; the second copy's spawner is left without a seed.
    EXPECT_EQ(trackable.deviceUIGenerateController.get(), spawnerOf(1));
    EXPECT_FALSE(spawnerOf(2)->trackerSeed.has_value());
    // Both copies map to the one binding.
    EXPECT_EQ(manager->GetTrackableFromTrackedImage(trackedImage(2)), &trackable);

    player.StepFrames(3);  // updates of a bound pattern do nothing more
    EXPECT_EQ(log.count("InitDevice SUCCESS Pattern(Clone) version: 2 seed: tr-05"), 1u);
}

TEST_F(TrackedImageManagerTest, BindingOutlivesLostTrackingAndAReturningPatternBindsAgain) {
    LogCapture log;
    reports = {report(1, "v2_tr-05")};
    player.Step();
    FakeSpawner* spawner = spawnerOf(1);
    spawner->done = true;
    player.Step();
    EXPECT_THAT(rackModelCalls, ElementsAre("tr-05"));

    reports = {report(1, "v2_tr-05", TrackingState::Limited)};
    player.Step();
    EXPECT_THAT(bound(), ElementsAre("v2_tr-05"));
    EXPECT_EQ(manager->handledTrackables.begin()->second.deviceUIGenerateController.get(), spawner);

    // Removed: image tracking destroys the tracked-image object and its spawner with it.
    reports.clear();
    player.Step();
    ASSERT_EQ(trackedImage(1), nullptr);
    // The map entry survives, but its references to the destroyed objects now read as null.
    // Transform and seed are therefore absent and the guid in the text is empty, while the
    // version, a plain value, remains.
    const Trackable& stale = manager->handledTrackables.begin()->second;
    EXPECT_EQ(stale.deviceUIGenerateController.get(), nullptr);
    EXPECT_EQ(stale.Transform(), nullptr);
    EXPECT_FALSE(stale.Seed().has_value());
    EXPECT_EQ(stale.ToString(), "Trackable version:2 guid:");

    // The pattern comes back as a new tracked image, first limited: bound again once tracked.
    rackModelCalls.clear();
    reports = {report(3, "v2_tr-05", TrackingState::Limited)};
    player.Step();
    EXPECT_FALSE(spawnerOf(3)->trackerSeed.has_value());
    reports = {report(3, "v2_tr-05")};
    player.Step();
    ASSERT_EQ(manager->handledTrackables.size(), 1u);
    const Trackable& again = manager->handledTrackables.begin()->second;
    EXPECT_EQ(again.deviceUIGenerateController.get(), spawnerOf(3));
    EXPECT_EQ(spawnerOf(3)->trackedImage.get(), trackedImage(3));
    EXPECT_EQ(spawnerOf(3)->trackerSeed, "tr-05");
    // One success from the first binding and one from the return; the limited report in between
    // adds none.
    EXPECT_EQ(log.count("InitDevice SUCCESS Pattern(Clone) version: 2 seed: tr-05"), 2u);
    spawnerOf(3)->done = true;
    player.Step();
    EXPECT_THAT(rackModelCalls, ElementsAre("tr-05"));
}

TEST_F(TrackedImageManagerTest, SecondCopyTakesTheBindingWhenTheBoundCopyIsRemoved) {
    reports = {report(1, "tr-03"), report(2, "tr-03")};
    player.Step();
    ASSERT_EQ(manager->handledTrackables.begin()->second.deviceUIGenerateController.get(),
              spawnerOf(1));
    // Copy 1 drops out in the same change event that updates copy 2.
    reports = {report(2, "tr-03")};
    player.Step();
    // The binding has to move within this single step, with no extra frame between the loss of
    // copy 1 and the takeover.
    EXPECT_EQ(manager->handledTrackables.begin()->second.deviceUIGenerateController.get(),
              spawnerOf(2));
    EXPECT_EQ(spawnerOf(2)->trackerSeed, "tr-03");
}

TEST_F(TrackedImageManagerTest, PosesReachTheRackModelOnlyOnceThePanelExists) {
    reports = {report(1, "v2_tr-05"), report(2, "tr-03")};
    player.StepFrames(3);
    EXPECT_THAT(rackModelCalls, IsEmpty());

    spawnerOf(2)->done = true;
    player.StepFrames(2);
    // Two frames with one ready panel give two calls; the other pattern is bound but still held
    // back.
    EXPECT_THAT(rackModelCalls, ElementsAre("tr-03", "tr-03"));

    // Every frame, every bound pattern with a panel, in key order.
    rackModelCalls.clear();
    spawnerOf(1)->done = true;
    player.Step();
    std::vector<std::string> expected;
    // The expected order is taken from the map itself, because it depends on the guids and not on
    // the order of the reports.
    for (const auto& [key, trackable] : manager->handledTrackables)
        expected.push_back(*trackable.Seed());
    EXPECT_EQ(rackModelCalls, expected);
    // Makes sure the comparison above did not pass on two lists that were both too short.
    ASSERT_EQ(rackModelCalls.size(), 2u);

    // Without a rack model nothing is fed.
    rackModelCalls.clear();
    TrackedImageManager::rackModelUpdatePose = nullptr;
    player.StepFrames(2);
    EXPECT_THAT(rackModelCalls, IsEmpty());

    // The look-up and the single update used outside the rack flow.
    TrackedImageManager::rackModelUpdatePose = &recordRackModelCall;
    // No frame is stepped here, so the one recorded call comes from this direct update. The null
    // call after it must add nothing.
    manager->UpdateTrackable(manager->GetTrackableFromTrackedImage(trackedImage(2)));
    manager->UpdateTrackable(nullptr);
    EXPECT_THAT(rackModelCalls, ElementsAre("tr-03"));
}

TEST_F(TrackedImageManagerTest, CanUpdateTrackableAnswersAtMostOncePerInterval) {
    reports = {report(1, "v2_tr-05"), report(2, "tr-03")};
    player.Step();
    ARTrackedImage* image = trackedImage(1);
    ARTrackedImage* other = trackedImage(2);
    ASSERT_NE(image, nullptr);

    // The real time since start-up is 1/60 s after the fixture's and this frame.
    const double start = Halvorn::engine::Time::realtimeSinceStartup();
    struct Probe {
        double realTime;
        bool expected;
    };
    // An accepted call restarts the wait, a refused one does not. 1.8 is accepted although it is
    // only 0.8 s after the refusal at 1.0, a gap that would be too short if refusals counted. 2.0
    // is 0.2 s after the accepted 1.8 and fails; 3.4 is 1.6 s after it and passes.
    const Probe probes[] = {{0.2, false}, {1.0, false}, {1.8, true}, {2.0, false}, {3.4, true}};
    for (const Probe& probe : probes) {
        // The step length is the target time minus the current one, so each probe lands on its
        // absolute time: from 0.2 to 1.0 the step is 0.8 s.
        player.Step(
            static_cast<float>(probe.realTime - Halvorn::engine::Time::realtimeSinceStartup()));
        EXPECT_EQ(manager->CanUpdateTrackable(image), probe.expected) << probe.realTime;
    }
    // Confirms that the first probe time lay ahead of the clock, so the first step was a positive
    // one.
    EXPECT_LT(start, 0.2);
    // Another reference image has its own clock.
    EXPECT_TRUE(manager->CanUpdateTrackable(other));
    EXPECT_FALSE(manager->CanUpdateTrackable(other));
}

TEST_F(TrackedImageManagerTest, TrackedImageWithoutSpawnerIsReportedOnceAndNotBound) {
    // Replaced before anything is reported, so every tracked image in this test is made from the
    // bare template.
    fake->SetTrackedImageTemplate({"Bare", [](Halvorn::engine::GameObject&) {}});
    LogCapture log;
    reports = {report(1, "v2_tr-05")};
    player.StepFrames(3);
    EXPECT_THAT(bound(), IsEmpty());
    // Three frames but a single error, unlike the malformed-name warning, which repeats at every
    // report.
    EXPECT_THAT(log.texts(LogLevel::Error),
                ElementsAre("InitDevice FAIL Bare(Clone) - no spawner on the tracked image"));
}

TEST_F(TrackedImageManagerTest, StopsListeningWhenDestroyed) {
    // The count is compared relative to this value, so other listeners would not disturb the
    // check.
    const size_t listeners = Halvorn::engine::ImageTracking::TrackedImagesChanged().Count();
    // Immediate destruction lets the listener count be checked without stepping a frame first.
    Halvorn::engine::Object::DestroyImmediate(&manager->gameObject());
    EXPECT_EQ(Halvorn::engine::ImageTracking::TrackedImagesChanged().Count(), listeners - 1);
    reports = {report(1, "v2_tr-05")};
    player.Step();  // nothing left to reach the destroyed manager
    // The backend still creates the image and its spawner, so an empty seed shows that nobody
    // acted on the event.
    EXPECT_FALSE(spawnerOf(1)->trackerSeed.has_value());
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
