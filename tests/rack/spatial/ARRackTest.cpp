// The rack model: devices and their root, the rack frame built from a stored layout, panels
// following their patterns, and the rack frame following the patterns through image tracking.
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/ImageTracking.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/overlay/DeviceUIManager.hpp"
#include "rack/spatial/ARRack.hpp"
#include "rack/tracking/TrackedImageManager.hpp"
#include "rack/tracking/TrackedImageSpawner.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Halvorn::VazizuvIR {
namespace {

using Halvorn::engine::Quaternion;
using Halvorn::engine::Vector3;
using Device = ARRack::Device;

// The spawner on a tracked pattern: its panel exists once the test gives it one.
class FakeSpawner : public TrackedImageSpawner {
  public:
    Halvorn::engine::Ref<DeviceUIManager> panel;
    bool HasDoneSetup() const override { return static_cast<bool>(panel); }
};

void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString();
}

// The same rotation (q or -q).
void expectSameRotation(Quaternion actual, Quaternion expected) {
    EXPECT_NEAR(std::fabs(Quaternion::Dot(actual.normalized(), expected)), 1.0f, 1e-5f)
        << actual.ToString() << " vs " << expected.ToString();
}

ARRack::Item item(const std::string& seed, Vector3 position) {
    return std::make_shared<SpatialRecordItem_WithSeed>(std::string("mac-" + seed), seed, position);
}

struct ARRackTest : ::testing::Test {
    ARRackTest() {
        rack = Halvorn::engine::GameObject::Create("AR Rack")->AddComponent<ARRack>();
        player.Step();
    }

    DeviceUIManager* panelAt(Vector3 position, Quaternion rotation = Quaternion::identity()) {
        auto* panel = Halvorn::engine::GameObject::Create("Panel")->AddComponent<DeviceUIManager>();
        panel->deviceName = "Switch";
        panel->transform().SetPositionAndRotation(position, rotation);
        return panel;
    }
    FakeSpawner* spawner(const std::string& seed) {
        auto* s =
            Halvorn::engine::GameObject::Create("Pattern " + seed)->AddComponent<FakeSpawner>();
        s->trackerSeed = seed;
        return s;
    }

    Halvorn::engine::Player player;
    ARRack* rack = nullptr;
};

TEST_F(ARRackTest, FirstDeviceIsTheRootAndASeedKeepsItsFirstPanel) {
    DeviceUIManager* first = panelAt({});
    DeviceUIManager* second = panelAt({});
    rack->AssignDevice(first, spawner("tr-03"), nullptr);
    rack->AssignDevice(second, spawner("tr-01"), nullptr);
    ASSERT_EQ(rack->assignedDevices.size(), 2u);
    Device* root = rack->FindDevice("tr-03");
    Device* other = rack->FindDevice("tr-01");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(rack->rootDevice, root);
    EXPECT_EQ(root->rootDevice, root);
    EXPECT_EQ(other->rootDevice, root);
    EXPECT_EQ(other->trackableVersion, 1);

    // Again for tr-03: the first panel stays, the new anchor replaces the old one.
    FakeSpawner* newer = spawner("tr-03");
    rack->AssignDevice(panelAt({}), newer, nullptr);
    EXPECT_EQ(rack->assignedDevices.size(), 2u);
    EXPECT_EQ(root->deviceUI.get(), first);
    EXPECT_EQ(root->arAnchor.get(), newer);
    // Without an anchor the key is the item's seed.
    rack->AssignDevice(panelAt({}), nullptr, item("tr-05", {}));
    EXPECT_NE(rack->FindDevice("tr-05"), nullptr);
    EXPECT_EQ(root->ToString(),
              "Device tr-03 ui: Panel Switch anchor: Pattern tr-03 spatialRecord:  trackable: ");

    // An item of a seed that no device holds creates nothing; neither anchor nor item is an
    // error.
    rack->AssignSpatialRecord(item("tr-09", {}));
    Halvorn::engine::LogCapture log;
    EXPECT_EQ(rack->FindOrCreateDevice(panelAt({}), nullptr, nullptr), nullptr);
    EXPECT_TRUE(log.contains(Halvorn::engine::LogLevel::Error,
                             "Both arAnchor and spatialRecordItem null. Either one needs to be "
                             "present"));
    player.Step();
    EXPECT_EQ(rack->assignedDevices.size(), 3u);
    EXPECT_EQ(rack->FindDevice("tr-09"), nullptr);
}

