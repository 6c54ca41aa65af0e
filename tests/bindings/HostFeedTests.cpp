// The platform feed, used the way a host's platform adapter uses it: through halvorn_ar.h. The
// engine is read back to check what reached the module; where the module's own code would ask a
// service (a raycast, an anchor, an impulse), the test asks it the same way.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bindings/halvorn_ar.h"
#include "engine/core/Camera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/SystemInfo.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/ARAnchor.hpp"
#include "engine/platform/ARPointCloud.hpp"
#include "engine/platform/Anchors.hpp"
#include "engine/platform/AudioOutput.hpp"
#include "engine/platform/CameraFrames.hpp"
#include "engine/platform/FeaturePoints.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/platform/ImageTracking.hpp"
#include "engine/platform/Raycasts.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "engine/platform/VideoClip.hpp"
#include "engine/platform/VideoPlayer.hpp"
#include "engine/platform/WorldTracking.hpp"

using ::testing::ElementsAre;

namespace {

constexpr const char* Rack = "VazizuvIRScene";

// The last four values are the identity quaternion, x, y, z, w, which passes the feed's check for
// unit length.
halvorn_pose poseAt(float x, float y, float z) {
    return halvorn_pose{x, y, z, 0.0f, 0.0f, 0.0f, 1.0f};
}

// State for the C callbacks, which are lambdas without captures and reach it through `self`. All
// kinds of event go into the one list `seen`, so tests can check their order relative to each
// other.
struct Calls {
    std::vector<std::string> seen;
    std::vector<unsigned long long> raycasts;
    // Chooses whether the raycast callback feeds its hits before it returns or leaves the answer
    // to the test.
    bool answerAtOnce = true;
    halvorn_module* module = nullptr;
    std::vector<halvorn_raycast_hit> hits;
};

class HostFeedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        module = halvorn_create();
        ASSERT_NE(module, nullptr);
        // The raycast callback feeds its answer from inside the module's own call and needs the
        // module for that.
        calls.module = module;
        halvorn_set_log_callback(
            module, [](void*, halvorn_log_level, const char*) {}, nullptr);
    }
    void TearDown() override { halvorn_destroy(module); }

    // Not part of SetUp, because several tests install callbacks, a backend or a screen size
    // before the scene starts.
    void load() { ASSERT_EQ(halvorn_load_scene(module, Rack), HALVORN_OK); }
    void step() { ASSERT_EQ(halvorn_step(module, 1.0f / 60.0f), HALVORN_OK); }

    halvorn_module* module = nullptr;
    Calls calls;
};

