// The HUD in the composed rack scene: the transition screen while the device list is awaited,
// cleared by the device list, the calibration canvas after it, the guidance labels it provides and
// the corrupted-record confirmation deleting the stored record.
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "rack/hud/HUDUIManager.hpp"
#include "rack/hud/IntroMessageManager.hpp"
#include "rack/hud/TransitionUIManager.hpp"
#include "tests/rack/app/RackSceneFixture.hpp"

namespace {

using Halvorn::VazizuvIR::HUDUIManager;
using Halvorn::VazizuvIR::IntroMessageManager;
using Halvorn::VazizuvIR::TransitionUIManager;
using halvorn_test::RackSceneTest;

TEST_F(RackSceneTest, TheHUDFollowsTheStartOfAVisit) {
    loadAndStart();
    HUDUIManager* hud = HUDUIManager::Instance();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(IntroMessageManager::Instance(), nullptr);
    EXPECT_EQ(IntroMessageManager::Instance()->hud.get(), hud);
    ASSERT_NE(hud->exitARTransitionButton, nullptr);
    ASSERT_NE(hud->exitARActionButton, nullptr);
    ASSERT_NE(hud->confirmButton, nullptr);

    TransitionUIManager* transition = TransitionUIManager::Instance();
    ASSERT_NE(transition, nullptr);
    EXPECT_TRUE(transition->transitionCanvas->activeSelf());
    EXPECT_EQ(transition->transitionMsgText->text(), "Getting devices data from Ferrox Network...");
    EXPECT_TRUE(hud->TintBoxRenderer()->enabled());

    Halvorn::engine::LogCapture cap;
    ASSERT_TRUE(send("onSDNDataUpdate", R"([{"mac":"aa:bb"}])"));
    player.Step();
    EXPECT_TRUE(cap.contains("Clearing transition canvas"));
    EXPECT_FALSE(transition->transitionCanvas->activeSelf());
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_CountFeaturePoints);
    ASSERT_TRUE(hud->calibrationUI);
    ASSERT_NE(hud->caliTitle(), nullptr);
    EXPECT_EQ(hud->caliTitle()->text(), "Let's Calibrate");

    // A stored record the module cannot read: the alignment confirmation, whose confirm button
    // asks the host to delete the record.
    host.calls.clear();
    ASSERT_TRUE(send("onSpatialRecordUpdate", "{not json"));
    player.Step();
    EXPECT_TRUE(transition->actionPanel->activeInHierarchy());
    ASSERT_TRUE(hud->confirmButton->Click());
    player.Step();
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back().name, "delete_spatial_record");
    EXPECT_EQ(transition->transitionMsgText->text(), "Removing scanned AR devices...");
}

}  // namespace
