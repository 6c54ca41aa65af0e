// Image tracking from pixels on pictures the simulator renders: the detector on single views,
// the backend over frames (run-time additions), and a whole simulated visit.
#include "vision/VisionImageTracking.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Player.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/ImageTracking.hpp"
#include "engine/platform/MutableReferenceImageLibrary.hpp"
#include "engine/platform/ReferenceImageLibrary.hpp"
#include "rack/tracking/PatternGenerator.hpp"
#include "sim/Scenario.hpp"
#include "sim/SimWorld.hpp"
#include "sim/Simulation.hpp"
#include "vision/PatternDetector.hpp"
#include "vision/PatternReference.hpp"

using Halvorn::engine::Pose;
using Halvorn::engine::Quaternion;
using Halvorn::engine::Vector3;
using Halvorn::Sim::Scenario;
using Halvorn::Sim::SimWorld;
using Halvorn::VazizuvIR::PatternGenerator;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// With 60 degrees over 640 rows the focal length is 320 / tan(30°), about 554 px. A 0.02335 m
// pattern seen from 0.2 m is then 554 x 0.02335 / 0.2, about 65 px wide.
constexpr int kWidth = 480, kHeight = 640;
constexpr float kFov = 60.0f;

// A room and a rack of three one-unit devices showing the given patterns, top first.
Scenario threeDevices(int top, int middle, int bottom) {
    Scenario s;
    s.camera.fieldOfView = kFov;
    s.camera.imageWidth = kWidth;
    s.camera.imageHeight = kHeight;
    Scenario::Plane wall;
    wall.center = {0, 1.5f, 1.5f};
    wall.normal = {0, 0, -1};
    wall.size = {4, 3};
    s.planes.push_back(wall);
    s.rack.present = true;
    s.rack.position = {0, 0, 1};
    // Devices are listed from the lowest unit up, so the arguments go in reversed: threeDevices(2,
    // 7, 11) gives device 0 pattern 11, device 1 pattern 7 and device 2 pattern 2. Tests that
    // index devices depend on this order.
    const int patterns[] = {bottom, middle, top};
    for (int i = 0; i < 3; ++i) {
        Scenario::Device d;
        d.mac = "00:00:00:00:00:0" + std::to_string(i);
        d.unit = 20 + i;
        d.pattern = patterns[i];
        s.rack.devices.push_back(d);
    }
    return s;
}

// The camera 0.2 m in front of the middle device's pattern, turned `yaw` degrees about the
// vertical through it: the three patterns are about 65 px across.
Pose view(const SimWorld& world, float yaw) {
    // Index 1 is the middle device. Its normal, turned by the yaw, gives the direction from the
    // pattern to the camera, so the camera circles the pattern at a fixed distance and keeps it in
    // the centre of the picture.
    const SimWorld::Device& d = world.devices()[1];
    const Vector3 toCamera = Quaternion::AngleAxis(yaw, Vector3::up()) * d.normal;
    const Vector3 at = d.patternCenter + toCamera * 0.2f;
    return {at, Quaternion::LookRotation(d.patternCenter - at, Vector3::up())};
}

// The size is the pattern's edge in metres and sets the scale of the estimated pose. The detector
// reports matches by index, so the tests compare positions in the entry list and not these names.
vision::PatternDetector::Entry entry(int number) {
    const auto texture = PatternGenerator::GeneratePattern(number);
    return {"guid-" + std::to_string(number),
            "v2_tr-" + std::to_string(number),
            {0.02335f, 0.02335f},
            vision::PatternReference::Build(*texture)};
}

// Takes one picture through the detector without the backend. The field of view and picture size
// given to the intrinsics must be those the world renders with; a different focal length would put
// the found poses at the wrong depth.
std::vector<vision::PatternDetection> detect(SimWorld& world,
                                             const vision::PatternDetector& detector,
                                             const Pose& camera) {
    std::vector<Halvorn::engine::Color32> pixels;
    world.Render(camera, kWidth, kHeight, pixels);
    return detector.Detect(vision::PatternDetector::Grey(pixels.data(), kWidth, kHeight),
                           vision::CameraIntrinsics::FromVerticalFov(kFov, kWidth, kHeight));
}