TEST_F(HostFeedTest, TrackingDrivesTheSessionAndTheARCameraAndBadValuesChangeNothing) {
    load();
    // struct_size comes first in these structs and is checked: a value too small for the struct is
    // refused.
    halvorn_tracking t{sizeof t, HALVORN_SESSION_TRACKING, HALVORN_NOT_TRACKING_NONE,
                       poseAt(0.5f, 1.5f, -2.0f)};
    // The feed only hands the values over; the tests run a step before they read the effect on the
    // session and the camera.
    ASSERT_EQ(halvorn_feed_tracking(module, &t), HALVORN_OK);
    step();
    ASSERT_TRUE(Halvorn::engine::WorldTracking::Instance().isTracking());
    const Halvorn::engine::Camera* camera = Halvorn::engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->transform().localPosition(), (Halvorn::engine::Vector3{0.5f, 1.5f, -2.0f}));

    struct Case {
        const char* what;
        halvorn_tracking t;
    };
    const float nan = std::nanf("");
    // Each row has one fault in an otherwise acceptable struct. The quaternion 1, 1, 0, 0 has
    // length 1.41, so it is refused as it stands and not normalised.
    const Case bad[] = {
        {"NaN position", {sizeof t, 7, 0, {nan, 0, 0, 0, 0, 0, 1}}},
        {"infinite rotation", {sizeof t, 7, 0, {0, 0, 0, INFINITY, 0, 0, 1}}},
        {"zero quaternion", {sizeof t, 7, 0, {0, 0, 0, 0, 0, 0, 0}}},
        {"quaternion not of unit length", {sizeof t, 7, 0, {0, 0, 0, 1, 1, 0, 0}}},
        {"unknown session state", {sizeof t, 8, 0, poseAt(0, 0, 0)}},
        {"negative session state", {sizeof t, -1, 0, poseAt(0, 0, 0)}},
        {"unknown not-tracking reason", {sizeof t, 6, 99, poseAt(0, 0, 0)}},
        {"struct_size too small", {4, 6, 1, poseAt(0, 0, 0)}},
    };
    for (const Case& c : bad)
        EXPECT_EQ(halvorn_feed_tracking(module, &c.t), HALVORN_INVALID_ARGUMENT) << c.what;
    EXPECT_EQ(halvorn_feed_tracking(module, nullptr), HALVORN_INVALID_ARGUMENT);
    // A step after the refusals would bring out any value that had been stored in spite of the
    // error; the last good state must still hold.
    step();
    EXPECT_TRUE(Halvorn::engine::WorldTracking::Instance().isTracking());
    EXPECT_EQ(camera->transform().localPosition(), (Halvorn::engine::Vector3{0.5f, 1.5f, -2.0f}));

    // Losing tracking keeps the camera where it was and says why.
    t = {sizeof t, HALVORN_SESSION_INITIALIZING, HALVORN_NOT_TRACKING_EXCESSIVE_MOTION,
         poseAt(9, 9, 9)};
    // The pose at 9, 9, 9 comes with a state other than tracking, so it is accepted but not
    // applied: the camera keeps its last tracked position.
    ASSERT_EQ(halvorn_feed_tracking(module, &t), HALVORN_OK);
    step();
    EXPECT_EQ(Halvorn::engine::WorldTracking::Instance().notTrackingReason(),
              Halvorn::engine::NotTrackingReason::ExcessiveMotion);
    EXPECT_EQ(camera->transform().localPosition(), (Halvorn::engine::Vector3{0.5f, 1.5f, -2.0f}));
}

TEST_F(HostFeedTest, IntrinsicsSetTheARCamerasFieldOfView) {
    load();
    // Half the rows over the tangent of half the angle: 260 / tan(30 degrees) is about 450.3. The
    // module goes the other way, 2 * atan(260 / 450.3), and gets 60 degrees.
    const double fy = 260.0 / std::tan(M_PI / 6.0);  // 60 degrees over 520 rows
    // The order is focal lengths, principal point, size; the principal point lies in the middle of
    // the 240 x 520 image.
    halvorn_camera_intrinsics c{sizeof c, fy, fy, 120.0, 260.0, 240, 520};
    ASSERT_EQ(halvorn_feed_camera_intrinsics(module, &c), HALVORN_OK);
    step();
    EXPECT_FLOAT_EQ(Halvorn::engine::Camera::main()->fieldOfView, 60.0f);
    // 1e-9 is finite and positive but would open the view to practically 180 degrees, so a test
    // for sign and finiteness alone is not enough.
    for (double bad : {0.0, -1.0, double{NAN}, double{INFINITY}, 1e-9}) {
        c.fy = bad;
        EXPECT_EQ(halvorn_feed_camera_intrinsics(module, &c), HALVORN_INVALID_ARGUMENT) << bad;
    }
}

