// Image tracking in the composed rack scene: the prebuilt patterns, the tracked-image template,
// the pairing sent through the scene's bridge, and a scene reload.
#include "engine/core/GameObject.hpp"
#include "engine/platform/ImageTracking.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "rack/data/LocalDB.hpp"
#include "rack/tracking/ARPatternPoolManager.hpp"
#include "rack/tracking/DynamicTrackerRefLibManager.hpp"
#include "rack/tracking/PrebuiltPatternLibrary.hpp"
#include "rack/tracking/TrackedImageManager.hpp"
#include "rack/tracking/TrackedImageSpawner.hpp"
#include "tests/rack/app/RackSceneFixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Halvorn::VazizuvIR::ARPatternPoolManager;
using Halvorn::VazizuvIR::DynamicTrackerRefLibManager;
using Halvorn::VazizuvIR::LocalDB;
using Halvorn::VazizuvIR::PrebuiltPatternLibrary;
using Halvorn::VazizuvIR::TrackedImageManager;
using Halvorn::VazizuvIR::TrackedImageSpawner;

class FakeImageTracking : public Halvorn::engine::ImageTracking {
  public:
    bool supportsMutableLibrary() const override { return true; }
};

struct RackSceneTrackingTest : halvorn_test::RackSceneTest {
    RackSceneTrackingTest() : install(fake) {
        player.AddFrameSource([this] { fake->ApplyFrame(reports); });
    }

    // A report of the current library's entry with this name.
    Halvorn::engine::TrackedImageReport report(uint64_t id, const std::string& name) const {
        Halvorn::engine::TrackedImageReport r;
        r.trackableId = id;
        for (const auto& image : fake->referenceLibrary()->images())
            if (image.name == name) r.referenceGuid = image.guid;
        return r;
    }

    std::shared_ptr<FakeImageTracking> fake = std::make_shared<FakeImageTracking>();
    Halvorn::engine::ScopedBackend<Halvorn::engine::ImageTracking> install;
    std::vector<Halvorn::engine::TrackedImageReport> reports;
};

TEST_F(RackSceneTrackingTest, RecognisesThePrebuiltPatternsAndActivatesTheSpawner) {
    loadAndStart();
    // The current library is the run-time copy of the prebuilt one, identities included.
    const auto prebuilt = PrebuiltPatternLibrary::Get();
    const auto library = fake->referenceLibrary();
    ASSERT_NE(fake->mutableReferenceLibrary(), nullptr);
    ASSERT_EQ(library->count(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ((*library)[i].guid, (*prebuilt)[i].guid);
    ASSERT_NE(ARPatternPoolManager::Instance(), nullptr);
    EXPECT_EQ(ARPatternPoolManager::Instance()->legacyPatternCount, 20);

    Halvorn::engine::LogCapture log;
    reports = {report(1, "v2_tr-07")};
    player.Step();
    ASSERT_EQ(fake->trackables().size(), 1u);
    Halvorn::engine::ARTrackedImage* image = fake->trackables()[0];
    auto* spawner = image->GetComponent<TrackedImageSpawner>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->trackerSeed, "tr-07");
    EXPECT_EQ(spawner->trackedImage.get(), image);
    EXPECT_TRUE(log.contains("InitDevice SUCCESS Tracked Pattern(Clone) version: 2 seed: tr-07"));

    // Run-time additions join the scene's library.
    DynamicTrackerRefLibManager::Instance()->generateDynamicRefLibPattern(21);
    player.StepFrames(fake->mutableReferenceLibrary()->processingFrames);
    EXPECT_EQ(fake->referenceLibrary()->count(), 22);

    // A reload starts with no binding and the prebuilt library again.
    load();
    ASSERT_NE(TrackedImageManager::Instance(), nullptr);
    EXPECT_TRUE(TrackedImageManager::Instance()->handledTrackables.empty());
    EXPECT_EQ(fake->referenceLibrary()->count(), 20);
    player.StepFrames(2);  // the pattern, still in view, is bound again by the new scene
    EXPECT_EQ(TrackedImageManager::Instance()->handledTrackables.size(), 1u);
    EXPECT_EQ(Halvorn::engine::ImageTracking::TrackedImagesChanged().Count(), 1u);
}

TEST_F(RackSceneTrackingTest, SendsThePairingOfTheDeviceListThroughTheBridge) {
    loadAndStart();
    ASSERT_TRUE(send("onSDNDataUpdate",
                     R"([{"_id":"a","mac":"AA:00"},{"_id":"b","mac":"bb:01"},{"_id":"c"}])"));
    host.calls.clear();
    ARPatternPoolManager::Instance()->prepareMacTrackerPair(LocalDB::Instance()->DetectedDevices());
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].name, "tracker_mac_pair");
    const std::string& payload = host.calls[0].payload;
    // Two devices with a MAC: SeedPool entries 0 and 1, in either assignment.
    const std::string a = "\"79-b306863d81fe7e5fd3805edbdbca023e\"";
    const std::string b = "\"58-191520f6ad4e83d187a2676a8900d657\"";
    EXPECT_TRUE(payload == "{" + b + ":\"AA:00\"," + a + ":\"bb:01\"}" ||
                payload == "{" + b + ":\"bb:01\"," + a + ":\"AA:00\"}")
        << payload;
}

}  // namespace
