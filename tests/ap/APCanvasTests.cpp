// The AP panel's labels for the closest access point, and the RF visualisation's grow-in and form.
#include <gtest/gtest.h>

#include "ap/APCanvas.hpp"
#include "ap/RFVisualisation.hpp"
#include "ap/WaveController.hpp"
#include "ap/scene/ApScene.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/AnimationCurve.hpp"
#include "engine/ui/Text.hpp"

#include <memory>
#include <string>
#include <vector>

namespace {

using Halvorn::AP_RF_AR::APCanvas;
using Halvorn::AP_RF_AR::ApDevice;
using Halvorn::AP_RF_AR::ApDevices;
using Halvorn::AP_RF_AR::ApScene;
using Halvorn::AP_RF_AR::RFVisualisation;
using Halvorn::AP_RF_AR::WaveController;

// Members are constructed before the constructor body runs, so the player exists when the body
// creates the objects.
struct APCanvasTest : ::testing::Test {
    APCanvasTest() {
        root = Halvorn::engine::GameObject::Create("Root");
        canvas = ApScene::AddAPCanvas(root->transform()).GetComponent<APCanvas>();
    }

    // The list is held by shared pointer, so "no list" (null) and "empty list" are different
    // inputs; the last canvas test feeds both.
    static ApDevices aps(std::vector<ApDevice> list) {
        return std::make_shared<const std::vector<ApDevice>>(std::move(list));
    }
    std::vector<std::string> labels() const {
        return {canvas->apName->text(), canvas->signal->text(), canvas->wifiExperience->text(),
                canvas->noOfClients->text()};
    }
    bool shown() const { return canvas->container->gameObject().activeSelf(); }

