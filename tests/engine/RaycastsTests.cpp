/*
 * Checks how Raycast filters, sorts and replaces hits, with a fake backend behind the Raycasts
 * singleton. The fixture installs the fake, so a call on Raycasts::Instance() reaches its CastRay,
 * which records the request and hands back canned hits in scrambled order. The tests then compare
 * the ids left in the list with the expected order. Each test gets a fresh fixture, so the cast
 * count and the answer start anew.
 */
#include "engine/platform/Raycasts.hpp"
#include "engine/platform/ScopedBackend.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Halvorn::engine {
namespace {

// Answers every cast with the same hits, in the order given.
class FakeRaycasts : public Raycasts {
  public:
    std::vector<ARRaycastHit> answer;
    int casts = 0;
    Vector2 lastPoint;
    TrackableType lastTypes = TrackableType::None;

  protected:
    void CastRay(Vector2 screenPoint, TrackableType types,
                 std::vector<ARRaycastHit>& hits) override {
        ++casts;
        lastPoint = screenPoint;
        lastTypes = types;
        // Appends without looking at types, so the kinds that the tests see filtered out must be
        // removed by Raycast itself, as must anything already in the caller's list.
        hits.insert(hits.end(), answer.begin(), answer.end());
    }
};

ARRaycastHit hit(float distance, TrackableType type, uint64_t id) {
    ARRaycastHit h;
    h.distance = distance;
    h.hitType = type;
    h.trackableId = id;
    h.pose.position = {0, 0, distance};
    return h;
}

std::vector<uint64_t> ids(const std::vector<ARRaycastHit>& hits) {
    std::vector<uint64_t> out;
    for (const auto& h : hits) out.push_back(h.trackableId);
    return out;
}

class RaycastsTest : public ::testing::Test {
  protected:
    RaycastsTest() : install(fake) {
        // Sorted by distance the usable hits are 2 and 4 (0.7), 9 (0.9), 3 (1.2) and 1 (2.5); 5 to
        // 8 must be dropped even when all kinds are asked for.
        fake->answer = {
            hit(2.5f, TrackableType::PlaneInsidePolygon, 1),
            hit(0.7f, TrackableType::FeaturePoint, 2),
            hit(1.2f, TrackableType::PlaneEstimated, 3),
            hit(0.7f, TrackableType::PlaneInfinite, 4),  // ties with 2: stays after it
            hit(0.1f, TrackableType::None, 5),           // no kind
            hit(0.2f, TrackableType::Planes, 6),         // several kinds at once
            hit(NAN, TrackableType::FeaturePoint, 7),
            hit(-1.0f, TrackableType::FeaturePoint, 8),  // behind the camera
            hit(0.9f, TrackableType::PlaneInsideBounds, 9),
        };
    }
    // Must stay declared above install: members are constructed in declaration order, and install
    // is given this pointer.
    std::shared_ptr<FakeRaycasts> fake = std::make_shared<FakeRaycasts>();
    ScopedBackend<Raycasts> install;
};

TEST_F(RaycastsTest, HitsComeNearestFirstAndOnlyOfTheKindsAskedFor) {
    struct Case {
        TrackableType types;
        std::vector<uint64_t> expected;
    };
    const Case cases[] = {
        {TrackableType::All, {2, 4, 9, 3, 1}},
        {TrackableType::Planes, {4, 9, 3, 1}},
        {TrackableType::FeaturePoint, {2}},
        {TrackableType::PlaneInsidePolygon | TrackableType::PlaneEstimated, {3, 1}},
    };
    std::vector<ARRaycastHit> hits{hit(0.0f, TrackableType::FeaturePoint, 99)};  // stale content
    for (const Case& c : cases) {
        const bool any = Raycasts::Instance().Raycast({540, 1200}, hits, c.types);
        EXPECT_EQ(any, !c.expected.empty());
        EXPECT_EQ(ids(hits), c.expected);
        EXPECT_EQ(fake->lastTypes, c.types);
    }
    EXPECT_EQ(fake->lastPoint.x, 540);
    EXPECT_EQ(fake->lastPoint.y, 1200);
}

TEST_F(RaycastsTest, NothingToHit) {
    std::vector<ARRaycastHit> hits{hit(1.0f, TrackableType::FeaturePoint, 99)};
    // Asking for no kinds empties the list and returns false without reaching the backend, hence
    // zero casts.
    EXPECT_FALSE(Raycasts::Instance().Raycast({0, 0}, hits, TrackableType::None));
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(fake->casts, 0);

    fake->answer.clear();
    EXPECT_FALSE(Raycasts::Instance().Raycast({0, 0}, hits));
    Raycasts::ResetBackend();
    // A hit the fake would deliver, to show that it is no longer consulted after the reset.
    fake->answer = {hit(1.0f, TrackableType::FeaturePoint, 1)};
    EXPECT_FALSE(Raycasts::Instance().Raycast({0, 0}, hits));  // the null backend
    EXPECT_TRUE(hits.empty());
}

}  // namespace
}  // namespace Halvorn::engine