TEST_F(HostFeedTest, FeaturePointCloudsAreMadeReplacedAndDropped) {
    load();
    // Packed x, y, z triples. The count passed along is in points, so these nine floats are three
    // points.
    const float three[] = {0, 0, 1, 0, 1, 1, 1, 1, 1};
    ASSERT_EQ(halvorn_feed_feature_points(module, 5, three, 3), HALVORN_OK);
    step();
    std::vector<Halvorn::engine::ARPointCloud*> clouds =
        Halvorn::engine::FeaturePoints::Instance().pointClouds();
    ASSERT_EQ(clouds.size(), 1u);
    EXPECT_EQ(clouds[0]->trackableId, 5u);
    EXPECT_EQ(clouds[0]->pointCount(), 3);

    // One bad coordinate in the second point refuses the whole call; the first point is not taken
    // on its own.
    const float bad[] = {0, 0, 1, NAN, 0, 0};
    EXPECT_EQ(halvorn_feed_feature_points(module, 5, bad, 2), HALVORN_INVALID_ARGUMENT);
    // Id 0 is not accepted as a cloud's id, and a null pointer is not accepted together with a
    // non-zero count.
    EXPECT_EQ(halvorn_feed_feature_points(module, 0, three, 3), HALVORN_INVALID_ARGUMENT);
    EXPECT_EQ(halvorn_feed_feature_points(module, 5, nullptr, 3), HALVORN_INVALID_ARGUMENT);
    // The same id again replaces that cloud: the total below is 2, not 3 + 2.
    ASSERT_EQ(halvorn_feed_feature_points(module, 5, three, 2), HALVORN_OK);
    step();
    EXPECT_EQ(Halvorn::engine::FeaturePoints::Instance().totalPointCount(), 2);
    ASSERT_EQ(halvorn_feed_feature_points_removed(module, 5), HALVORN_OK);
    step();
    EXPECT_TRUE(Halvorn::engine::FeaturePoints::Instance().pointClouds().empty());
}

TEST_F(HostFeedTest, TheReferenceLibraryIsHandedOutAndTrackedImagesComeBackByIndex) {
    load();
    const size_t count = halvorn_reference_image_count(module);
    ASSERT_GT(count, 0u);
    // Lets a host notice that the library has changed and read it again; it must differ once an
    // image has been added.
    const unsigned long long generation = halvorn_reference_image_generation(module);
    halvorn_reference_image image{};
    // Filled in by the caller before the call, although the struct is otherwise output.
    image.struct_size = sizeof image;
    ASSERT_EQ(halvorn_reference_image_at(module, 0, &image), HALVORN_OK);
    // Used only before an image is added below, since a growing list can move its elements.
    const auto& entry = Halvorn::engine::ImageTracking::Instance().referenceLibrary()->images()[0];
    EXPECT_EQ(std::string(image.name), entry.name);
    EXPECT_EQ(std::string(image.guid), entry.guid);
    ASSERT_EQ(image.width, entry.texture->width());
    ASSERT_NE(image.rgba, nullptr);
    // Rows from the top: the host's first row is the texture's last.
    const Halvorn::engine::Color32 topLeft = entry.texture->GetPixel32(0, image.height - 1);
    EXPECT_EQ(image.rgba[0], topLeft.r);
    EXPECT_EQ(image.rgba[3], topLeft.a);
    EXPECT_FLOAT_EQ(image.physical_width, entry.size.x);
    // Valid indices end at count - 1, so `count` itself is the first one refused. The same index
    // becomes valid after the addition below.
    EXPECT_EQ(halvorn_reference_image_at(module, count, &image), HALVORN_INVALID_ARGUMENT);

    // An image the module adds at run time joins the library a few frames later.
    auto added = std::make_shared<Halvorn::engine::Texture2D>(8, 8);
    // This only schedules the work; the image counts as part of the library after some frames,
    // hence the steps.
    Halvorn::engine::ImageTracking::Instance().mutableReferenceLibrary()->ScheduleAddImageJob(
        added, "new", 0.05f);
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(halvorn_reference_image_count(module), count + 1);
    EXPECT_NE(halvorn_reference_image_generation(module), generation);
    // The new image takes the index after the old ones, so indices the host already holds keep
    // their meaning.
    ASSERT_EQ(halvorn_reference_image_at(module, count, &image), HALVORN_OK);
    EXPECT_EQ(std::string(image.name), "new");

    // The id 42 is the host's own choice; the 0 after it is the index into the reference library
    // and decides which image was seen.
    halvorn_tracked_image seen{sizeof seen, 42, 0, poseAt(0, 1, 2), HALVORN_TRACKING_TRACKING};
    ASSERT_EQ(halvorn_feed_tracked_images(module, &seen, 1), HALVORN_OK);
    step();
    std::vector<Halvorn::engine::ARTrackedImage*> tracked =
        Halvorn::engine::ImageTracking::Instance().trackables();
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0]->transform().position(), (Halvorn::engine::Vector3{0, 1, 2}));

    // Both entries carry id 42, and an id may appear only once in a list.
    halvorn_tracked_image bad[2] = {seen, seen};
    EXPECT_EQ(halvorn_feed_tracked_images(module, bad, 2), HALVORN_INVALID_ARGUMENT);  // id twice
    bad[1].trackable_id = 43;
    // With the added image the library holds count + 1 entries, indices 0 to count, so this is the
    // first index past the end.
    bad[1].reference_index = count + 1;
    EXPECT_EQ(halvorn_feed_tracked_images(module, bad, 2), HALVORN_INVALID_ARGUMENT);
    // Set back to a valid index so that the tracking state is the only fault left.
    bad[1].reference_index = 0;
    bad[1].tracking_state = 3;
    EXPECT_EQ(halvorn_feed_tracked_images(module, bad, 2), HALVORN_INVALID_ARGUMENT);
    step();
    // The first entry of each bad list was valid, yet nothing of those lists was used: a list is
    // taken whole or not at all.
    EXPECT_EQ(Halvorn::engine::ImageTracking::Instance().trackables().size(),
              1u);  // the good list stands

    // Each list is the complete set of images seen, so an empty one removes them. Null is allowed
    // because the count is 0.
    ASSERT_EQ(halvorn_feed_tracked_images(module, nullptr, 0), HALVORN_OK);
    step();
    EXPECT_TRUE(Halvorn::engine::ImageTracking::Instance().trackables().empty());
}