class VisionDetectorTest : public ::testing::Test {
  protected:
    // The library: three of the shown patterns and one that no device shows.
    vision::PatternDetector detector{{entry(2), entry(7), entry(11), entry(5)}};
};

TEST_F(VisionDetectorTest, ThreePatternsInOneViewAreFoundNearTheirTruePoses) {
    SimWorld world(threeDevices(2, 7, 11));
    world.SetTrackersShown(true);
    for (float yaw : {0.0f, 25.0f}) {
        SCOPED_TRACE(yaw);
        const Pose camera = view(world, yaw);
        const auto found = detect(world, detector, camera);
        ASSERT_EQ(found.size(), 3u);
        // Entries in library order: 2 (top device), 7 (middle), 11 (bottom).
        const size_t deviceOf[] = {2, 1, 0};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(found[i].entry, static_cast<int>(i));
            const Pose truth = world.PatternPose(deviceOf[i]);
            // The detector answers in the camera's space, so the camera's pose is applied before
            // comparing with the world's truth. The position may be off by 1% of the distance,
            // about 2 mm at 0.2 m.
            const Vector3 position = camera.position + camera.rotation * found[i].pose.position;
            const Quaternion rotation = camera.rotation * found[i].pose.rotation;
            const float distance = Vector3::Distance(camera.position, truth.position);
            EXPECT_LT(Vector3::Distance(position, truth.position), 0.01f * distance);
            EXPECT_LT(Quaternion::Angle(rotation, truth.rotation), 3.0f);
        }
    }
}

TEST_F(VisionDetectorTest, PatternsOutsideTheLibraryAndDarkDisplaysGiveNothing) {
    // Decoys: the same kind of dots, patterns the library does not hold.
    SimWorld decoys(threeDevices(40, 41, 42));
    decoys.SetTrackersShown(true);
    // The trackers are never switched on here, so the patterns are ones the library holds but the
    // displays stay dark.
    SimWorld dark(threeDevices(2, 7, 11));
    for (float yaw : {0.0f, 20.0f, -35.0f}) {
        SCOPED_TRACE(yaw);
        EXPECT_TRUE(detect(decoys, detector, view(decoys, yaw)).empty());
        EXPECT_TRUE(detect(dark, detector, view(dark, yaw)).empty());
    }
    // A decoy beside library patterns is not reported either, nor mistaken for one of them.
    SimWorld mixed(threeDevices(2, 41, 11));
    mixed.SetTrackersShown(true);
    // Entries 0 and 2 are patterns 2 and 11. Entry 1, pattern 7, must not turn up in the place of
    // the decoy 41.
    const auto found = detect(mixed, detector, view(mixed, 0.0f));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].entry, 0);
    EXPECT_EQ(found[1].entry, 2);
}

// Build answers null both for a uniform picture and for one without pixels. The detector's
// constructor skips entries with a null reference, so callers may pass the result on.
TEST(VisionReference, AnImageWithoutDetailMakesNoReference) {
    Halvorn::engine::Texture2D black(64, 64);
    black.Fill(Halvorn::engine::Color32{0, 0, 0, 255});
    EXPECT_EQ(vision::PatternReference::Build(black), nullptr);
    EXPECT_EQ(vision::PatternReference::Build(Halvorn::engine::Texture2D(0, 0)), nullptr);
}

