// The tracking-state banner over explicit frames, against a world-tracking backend whose state and
// reason the test sets.
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Template.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "engine/platform/WorldTracking.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "rack/hud/ARReasonManager.hpp"
#include "rack/hud/HUDWidgetTemplates.hpp"

#include <memory>
#include <string>

namespace {

using Halvorn::engine::ARSessionState;
using Halvorn::engine::NotTrackingReason;
using Halvorn::VazizuvIR::ARReasonManager;
using Halvorn::VazizuvIR::HUDWidgetTemplates;

// Tests drive it in two ways. Assigning the fields changes only what a poll returns, while Change
// also raises the notification, and several tests depend on that difference.
class FakeWorldTracking : public Halvorn::engine::WorldTracking {
  public:
    ARSessionState state = ARSessionState::SessionInitializing;
    NotTrackingReason reason = NotTrackingReason::Initializing;

    ARSessionState sessionState() const override { return state; }
    NotTrackingReason notTrackingReason() const override { return reason; }
    Halvorn::engine::Pose cameraPose() const override { return Halvorn::engine::Pose::identity(); }

    // What a backend does on a change of its session.
    void Change(ARSessionState next) {
        // Stored before the raise, so a listener that asks for sessionState() during the
        // notification already sees the new state.
        state = next;
        StateChanged().Raise({next});
    }
};

// Shared by the Initializing and Relocalizing reasons, which also use the same icon.
constexpr const char* InitText = "Initializing augmented reality.";

// The banner is not made in SetUp: each test calls build() itself, so it can set the backend's
// state or count listeners before the banner is enabled.
struct BannerTest : ::testing::Test {
    void build() {
        manager = Halvorn::engine::Instantiate(HUDWidgetTemplates::TrackingBanner())
                      ->GetComponent<ARReasonManager>();
    }
    bool shown() const { return manager->m_ReasonParent->activeSelf(); }
    std::string sentence() const { return manager->m_ReasonDisplayText->text(); }
    std::string icon() const {
        const auto& sprite = manager->m_ReasonIcon->sprite;
        // The fallback for a missing sprite differs from "None", which is the name of the real
        // icon for the None reason.
        return sprite ? sprite->name : std::string("(none)");
    }