TEST_F(ARRackTest, StoredLayoutBuildsTheRackFrameFromTheRootOnceTheRootHasItsItem) {
    const Quaternion rootRotation = Quaternion::Euler(0.0f, 30.0f, 0.0f);
    DeviceUIManager* rootPanel = panelAt({1.0f, 2.0f, 3.0f}, rootRotation);
    DeviceUIManager* lowerPanel = panelAt({1.1f, 1.7f, 3.0f});
    rack->AssignDevice(rootPanel, spawner("tr-03"), nullptr);
    rack->AssignDevice(lowerPanel, spawner("tr-01"), nullptr);
    Device* root = rack->FindDevice("tr-03");
    Device* lower = rack->FindDevice("tr-01");

    // The lower device's item comes first: it waits for the root's.
    rack->AssignSpatialRecord(item("tr-01", {0.0f, -0.28f, 0.0f}));
    player.StepFrames(3);
    EXPECT_FALSE(lower->Initiated);
    EXPECT_EQ(lowerPanel->transform().parent(), nullptr);
    EXPECT_NE(lower->spatialRecordItem, nullptr);

    // The root's item (recorded 0.1 m below the top): the rack frame goes to the root panel.
    rack->AssignSpatialRecord(item("tr-03", {0.0f, -0.1f, 0.0f}));
    const Halvorn::engine::Transform& frame = rack->transform();
    expectNear(frame.position(), {1.0f, 2.0f, 3.0f});
    expectSameRotation(frame.rotation(), rootRotation);
    EXPECT_TRUE(root->Initiated);
    EXPECT_EQ(rootPanel->transform().parent(), &frame);
    expectNear(rootPanel->transform().localPosition(), {});
    player.Step();

    // The lower panel sits at its offset from the root, turned -90 degrees about X.
    EXPECT_TRUE(lower->Initiated);
    EXPECT_EQ(lowerPanel->transform().parent(), &frame);
    expectNear(lower->Offset(), {0.0f, -0.18f, 0.0f});
    expectNear(lowerPanel->transform().localPosition(), {0.0f, -0.18f, 0.0f});
    expectSameRotation(lowerPanel->transform().localRotation(),
                       Quaternion::AngleAxis(-90.0f, Vector3::right()));
    expectNear(lowerPanel->transform().position(), frame.TransformPoint({0.0f, -0.18f, 0.0f}));

    // An item is attached once.
    rack->AssignSpatialRecord(item("tr-01", {0.0f, -0.5f, 0.0f}));
    player.Step();
    expectNear(lower->SpatialRecordOffset(), {0.0f, -0.28f, 0.0f});
}

// A tracked-image pipeline: a fake backend reports patterns, the tracked-image manager binds them
// and feeds the rack model every frame once the pattern's spawner has its panel.
class FakeImageTracking : public Halvorn::engine::ImageTracking {
  public:
    bool supportsMutableLibrary() const override { return false; }
};

struct ARRackTrackingTest : ARRackTest {
    ARRackTrackingTest() : install(fake) {
        std::vector<Halvorn::engine::ReferenceImage> entries;
        for (const char* name : {"tr-01", "v2_tr-02", "tr-03"}) {
            Halvorn::engine::ReferenceImage image;
            image.name = name;
            image.size = {0.02335f, 0.02335f};
            entries.push_back(image);
        }
        fake->SetReferenceLibrary(
            std::make_shared<Halvorn::engine::ReferenceImageLibrary>("Test", std::move(entries)));
        fake->SetTrackedImageTemplate({"Pattern", [](Halvorn::engine::GameObject& root) {
                                           root.AddComponent<FakeSpawner>();
                                       }});
        player.AddFrameSource([this] { fake->ApplyFrame(reports); });
        images = Halvorn::engine::GameObject::Create("Images")->AddComponent<TrackedImageManager>();
        images->trackedImageManager = fake.get();
        player.Step();
    }