// The backend over frames of a world, as the simulator drives it.
class VisionBackendTest : public ::testing::Test {
  protected:
    // Installs a vision backend and registers a frame source that renders the world from the
    // current camera and passes the picture to Update. A test then only changes the camera or the
    // library and steps the player.
    void SetUp() override {
        world.SetTrackersShown(true);
        vision::VisionImageTracking::Settings settings;
        // Two of the 0.05 s frames that step() runs, so results trail the picture they were found
        // in.
        settings.detectionLatencySeconds = 0.1;
        tracking = std::make_shared<vision::VisionImageTracking>(settings);
        Halvorn::engine::ImageTracking::SetBackend(tracking);
        source = player.AddFrameSource([this] {
            vision::VisionImageTracking::Frame frame;
            frame.time = Halvorn::engine::Time::time();
            frame.cameraPose = camera;
            frame.width = kWidth;
            frame.height = kHeight;
            frame.camera = vision::CameraIntrinsics::FromVerticalFov(kFov, kWidth, kHeight);
            // A new buffer for each frame: the frame shares ownership of its pixels, and the next
            // render must not overwrite a picture the backend may still be using.
            auto pixels = std::make_shared<std::vector<Halvorn::engine::Color32>>();
            world.Render(camera, kWidth, kHeight, *pixels);
            frame.pixels = pixels;
            tracking->Update(frame);
        });
    }
    // The frame source captures this fixture, so it has to go before the members are destroyed.
    // The backend was set through a static call and is reset so that it does not carry over into
    // later tests.
    void TearDown() override {
        player.RemoveFrameSource(source);
        Halvorn::engine::ImageTracking::ResetBackend();
    }
    // Names of the images in the Tracking state only. One that has dropped to Limited is still
    // among the trackables but is left out here.
    std::vector<std::string> tracked() const {
        std::vector<std::string> names;
        for (Halvorn::engine::ARTrackedImage* image : tracking->trackables())
            if (image->trackingState() == Halvorn::engine::TrackingState::Tracking)
                names.push_back(image->referenceImage().name);
        return names;
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) player.Step(0.05f);
    }

    Halvorn::engine::Player player;
    SimWorld world{threeDevices(2, 7, 11)};
    // Computed from the world, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    Pose camera = view(world, 0.0f);
    std::shared_ptr<vision::VisionImageTracking> tracking;
    int source = 0;
};

TEST_F(VisionBackendTest, ARunTimeAdditionIsFoundOnceItsJobCompletes) {
    // The prebuilt library holds pattern 2 only.
    tracking->SetReferenceLibrary(std::make_shared<Halvorn::engine::ReferenceImageLibrary>(
        "test", std::vector<Halvorn::engine::ReferenceImage>{
                    {"v2_tr-02", "", {0.02335f, 0.02335f}, PatternGenerator::GeneratePattern(2)}}));
    // The backend is given a fixed library and has to offer a mutable one in return, since images
    // can be added only through that.
    const auto library = tracking->mutableReferenceLibrary();
    ASSERT_NE(library, nullptr);
    // Ten frames are 0.5 s, well beyond the 0.1 s detection latency.
    step(10);
    EXPECT_EQ(tracked(), std::vector<std::string>{"v2_tr-02"});

    const Halvorn::engine::AddReferenceImageJob job =
        library->ScheduleAddImageJob(PatternGenerator::GeneratePattern(7), "v2_tr-07", 0.02335f);
    // A uniform black image has nothing to match, so its job must end as Failed without disturbing
    // the valid job scheduled beside it.
    Halvorn::engine::Texture2D blank(64, 64);
    blank.Fill(Halvorn::engine::Color32{0, 0, 0, 255});
    const Halvorn::engine::AddReferenceImageJob useless = library->ScheduleAddImageJob(
        std::make_shared<Halvorn::engine::Texture2D>(std::move(blank)), "blank", 0.02f);
    // Scheduling alone must not finish the job. One frame later the new pattern must still be
    // untracked, and ten more frames give the job and a following detection time to complete.
    EXPECT_TRUE(job.isPending());
    step(1);
    EXPECT_THAT(tracked(), ::testing::Not(Contains("v2_tr-07")));
    step(10);
    ASSERT_EQ(job.status(), Halvorn::engine::AddReferenceImageJobStatus::Success) << job.error();
    EXPECT_EQ(useless.status(), Halvorn::engine::AddReferenceImageJobStatus::Failed);
    EXPECT_THAT(useless.error(), HasSubstr("too little detail"));
    EXPECT_THAT(tracked(), Contains("v2_tr-07"));
    EXPECT_THAT(tracked(), ::testing::Not(Contains("blank")));
}