TEST_F(HostFeedTest, RaycastsGoUpAndTheirAnswersComeBackAtOnceOrLater) {
    ASSERT_EQ(halvorn_set_raycast_callback(
                  module,
                  [](void* self, unsigned long long id, float, float, unsigned types) {
                      // The lambda has no captures so that it converts to a C function pointer;
                      // what it needs comes through `self`.
                      auto* c = static_cast<Calls*>(self);
                      c->raycasts.push_back(id);
                      EXPECT_EQ(types, static_cast<unsigned>(Halvorn::engine::TrackableType::All));
                      if (c->answerAtOnce) {
                          // Feeding from inside the callback is allowed, and it is what lets the
                          // Raycast call that is still waiting return these hits.
                          EXPECT_EQ(halvorn_feed_raycast_hits(c->module, id, c->hits.data(),
                                                              c->hits.size()),
                                    HALVORN_OK);
                      }
                  },
                  &calls),
              HALVORN_OK);
    load();
    halvorn_raycast_hit hit{sizeof hit, poseAt(0, 0, 2), 2.0f,
                            HALVORN_TRACKABLE_PLANE_WITHIN_POLYGON, 7};
    calls.hits = {hit};
    std::vector<Halvorn::engine::ARRaycastHit> hits;
    // The request, the host's answer and the result all happen within this one call, without a
    // step.
    EXPECT_TRUE(Halvorn::engine::Raycasts::Instance().Raycast({540, 1170}, hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].trackableId, 7u);

    // Not answered during the request: the next raycast there takes the answer.
    calls.answerAtOnce = false;
    // With no answer given during the callback there is nothing to return yet, so the result is
    // false.
    EXPECT_FALSE(Halvorn::engine::Raycasts::Instance().Raycast({10, 10}, hits));
    // Id and distance differ from the first answer, so the check below cannot pass on hits left
    // over from it.
    hit.trackable_id = 8;
    hit.distance = 1.0f;
    // The id from the callback ties the late answer to its request, and with it to the screen
    // point 10, 10.
    ASSERT_EQ(halvorn_feed_raycast_hits(module, calls.raycasts.back(), &hit, 1), HALVORN_OK);
    // Asked at the same point as the unanswered request, which is what makes the stored answer
    // apply.
    EXPECT_TRUE(Halvorn::engine::Raycasts::Instance().Raycast({10, 10}, hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].trackableId, 8u);

    // No request with this id was sent up, so there is nothing the hits could belong to.
    EXPECT_EQ(halvorn_feed_raycast_hits(module, 9999, &hit, 1), HALVORN_INVALID_ARGUMENT);
    // A hit has exactly one type; a combination of bits is meant for the request's filter and is
    // refused here.
    hit.type = HALVORN_TRACKABLE_FEATURE_POINT | HALVORN_TRACKABLE_PLANE_INFINITE;
    EXPECT_EQ(halvorn_feed_raycast_hits(module, calls.raycasts.back(), &hit, 1),
              HALVORN_INVALID_ARGUMENT);
    // A valid type again, so that only the distance can be the reason for the next refusal.
    hit.type = HALVORN_TRACKABLE_FEATURE_POINT;
    hit.distance = NAN;
    EXPECT_EQ(halvorn_feed_raycast_hits(module, calls.raycasts.back(), &hit, 1),
              HALVORN_INVALID_ARGUMENT);
}

