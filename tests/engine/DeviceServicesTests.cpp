#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/ARCameraPoseDriver.hpp"
#include "engine/platform/AudioOutput.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/platform/OneShotSound.hpp"
#include "engine/platform/RecordingAudioOutput.hpp"
#include "engine/platform/RecordingHaptics.hpp"
#include "engine/platform/SceneAnchors.hpp"
#include "engine/platform/SceneFeaturePoints.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "engine/platform/WorldTracking.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Halvorn::engine {
namespace {

using ::testing::ElementsAre;

// A tracked walk: each frame the camera moves 1 m along z, the session tracks from frame 3 on.
class WalkingWorldTracking : public WorldTracking {
  public:
    ARSessionState sessionState() const override { return state; }
    NotTrackingReason notTrackingReason() const override { return reason; }
    Pose cameraPose() const override { return pose; }

    void advance() {
        ++frame;
        pose = {{0, 1.5f, static_cast<float>(frame)}, Quaternion::identity()};
        if (frame == 3) {
            state = ARSessionState::SessionTracking;
            reason = NotTrackingReason::None;
            StateChanged().Raise({state});
        }
        CameraPoseUpdated().Raise(pose);
    }

    int frame = 0;
    ARSessionState state = ARSessionState::SessionInitializing;
    NotTrackingReason reason = NotTrackingReason::Initializing;
    Pose pose = Pose::identity();
};

// Records, in its Update, where the camera is.
class CameraProbe : public Component {
  public:
    Transform* camera = nullptr;
    std::vector<float> seenZ;
    void Update() override { seenZ.push_back(camera->position().z); }
};

TEST(WorldTrackingTest, CameraPoseReachesTheCameraBeforeTheFramesHooks) {
    Player player;
    auto tracking = std::make_shared<WalkingWorldTracking>();
    ScopedBackend<WorldTracking> install(tracking);
    player.AddFrameSource([&] { tracking->advance(); });

    std::vector<ARSessionState> states;
    const EventToken token = WorldTracking::StateChanged().Subscribe(
        [&](ARSessionStateChangedEventArgs a) { states.push_back(a.state); });

    // The probe is created before the camera, so its Update runs first in every frame.
    auto* probe = GameObject::Create("Probe")->AddComponent<CameraProbe>();
    GameObject* origin = GameObject::Create("Session Origin");
    origin->transform().SetPosition({0, 0, 100});
    GameObject* camera = GameObject::Create("AR Camera", &origin->transform());
    camera->AddComponent<ARCameraPoseDriver>();
    probe->camera = &camera->transform();

    EXPECT_FALSE(WorldTracking::Instance().isTracking());
    EXPECT_EQ(WorldTracking::Instance().notTrackingReason(), NotTrackingReason::Initializing);
    player.StepFrames(4);
    WorldTracking::StateChanged().Unsubscribe(token);

    EXPECT_THAT(probe->seenZ, ElementsAre(101.0f, 102.0f, 103.0f, 104.0f));
    EXPECT_EQ(camera->transform().localPosition(), (Vector3{0, 1.5f, 4}));
    EXPECT_THAT(states, ElementsAre(ARSessionState::SessionTracking));
    EXPECT_TRUE(WorldTracking::Instance().isTracking());
}

TEST(WorldTrackingTest, BackendsAreRestoredAndTheNullBackendNeverTracks) {
    auto outer = std::make_shared<WalkingWorldTracking>();
    {
        ScopedBackend<WorldTracking> a(outer);
        {
            ScopedBackend<WorldTracking> b(std::make_shared<WalkingWorldTracking>());
            EXPECT_NE(&WorldTracking::Instance(), outer.get());
        }
        EXPECT_EQ(&WorldTracking::Instance(), outer.get());
    }
    EXPECT_EQ(WorldTracking::InstalledBackend(), nullptr);
    EXPECT_EQ(WorldTracking::Instance().sessionState(), ARSessionState::None);
    EXPECT_FALSE(WorldTracking::Instance().isTracking());
}

TEST(SceneAnchorsTest, AnchorsHoldContentAndTakeItWithThemWhenRemoved) {
    Player player;
    auto anchors = std::make_shared<SceneAnchors>();
    ScopedBackend<Anchors> install(anchors);
    GameObject* origin = GameObject::Create("Session Origin");
    origin->transform().SetPosition({10, 0, 0});
    anchors->origin = &origin->transform();

    ARAnchor* anchor = Anchors::Instance().AddAnchor({{1, 2, 3}, Quaternion::Euler(0, 90, 0)});
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->transform().position(), (Vector3{11, 2, 3}));
    GameObject* proxy = GameObject::Create("Proxy", &anchor->transform());
    ARAnchor* other = Anchors::Instance().AddAnchor(Pose::identity());
    EXPECT_NE(other->trackableId, anchor->trackableId);

    Ref<GameObject> proxyRef(proxy);
    EXPECT_TRUE(Anchors::Instance().RemoveAnchor(anchor));
    EXPECT_TRUE(proxyRef);  // goes at the end of the frame
    player.Step();
    EXPECT_FALSE(proxyRef);
    EXPECT_THAT(anchors->anchors(), ElementsAre(other));
    EXPECT_FALSE(Anchors::Instance().RemoveAnchor(nullptr));

    Anchors::ResetBackend();
    EXPECT_EQ(Anchors::Instance().AddAnchor(Pose::identity()), nullptr);
    EXPECT_FALSE(Anchors::Instance().RemoveAnchor(other));
}

TEST(SceneFeaturePointsTest, CountsThePointsOfActiveClouds) {
    Player player;
    ScopedBackend<FeaturePoints> install(std::make_shared<SceneFeaturePoints>());
    EXPECT_EQ(FeaturePoints::Instance().totalPointCount(), 0);

    auto* wall = GameObject::Create("Wall")->AddComponent<ARPointCloud>();
    wall->SetPositions(std::vector<Vector3>(120));
    auto* floor = GameObject::Create("Floor")->AddComponent<ARPointCloud>();  // no positions yet
    auto* hidden = GameObject::Create("Hidden")->AddComponent<ARPointCloud>();
    hidden->SetPositions(std::vector<Vector3>(50));
    hidden->gameObject().SetActive(false);

    EXPECT_EQ(FeaturePoints::Instance().pointClouds().size(), 2u);
    EXPECT_EQ(floor->pointCount(), 0);
    EXPECT_EQ(FeaturePoints::Instance().totalPointCount(), 120);
    floor->EditPositions().resize(40);
    EXPECT_EQ(FeaturePoints::Instance().totalPointCount(), 160);
}

TEST(FeedbackServicesTest, ClickTemplatePlaysOnceAndImpulsesAreRecorded) {
    Player player;
    auto audio = std::make_shared<RecordingAudioOutput>();
    auto haptics = std::make_shared<RecordingHaptics>();
    ScopedBackend<AudioOutput> installAudio(audio);
    ScopedBackend<Haptics> installHaptics(haptics);

    const Template click{"Tac", [](GameObject& root) { root.AddComponent<OneShotSound>(); }};
    Instantiate(click);
    player.StepFrames(3);
    EXPECT_THAT(audio->played, ElementsAre("click"));

    Haptics::Instance().Impulse(HapticImpulse::MediumImpact);
    Haptics::Instance().Impulse(HapticImpulse::LightImpact);
    EXPECT_THAT(haptics->impulses,
                ElementsAre(HapticImpulse::MediumImpact, HapticImpulse::LightImpact));
}

}  // namespace
}  // namespace Halvorn::engine