TEST_F(VisionBackendTest, LostImagesAreLimitedAndFoundAgain) {
    tracking->SetReferenceLibrary(std::make_shared<Halvorn::engine::ReferenceImageLibrary>(
        "test", std::vector<Halvorn::engine::ReferenceImage>{
                    {"v2_tr-07", "", {0.02335f, 0.02335f}, PatternGenerator::GeneratePattern(7)}}));
    step(10);
    ASSERT_EQ(tracked(), std::vector<std::string>{"v2_tr-07"});
    // Kept so that the same view can be restored once the camera has looked away.
    const Pose seen = camera;
    // Turned away: the pattern leaves the picture and stays, Limited, where it was last seen.
    camera.rotation = Quaternion::LookRotation(Vector3::left(), Vector3::up());
    // 0.3 s without the pattern in view, longer than the detection latency, so a late result from
    // the old view cannot keep the image in Tracking.
    step(6);
    ASSERT_EQ(tracking->trackables().size(), 1u);
    EXPECT_EQ(tracking->trackables()[0]->trackingState(), Halvorn::engine::TrackingState::Limited);
    // Device 1 is the middle one, which shows pattern 7. The lost image must stay within 5 mm of
    // it in the world, although the camera has turned.
    const Vector3 truth = world.PatternPose(1).position;
    EXPECT_LT(Vector3::Distance(tracking->trackables()[0]->transform().position(), truth), 0.005f);
    camera = seen;
    // Finding the pattern again must revive the existing trackable; a second one for the same
    // image would make the count below 2.
    step(10);
    EXPECT_EQ(tracked(), std::vector<std::string>{"v2_tr-07"});
    EXPECT_EQ(tracking->trackables().size(), 1u) << "the same trackable, not a second one";
}

TEST(VisionVisit, TwoRunsGiveTheSameTranscript) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(Scenario::LoadFile(
        std::filesystem::path(HALVORN_SOURCE_DIR) / "assets" / "scenarios" / "rack_return.json",
        scenario, error))
        << error;
    // The stored rack comes back and its devices show their patterns from the start; the camera
    // looks at one of them from close by, in a small picture.
    scenario.imageTracking.backend = Scenario::ImageTracking::Backend::Vision;
    scenario.camera.imageWidth = kWidth;
    scenario.camera.imageHeight = kHeight;
    Scenario::CameraKey key;
    key.aimDevice = scenario.rack.devices[1].mac;
    key.aimDistance = 0.15f;
    // One key replaces the scenario's whole path, leaving the camera with a single aim for the
    // visit.
    scenario.path = {key};
    // Each call builds a new Simulation from the same scenario, so nothing carries over from one
    // run to the next and any difference between the transcripts comes from the run itself. The
    // detector's fixed seed for its search trees is part of what keeps them equal.
    auto run = [&] {
        Halvorn::Sim::Simulation::Options options;
        options.seconds = 2.0;
        Halvorn::Sim::Simulation sim(scenario, options);
        std::string why;
        EXPECT_TRUE(sim.Start(why)) << why;
        sim.Run();
        std::vector<std::string> lines;
        for (const auto& e : sim.transcript().entries())
            lines.push_back(Halvorn::Sim::Transcript::Format(e));
        return lines;
    };
    const auto first = run();
    EXPECT_EQ(first, run());
    // Two runs that recognised nothing could also be equal, so the aimed device must appear in the
    // transcript as recognised.
    EXPECT_THAT(first,
                Contains(HasSubstr("on " + scenario.rack.devices[1].mac + " recognised at")));
}

}  // namespace