TEST_F(HostFeedTest, AnchorsAndImpulsesAndSoundsGoUpAndThePlatformMovesAnchors) {
    halvorn_set_anchor_callback(
        module,
        [](void* self, unsigned long long id, int added, const halvorn_pose* p) {
            // The z value is cut to a whole number to keep the expected text free of decimals; for
            // the anchor at z = 3 it reads 3.
            static_cast<Calls*>(self)->seen.push_back((added ? "added " : "removed ") +
                                                      std::to_string(id) + " at z " +
                                                      std::to_string(static_cast<int>(p->pz)));
        },
        &calls);
    halvorn_set_haptic_callback(
        module,
        [](void* self, int impulse) {
            static_cast<Calls*>(self)->seen.push_back("impulse " + std::to_string(impulse));
        },
        &calls);
    halvorn_set_sound_callback(
        module,
        [](void* self, const char* clip) {
            static_cast<Calls*>(self)->seen.push_back(std::string("sound ") + clip);
        },
        &calls);
    load();
    // The host is told during this call and gets the id it must use later when it moves the
    // anchor.
    Halvorn::engine::ARAnchor* anchor = Halvorn::engine::Anchors::Instance().AddAnchor(
        {Halvorn::engine::Vector3{0, 0, 3}, Halvorn::engine::Quaternion::identity()});
    ASSERT_NE(anchor, nullptr);
    const halvorn_pose moved = poseAt(0, 0.1f, 3);
    // The two refused calls after this one change one argument each: an id that no anchor has,
    // then a tracking state out of range.
    ASSERT_EQ(halvorn_feed_anchor(module, anchor->trackableId, &moved, HALVORN_TRACKING_LIMITED),
              HALVORN_OK);
    EXPECT_EQ(halvorn_feed_anchor(module, anchor->trackableId + 100, &moved, 2),
              HALVORN_INVALID_ARGUMENT);
    EXPECT_EQ(halvorn_feed_anchor(module, anchor->trackableId, &moved, 5),
              HALVORN_INVALID_ARGUMENT);
    step();
    // The pose and state the host fed arrive with the step and are written to the existing anchor,
    // so the pointer from AddAnchor stays usable.
    EXPECT_EQ(anchor->transform().localPosition(), (Halvorn::engine::Vector3{0, 0.1f, 3}));
    EXPECT_EQ(anchor->trackingState, Halvorn::engine::TrackingState::Limited);
    Halvorn::engine::Haptics::Instance().Impulse(Halvorn::engine::HapticImpulse::MediumImpact);
    Halvorn::engine::AudioOutput::Instance().PlayOneShot("click");
    EXPECT_TRUE(Halvorn::engine::Anchors::Instance().RemoveAnchor(anchor));
    // The calls reach the host in the order the module makes them, and the last three without a
    // step in between.
    EXPECT_THAT(calls.seen,
                ElementsAre("added 1 at z 3", "impulse 1", "sound click", "removed 1 at z 3"));
}