    Halvorn::engine::Player player;
    Halvorn::engine::GameObject* root = nullptr;
    APCanvas* canvas = nullptr;
};

// Other comes first and has the higher signal of its own (-20 against -52), yet Hall, the one with
// wireless clients, must be shown. Neither list order nor the access point's own signal decides
// here.
TEST_F(APCanvasTest, ShowsTheClosestAccessPointWithItsClients) {
    EXPECT_FALSE(shown());
    ApDevice hall;
    hall.name = "Hall";
    hall.model = "QTR9KZ";
    hall.signal = -52;
    hall.wifi_experience = 97;
    hall.wireless_clients.resize(3);
    ApDevice other;
    other.name = "Other";
    other.signal = -20;
    canvas->OnAPInfoUpdated(aps({other, hall}));
    EXPECT_TRUE(shown());
    EXPECT_EQ(labels(), (std::vector<std::string>{
                            "AP Name: <color=cyan> Hall </color>",
                            "Signal: <color=cyan> -52 dBm</color>",
                            "WiFi experience: <color=cyan>97</color>",
                            "No of Clients: <color=cyan>3</color>",
                        }));
}

// The device's own signal and experience are set to -70 and 12 so that the labels prove they are
// ignored when it has no clients. The empty name leaves just the two spaces around it.
TEST_F(APCanvasTest, WithoutClientsTheSignalIsNotAvailableAndTheExperienceFull) {
    ApDevice bare;
    bare.signal = -70;
    bare.wifi_experience = 12;
    canvas->OnAPInfoUpdated(aps({bare}));
    EXPECT_TRUE(shown());
    EXPECT_EQ(labels(), (std::vector<std::string>{
                            "AP Name: <color=cyan>  </color>",
                            "Signal: <color=cyan> N/A dBm</color>",
                            "WiFi experience: <color=cyan>100</color>",
                            "No of Clients: <color=cyan>0</color>",
                        }));
}

TEST_F(APCanvasTest, NoAccessPointHidesThePanelAndEmptiesItsLabels) {
    ApDevice hall;
    hall.name = "Hall";
    canvas->OnAPInfoUpdated(aps({hall}));
    // The panel must be showing first, or the hiding checked below would prove nothing.
    ASSERT_TRUE(shown());
    for (const ApDevices& none : {ApDevices{}, aps({})}) {
        canvas->OnAPInfoUpdated(none);
        EXPECT_FALSE(shown());
        EXPECT_EQ(labels(), (std::vector<std::string>{"", "", "", ""}));
    }
}

// The scale follows the curve over 1.5 s of game time and ends on the curve's value at 1.
TEST(WaveController, GrowsAlongItsCurveOverOneAndAHalfSeconds) {
    Halvorn::engine::Player player;
    Halvorn::engine::GameObject* object = Halvorn::engine::GameObject::Create("Wave");
    auto* wave = object->AddComponent<WaveController>();
    // The end value 2 differs from a scale of one, so a curve that was never applied cannot pass.
    wave->animationCurve = Halvorn::engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
    // A power of two is exact in floating point, so 48 steps add up to 0.75 s without rounding
    // error.
    constexpr float Dt = 1.0f / 64.0f;
    player.StepFrames(48, Dt);  // 0.75 s: t = 0.5
    EXPECT_NEAR(object->transform().localScale().x, 1.0f, 1e-4f);
    // 148 frames are about 2.31 s, well past the end. The comparisons below are exact because the
    // last step must take the curve's value at 1, not one slightly short of it.
    player.StepFrames(100, Dt);
    const Halvorn::engine::Vector3 end = object->transform().localScale();
    EXPECT_EQ(end.x, 2.0f);
    EXPECT_EQ(end.y, 2.0f);
    EXPECT_EQ(end.z, 2.0f);
    // A routine still running would write 2 over this scale in the next frames.
    object->transform().SetLocalScale(Halvorn::engine::Vector3::one());
    player.StepFrames(2, Dt);  // the routine has ended
    EXPECT_EQ(object->transform().localScale().x, 1.0f);
}

TEST(RFVisualisation, LayersSpreadTheSizesFromBottomToTop) {
    using Layer = RFVisualisation::Layer;
    // Three layers leave two steps between 0.6 and 0.2, so the size falls by 0.2 each time: 0.6,
    // 0.4, 0.2. Each bottom lies 0.1 above the one before.
    RFVisualisation::Form form{3, 0.6f, 0.2f, 0.1f, nullptr};
    const auto layers = RFVisualisation::Layers(form);
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0], (Layer{0.0f, 0.6f, 0.1f}));
    EXPECT_FLOAT_EQ(layers[1].bottom, 0.1f);
    EXPECT_FLOAT_EQ(layers[1].sizeXZ, 0.4f);
    EXPECT_FLOAT_EQ(layers[2].bottom, 0.2f);
    EXPECT_EQ(layers[2].sizeXZ, 0.2f);

    // One layer has no step to spread the sizes over; it takes the bottom size, 0.6. An amount of
    // zero gives an empty list.
    form.amountY = 1;
    EXPECT_EQ(RFVisualisation::Layers(form), (std::vector<Layer>{{0.0f, 0.6f, 0.1f}}));
    form.amountY = 0;
    EXPECT_TRUE(RFVisualisation::Layers(form).empty());
}

TEST(RFVisualisation, TheContentTemplateCarriesTheFormAndTheGrowIn) {
    Halvorn::engine::Player player;
    Halvorn::engine::GameObject* content = Halvorn::engine::Instantiate(ApScene::ContentTemplate());
    auto* rf = content->GetComponentInChildren<RFVisualisation>();
    ASSERT_NE(rf, nullptr);
    // Comparing addresses shows that the form in use is the component's own field, neither a copy
    // nor a substitute.
    EXPECT_EQ(&rf->CurrentForm(), &rf->form);
    EXPECT_GT(rf->CurrentForm().amountY, 0u);
    EXPECT_NE(rf->CurrentForm().template_, nullptr);
    // Looked up from the visualisation itself, so the grow-in has to sit on the same object.
    EXPECT_NE(rf->GetComponent<WaveController>(), nullptr);
}

}  // namespace