    // Reports the pattern of entry `name` at a pose (replacing an earlier report of it).
    void show(uint64_t id, const std::string& name, Vector3 position,
              Quaternion rotation = Quaternion::identity()) {
        Halvorn::engine::TrackedImageReport r;
        r.trackableId = id;
        for (const auto& image : fake->referenceLibrary()->images())
            if (image.name == name) r.referenceGuid = image.guid;
        r.pose = {position, rotation};
        for (auto& existing : reports)
            if (existing.trackableId == id) {
                existing = r;
                return;
            }
        reports.push_back(r);
    }
    FakeSpawner* spawnerOf(uint64_t id) const {
        for (Halvorn::engine::ARTrackedImage* image : fake->trackables())
            if (image->trackableId() == id) return image->GetComponent<FakeSpawner>();
        return nullptr;
    }
    // What the spawner does when the user aims at its pattern: a panel registered with the rack.
    DeviceUIManager* spawnPanel(uint64_t id, Vector3 position,
                                Quaternion rotation = Quaternion::identity()) {
        FakeSpawner* s = spawnerOf(id);
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        DeviceUIManager* panel = panelAt(position, rotation);
        s->panel = panel;
        rack->AssignDevice(panel, s, nullptr);
        return panel;
    }

    std::shared_ptr<FakeImageTracking> fake = std::make_shared<FakeImageTracking>();
    Halvorn::engine::ScopedBackend<Halvorn::engine::ImageTracking> install;
    std::vector<Halvorn::engine::TrackedImageReport> reports;
    TrackedImageManager* images = nullptr;
};

TEST_F(ARRackTrackingTest, WakingRackBecomesTheModelFedByTrackedImagesAndStopsWhenDestroyed) {
    EXPECT_NE(TrackedImageManager::rackModelUpdatePose, nullptr);
    Halvorn::engine::Object::DestroyImmediate(&rack->gameObject());
    EXPECT_EQ(TrackedImageManager::rackModelUpdatePose, nullptr);
}

TEST_F(ARRackTrackingTest, UnplacedPanelFollowsItsPatternAtBoundedSpeeds) {
    show(1, "tr-01", {0.0f, 1.0f, 0.0f});
    player.Step();
    DeviceUIManager* panel =
        spawnPanel(1, {1.0f, 1.0f, 0.0f}, Quaternion::AngleAxis(10.0f, Vector3::up()));
    ASSERT_NE(panel, nullptr);

    // 2.5 m/s: a metre in 0.4 s; 0.5 degrees per second.
    player.StepFrames(3, 0.1f);
    expectNear(panel->transform().position(), {0.25f, 1.0f, 0.0f});
    player.Step(0.1f);
    expectNear(panel->transform().position(), {0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(Quaternion::Angle(panel->transform().rotation(), Quaternion::identity()), 9.8f,
                1e-3f);
    player.StepFrames(6, 0.1f);
    EXPECT_NEAR(Quaternion::Angle(panel->transform().rotation(), Quaternion::identity()), 9.5f,
                1e-3f);

    Device* device = rack->FindDevice("tr-01");
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->trackable.has_value());
    EXPECT_EQ(device->arAnchor.get(), spawnerOf(1));
    EXPECT_EQ(device->averagedPosition.stack.size(), 10u);
    EXPECT_FALSE(device->Initiated);
    EXPECT_FALSE(device->ReadyForSmoothing());
}

TEST_F(ARRackTrackingTest, VersionTwoPatternsShiftTheRackOriginByFiveMillimetres) {
    struct Case {
        uint64_t id;
        std::string entry;
        std::string seed;
        int version;
        float shift;
    };
    const Quaternion patternRotation = Quaternion::Euler(0.0f, 0.0f, 20.0f);
    for (const Case& c :
         {Case{1, "tr-01", "tr-01", 1, 0.0f}, Case{2, "v2_tr-02", "tr-02", 2, 0.005f}}) {
        SCOPED_TRACE(c.entry);
        show(c.id, c.entry, {0.0f, 1.0f, 0.0f}, patternRotation);
        player.Step();
        spawnPanel(c.id, {0.0f, 1.0f, 0.0f}, patternRotation);
        player.Step();
        Device* device = rack->FindDevice(c.seed);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->trackableVersion, c.version);
        const Halvorn::engine::Transform& anchor = spawnerOf(c.id)->transform();
        expectNear(device->TrackableOffset(), anchor.forward() * -c.shift);
        // ArPose: the pattern's position less the offset taken through the panel's rotation.
        const Halvorn::engine::Transform& panel = *device->Transform();
        expectNear(device->ArPose().position,
                   anchor.position() - panel.TransformDirection(anchor.forward() * -c.shift));
        EXPECT_NEAR(Vector3::Distance(device->ArPose().position, anchor.position()), c.shift,
                    1e-6f);
    }
}