    Halvorn::engine::Player player;
    std::shared_ptr<FakeWorldTracking> tracking = std::make_shared<FakeWorldTracking>();
    // Must be declared after tracking, because its initializer reads that member. Members are
    // destroyed in reverse order, so the backend is uninstalled before the fixture releases the
    // fake and the player.
    Halvorn::engine::ScopedBackend<Halvorn::engine::WorldTracking> install{tracking};
    // Null until build() has run. It does not own the component, so it must not be used once the
    // object has been destroyed.
    ARReasonManager* manager = nullptr;
};

// The session never reports tracking here, so each step refreshes the banner from the reason just
// set. CameraUnavailable is absent from the table because it has no sentence of its own; the next
// test covers it.
TEST_F(BannerTest, EveryReasonHasItsSentenceAndIcon) {
    build();
    struct Case {
        NotTrackingReason reason;
        std::string sentence;
        std::string icon;
    };
    const Case cases[] = {
        {NotTrackingReason::None, "Wait for tracking to begin.", "None"},
        {NotTrackingReason::Initializing, InitText, "InitRelocal"},
        {NotTrackingReason::Relocalizing, InitText, "InitRelocal"},
        {NotTrackingReason::InsufficientLight, "It's too dark. Try going to a more well lit area.",
         "Light"},
        {NotTrackingReason::InsufficientFeatures, "Look for more textures or details in the area.",
         "Features"},
        {NotTrackingReason::ExcessiveMotion, "Try moving at a slower pace.", "Motion"},
        {NotTrackingReason::Unsupported, "AR content is not supported.", "Unsupported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Halvorn::engine::NotTrackingReasonName(c.reason));
        tracking->reason = c.reason;
        player.Step();
        EXPECT_TRUE(shown());
        EXPECT_EQ(manager->m_CurrentReason, c.reason);
        EXPECT_EQ(sentence(), c.sentence);
        EXPECT_EQ(icon(), c.icon);
    }
}

TEST_F(BannerTest, CameraUnavailableKeepsThePreviousSentenceAndIcon) {
    build();
    tracking->reason = NotTrackingReason::ExcessiveMotion;
    player.Step();
    // Hidden by hand, so the later check proves that the frame switched the banner on again and
    // did not merely leave it visible.
    manager->m_ReasonParent->SetActive(false);
    tracking->reason = NotTrackingReason::CameraUnavailable;
    player.Step();
    EXPECT_TRUE(shown());
    EXPECT_EQ(manager->m_CurrentReason, NotTrackingReason::CameraUnavailable);
    EXPECT_EQ(sentence(), "Try moving at a slower pace.");
    EXPECT_EQ(icon(), "Motion");
}

TEST_F(BannerTest, FollowsTheSessionStateChanges) {
    build();
    // From the first frame, while world tracking starts.
    player.Step();
    EXPECT_TRUE(shown());
    EXPECT_EQ(sentence(), InitText);

    tracking->Change(ARSessionState::SessionTracking);
    // The flag changes inside the notification, before another frame has run.
    EXPECT_TRUE(manager->m_SessionTracking);
    player.Step();
    EXPECT_FALSE(shown());
    // A reason reported while tracking is not shown.
    tracking->reason = NotTrackingReason::InsufficientLight;
    // The reason is polled, but after a tracking notification it must not bring the banner back,
    // even over several frames.
    player.StepFrames(3);
    EXPECT_FALSE(shown());

    tracking->Change(ARSessionState::SessionInitializing);
    tracking->reason = NotTrackingReason::Relocalizing;
    player.Step();
    EXPECT_TRUE(shown());
    EXPECT_EQ(sentence(), InitText);
    // Refreshed every frame from the reason of the moment.
    tracking->reason = NotTrackingReason::InsufficientFeatures;
    player.Step();
    EXPECT_EQ(sentence(), "Look for more textures or details in the area.");
}

TEST_F(BannerTest, EnabledAfterTrackingStartedShowsUntilTheNextChange) {
    // Set directly, so no notification is raised. The banner learns of tracking only from a
    // notification, which is why it still shows after five frames.
    tracking->state = ARSessionState::SessionTracking;
    tracking->reason = NotTrackingReason::None;
    build();
    player.StepFrames(5);
    EXPECT_TRUE(shown());
    EXPECT_EQ(sentence(), "Wait for tracking to begin.");
    // The state is the same as before; it is the raise itself that lets the banner hide.
    tracking->Change(ARSessionState::SessionTracking);
    player.Step();
    EXPECT_FALSE(shown());
}

TEST_F(BannerTest, ForcedReasonShowsWhileTrackingUntilTheNextFrame) {
    build();
    tracking->Change(ARSessionState::SessionTracking);
    player.Step();
    ASSERT_FALSE(shown());
    // Takes effect at once, without a frame. The next step applies the normal rule again and hides
    // it, since the session is tracking.
    manager->TestForceShowReason(NotTrackingReason::Unsupported);
    EXPECT_TRUE(shown());
    EXPECT_EQ(sentence(), "AR content is not supported.");
    EXPECT_EQ(icon(), "Unsupported");
    player.Step();
    EXPECT_FALSE(shown());
}

TEST_F(BannerTest, SwitchedOffTheBannerStaysHidden) {
    build();
    player.Step();
    ASSERT_TRUE(shown());
    manager->SetShowNotTrackingReasons(false);
    // Hidden when enabled.
    manager->SetEnabled(false);
    manager->SetEnabled(true);
    EXPECT_FALSE(shown());
    // Ends on SessionInitializing on purpose: the session is then not tracking, so switching the
    // banner on again below is enough to show it without a further state change.
    for (auto state : {ARSessionState::SessionTracking, ARSessionState::SessionInitializing}) {
        tracking->Change(state);
        tracking->reason = NotTrackingReason::ExcessiveMotion;
        player.StepFrames(2);
        EXPECT_FALSE(shown());
    }
    manager->SetShowNotTrackingReasons(true);
    player.Step();
    EXPECT_TRUE(shown());
    EXPECT_EQ(sentence(), "Try moving at a slower pace.");
}

TEST_F(BannerTest, LeavesTheNotificationWhenDisabledOrDestroyed) {
    // The notification is static and shared by all backends, so the test compares against the
    // count found beforehand instead of assuming zero.
    const size_t before = Halvorn::engine::WorldTracking::StateChanged().Count();
    build();
    EXPECT_EQ(Halvorn::engine::WorldTracking::StateChanged().Count(), before + 1);

    // A change while disabled is not heard: still not tracking afterwards.
    manager->SetEnabled(false);
    tracking->Change(ARSessionState::SessionTracking);
    manager->SetEnabled(true);
    // The backend is tracking by now, but enabling does not query it, so the flag keeps its old
    // value.
    EXPECT_FALSE(manager->m_SessionTracking);
    player.Step();
    EXPECT_TRUE(shown());

    Halvorn::engine::Object::Destroy(&manager->gameObject());
    // The step lets the destruction take effect; manager must not be used after this.
    player.Step();
    EXPECT_EQ(Halvorn::engine::WorldTracking::StateChanged().Count(), before);
    // Raised once more with the banner gone: a listener left behind would be called on a destroyed
    // object.
    tracking->Change(ARSessionState::SessionInitializing);
}

}  // namespace