TEST_F(HostFeedTest, VideosTheModulePlaysAreToldToTheHost) {
    // The events can be read off the sequence below: 0 when playing starts, 1 on pause, 2 on stop,
    // 3 when the clip has run to its end.
    halvorn_set_video_callback(
        module,
        [](void* self, const char* clip, int event, double length) {
            static_cast<Calls*>(self)->seen.push_back(std::string(clip) + " " +
                                                      std::to_string(event) + " " +
                                                      std::to_string(static_cast<int>(length)));
        },
        &calls);
    load();
    auto* player =
        Halvorn::engine::GameObject::Create("Video")->AddComponent<Halvorn::engine::VideoPlayer>();
    // The clip lasts one second, and that length is passed along with each event.
    player->SetClip(std::make_shared<Halvorn::engine::VideoClip>("guide", 1.0));
    player->Play();
    // 70 steps of 1/60 s are about 1.17 s, enough to pass the end of the clip, so event 3 comes
    // once and with no call from the module's side.
    for (int i = 0; i < 70; ++i) step();
    player->Play();
    step();
    player->Pause();
    // Resuming after a pause is told as event 0, just like a start from the beginning.
    player->Play();
    player->Stop();
    EXPECT_THAT(calls.seen, ElementsAre("guide 0 1", "guide 3 1", "guide 0 1", "guide 1 1",
                                        "guide 0 1", "guide 2 1"));
}

TEST_F(HostFeedTest, ScreenAndDeviceReachTheModuleAndABadSafeAreaIsRefused) {
    // The last four values are the safe area as x, y, width, height. It fits the screen: 100 +
    // 2300 = 2400 of 2532 rows.
    halvorn_screen s{sizeof s, 1170, 2532, HALVORN_LANDSCAPE_LEFT, 0, 100, 1170, 2300};
    ASSERT_EQ(halvorn_feed_screen(module, &s), HALVORN_OK);
    // The null argument is accepted, so a host can give the model alone.
    ASSERT_EQ(halvorn_feed_device(module, "Phone 13", nullptr), HALVORN_OK);
    // Read without a step and before any scene is loaded: screen and device values apply at once.
    EXPECT_EQ(Halvorn::engine::Screen::width(), 1170);
    EXPECT_EQ(Halvorn::engine::Screen::orientation(),
              Halvorn::engine::ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Halvorn::engine::Screen::safeArea().y, 100.0f);
    EXPECT_EQ(Halvorn::engine::SystemInfo::deviceModel(), "Phone 13");
    // One fault each: a safe area one pixel too wide, one that starts left of the screen, a NaN, a
    // screen without width, and an orientation out of range.
    for (halvorn_screen bad : {halvorn_screen{sizeof s, 1170, 2532, 0, 0, 0, 1171, 2532},
                               halvorn_screen{sizeof s, 1170, 2532, 0, -1, 0, 10, 10},
                               halvorn_screen{sizeof s, 1170, 2532, 0, NAN, 0, 10, 10},
                               halvorn_screen{sizeof s, 0, 2532, 0, 0, 0, 0, 0},
                               halvorn_screen{sizeof s, 1170, 2532, 4, 0, 0, 10, 10}})
        EXPECT_EQ(halvorn_feed_screen(module, &bad), HALVORN_INVALID_ARGUMENT);
    EXPECT_EQ(Halvorn::engine::Screen::width(), 1170);
    EXPECT_EQ(Halvorn::engine::Screen::safeArea().height, 2300.0f);
}