TEST_F(ARRackTrackingTest, PlacedRackFollowsThePatternAndUsesTheAveragedPositionInExperience) {
    // An app manager whose state the test sets (no bridge, no device list: it stays put).
    auto* app = Halvorn::engine::GameObject::Create("App")->AddComponent<AppManager>();
    player.StepFrames(2);
    ASSERT_EQ(AppManager::Instance(), app);

    // Patterns on the devices' faces: their forward axis runs up the rack.
    const Quaternion patternRotation = Quaternion::Euler(-90.0f, 40.0f, 0.0f);
    show(3, "tr-03", {0.0f, 1.0f, 0.0f}, patternRotation);
    show(1, "tr-01", {0.0f, 0.7f, 0.0f}, patternRotation);
    player.Step();
    DeviceUIManager* top = spawnPanel(3, {0.0f, 1.0f, 0.0f}, patternRotation);
    DeviceUIManager* lower = spawnPanel(1, {0.0f, 0.7f, 0.0f}, patternRotation);
    rack->AssignSpatialRecord(item("tr-03", {}));
    rack->AssignSpatialRecord(item("tr-01", {0.0f, -0.3f, 0.0f}));
    player.Step();
    Device* root = rack->FindDevice("tr-03");
    ASSERT_TRUE(root->Initiated);
    ASSERT_TRUE(rack->FindDevice("tr-01")->Initiated);

    // Only the root's pattern is in view and moves 1 cm per frame along x. Outside Experience
    // the rack frame is where the pattern is now; the rack's rotation is the pattern's turned
    // +90 degrees about X, so each panel faces like its pattern.
    reports.erase(reports.begin() + 1);
    float x = 0.0f;
    auto moveAndStep = [&] {
        x += 0.01f;
        show(3, "tr-03", {x, 1.0f, 0.0f}, patternRotation);
        player.Step(0.1f);
    };
    for (int i = 0; i < 20; ++i) moveAndStep();
    const Halvorn::engine::Transform& frame = rack->transform();
    expectNear(frame.position(), {x, 1.0f, 0.0f});
    expectSameRotation(frame.rotation(), patternRotation * Device::OffsetRotationRack);
    expectSameRotation(top->transform().rotation(), patternRotation);
    expectNear(lower->transform().position(), {x, 0.7f, 0.0f}, 1e-4f);
    EXPECT_TRUE(root->ReadyForSmoothing());

    // In Experience, past 1.5 s of driving, the mean of the last ten positions (4.5 cm behind).
    AppManager::SetCurrentAppState(AppManager::AppState::Experience);
    moveAndStep();
    expectNear(frame.position(), {x - 0.045f, 1.0f, 0.0f}, 1e-4f);
    expectNear(lower->transform().position(), {x - 0.045f, 0.7f, 0.0f}, 1e-4f);
}

TEST_F(ARRackTrackingTest, PatternBoundAgainAfterRemovalDrivesTheRackWithItsNewTrackedImage) {
    const Quaternion patternRotation = Quaternion::Euler(-90.0f, 0.0f, 0.0f);
    show(3, "tr-03", {0.0f, 1.0f, 0.0f}, patternRotation);
    player.Step();
    DeviceUIManager* top = spawnPanel(3, {0.0f, 1.0f, 0.0f}, patternRotation);
    rack->AssignSpatialRecord(item("tr-03", {}));
    player.StepFrames(2);
    Device* root = rack->FindDevice("tr-03");
    ASSERT_TRUE(root->Initiated);

    // Image tracking drops the pattern, then reports it again as a new tracked image elsewhere;
    // its new spawner takes back the panel (as the panel spawner does for a seed it knows).
    reports.clear();
    player.Step();
    EXPECT_EQ(root->arAnchor.get(), nullptr);
    show(7, "tr-03", {0.5f, 1.2f, 0.0f}, patternRotation);
    player.Step();
    FakeSpawner* again = spawnerOf(7);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->trackerSeed, "tr-03");
    again->panel = top;
    rack->AssignDevice(top, again, nullptr);
    player.Step();

    EXPECT_EQ(rack->assignedDevices.size(), 1u);
    EXPECT_EQ(root->arAnchor.get(), again);
    ASSERT_TRUE(root->trackable.has_value());
    EXPECT_EQ(root->trackable->deviceUIGenerateController.get(), again);
    expectNear(rack->transform().position(), {0.5f, 1.2f, 0.0f});
    expectNear(top->transform().position(), {0.5f, 1.2f, 0.0f});
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