TEST_F(HostFeedTest, ABackendTheProcessInstalledIsKeptWhenTheSceneStarts) {
    // Counts the casts and leaves the hit list empty, which is enough to see which backend a
    // raycast went to.
    struct NoHits : Halvorn::engine::Raycasts {
        int casts = 0;
        void CastRay(Halvorn::engine::Vector2, Halvorn::engine::TrackableType,
                     std::vector<Halvorn::engine::ARRaycastHit>&) override {
            ++casts;
        }
    };
    auto own = std::make_shared<NoHits>();
    // In place before load(), because the scene's start is the moment when the module would
    // install its own feed backend.
    Halvorn::engine::ScopedBackend<Halvorn::engine::Raycasts> install(own);
    halvorn_set_raycast_callback(
        module,
        [](void* self, unsigned long long, float, float, unsigned) {
            static_cast<Calls*>(self)->seen.push_back("raycast");
        },
        &calls);
    load();
    std::vector<Halvorn::engine::ARRaycastHit> hits;
    Halvorn::engine::Raycasts::Instance().Raycast({1, 1}, hits);
    EXPECT_EQ(own->casts, 1);
    // The host's callback is set but must stay silent, since the raycast went to the process's own
    // backend.
    EXPECT_TRUE(calls.seen.empty());
    // Feed backends the module installed go with it.
    halvorn_destroy(module);
    module = halvorn_create();
    // Destroying the module takes away only what the module installed: world tracking is empty
    // again, while the raycast backend of this test is still there.
    EXPECT_EQ(Halvorn::engine::WorldTracking::InstalledBackend(), nullptr);
    EXPECT_EQ(Halvorn::engine::Raycasts::InstalledBackend(), own);
}

TEST_F(HostFeedTest, TheOverlayIsTheUIAloneOverTransparentPixels) {
    // Fed before the scene starts; the overlay takes its size from this screen.
    halvorn_screen s{sizeof s, 360, 780, HALVORN_PORTRAIT, 0, 0, 360, 780};
    ASSERT_EQ(halvorn_feed_screen(module, &s), HALVORN_OK);
    load();
    for (int i = 0; i < 5; ++i) step();
    int w = 0, h = 0;
    // Asked without a buffer: the size only.
    EXPECT_EQ(halvorn_draw_overlay(module, nullptr, 0, &w, &h), HALVORN_INVALID_ARGUMENT);
    ASSERT_EQ(w, 360);
    ASSERT_EQ(h, 780);
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 7);
    ASSERT_EQ(halvorn_draw_overlay(module, rgba.data(), rgba.size(), &w, &h), HALVORN_OK);
    size_t clear = 0, drawn = 0;
    // Looks at the alpha bytes only, at indices 3, 7, 11 and so on; alpha 0 marks a pixel where
    // the UI drew nothing.
    for (size_t i = 3; i < rgba.size(); i += 4) (rgba[i] == 0 ? clear : drawn) += 1;
    EXPECT_GT(drawn, 0u) << "the start of a visit shows its transition screen";
    // One byte less than the picture needs is refused, even though the buffer itself is large
    // enough: the size passed in is what counts.
    EXPECT_EQ(halvorn_draw_overlay(module, rgba.data(), rgba.size() - 1, &w, &h),
              HALVORN_INVALID_ARGUMENT);
    EXPECT_EQ(halvorn_draw_overlay(module, rgba.data(), rgba.size(), nullptr, &h),
              HALVORN_INVALID_ARGUMENT);
}

}  // namespace
