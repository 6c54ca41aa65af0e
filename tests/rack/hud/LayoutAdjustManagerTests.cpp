// The layout managers of the rack screens over explicit frames: the notch-free status bar, the
// frames and slots per orientation, the calibration grid and edges, and the scan window centre
// reported at the end of the frame.
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Rect.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "rack/hud/Cali_LayoutAdjustManager.hpp"
#include "rack/hud/HUDScreenTemplates.hpp"
#include "rack/hud/Inspect_LayoutAdjustManager.hpp"
#include "rack/hud/Setup_LayoutAdjustManager.hpp"
#include "rack/overlay/RackDevicesManager.hpp"

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Halvorn::VazizuvIR;
using Halvorn::engine::ScreenOrientation;

// The rack devices manager takes the scan window centre at the end of the frame it was asked in;
// each step starts from a mark that no report leaves behind.
const Halvorn::engine::Vector2 NotReported(-1.0f, -1.0f);

// Fixture with a portrait phone screen of 1080 by 2340 and a rack devices manager that receives
// the scan window centre. Tests build a screen from its template, then advance it with step or
// rotate and look at the result.
struct LayoutTest : ::testing::Test {
    LayoutTest() {
        // The screen settings are static, so they are set for every test and a rotation made by an
        // earlier one has no effect.
        Halvorn::engine::Screen::SetResolution(1080, 2340);
        Halvorn::engine::Screen::SetOrientation(ScreenOrientation::Portrait);
        devices =
            Halvorn::engine::GameObject::Create("Rack Devices")->AddComponent<RackDevicesManager>();
    }

    // One frame; the centre reported in it, or NotReported.
    Halvorn::engine::Vector2 step() {
        devices->scanWindowCenter = NotReported;
        player.Step();
        return devices->scanWindowCenter;
    }
    Halvorn::engine::Vector2 rotate(ScreenOrientation o) {
        const bool landscape =
            o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
        // The resolution is swapped together with the orientation, before the frame runs, so the
        // layout sees a matching pair: 2340 by 1080 for landscape. Any other orientation gets the
        // portrait size.
        Halvorn::engine::Screen::SetResolution(landscape ? 2340 : 1080, landscape ? 1080 : 2340);
        Halvorn::engine::Screen::SetOrientation(o);
        return step();
    }
    // Lists the children in sibling order, so comparing two lists checks their order as well as
    // their presence.
    static std::vector<std::string> names(const Halvorn::engine::Transform* slot) {
        std::vector<std::string> out;
        for (int i = 0; i < slot->childCount(); ++i)
            out.push_back(slot->GetChild(i)->gameObject().name());
        return out;
    }

    // Members are built before the constructor body runs, so the player already exists when the
    // rack devices object is created there.
    Halvorn::engine::Player player;
    RackDevicesManager* devices = nullptr;
};

TEST_F(LayoutTest, PhoneStatusBarsWithAndWithoutANotch) {
    for (bool notch : {false, true}) {
        SCOPED_TRACE(notch ? "notch" : "no notch");
        Halvorn::engine::GameObject* cali =
            Halvorn::engine::Instantiate(HUDScreenTemplates::CalibrationCanvas(false));
        auto* c = cali->GetComponent<Cali_LayoutAdjustManager>();
        Halvorn::engine::GameObject* setup =
            Halvorn::engine::Instantiate(HUDScreenTemplates::SetupCanvas(false));
        auto* s = setup->GetComponent<Setup_LayoutAdjustManager>();
        c->emitUIComps(DeviceScreenFeature(false, notch));
        s->emitUIComps(DeviceScreenFeature(false, notch));
        // The starting values are read before the frame runs, because the checks below measure
        // what changes by the end of it.
        const float barBefore = c->statusBarTrans->sizeDelta().y;
        const Halvorn::engine::Vector2 contentSize = c->appContentTrans->sizeDelta();
        const Halvorn::engine::Vector2 contentPos = c->appContentTrans->anchoredPosition();
        step();
        // Without a notch the bar is set to 60 high. With one it keeps the height from the
        // template.
        EXPECT_FLOAT_EQ(c->statusBarTrans->sizeDelta().y, notch ? barBefore : 60.0f);
        EXPECT_FLOAT_EQ(s->statusBarTrans->sizeDelta().y, notch ? barBefore : 60.0f);
        // Without a notch the content grows by 72 and also moves up by 72. With one, both stay as
        // they were.
        EXPECT_FLOAT_EQ(c->appContentTrans->sizeDelta().y, contentSize.y + (notch ? 0 : 72));
        EXPECT_FLOAT_EQ(c->appContentTrans->anchoredPosition().y, contentPos.y + (notch ? 0 : 72));
        // Both screens are removed and given a frame before the next pass builds its own pair.
        Halvorn::engine::Object::Destroy(cali);
        Halvorn::engine::Object::Destroy(setup);
        step();
    }
}

TEST_F(LayoutTest, PhoneCalibrationRotatesAndComesBackInOrder) {
    Halvorn::engine::GameObject* cali =
        Halvorn::engine::Instantiate(HUDScreenTemplates::CalibrationCanvas(false));
    auto* c = cali->GetComponent<Cali_LayoutAdjustManager>();
    c->emitUIComps(DeviceScreenFeature(false, true));
    step();
    std::vector<std::vector<std::string>> before;
    // Remembers what each portrait slot holds, as the reference for both rotations.
    for (Halvorn::engine::Transform* slot : c->layoutRootsPortrait) before.push_back(names(slot));
    EXPECT_TRUE(c->layoutFrames.portrait->activeSelf());
    // The window's lower edge and the state panel's upper edge share one value, so the two meet:
    // 640 in portrait and 125 in landscape.
    EXPECT_NEAR(c->caliWindowRectTrans->offsetMin().y, 640.0f, 0.01f);
    EXPECT_NEAR(c->caliStateRectTrans->offsetMax().y, 640.0f, 0.01f);

    rotate(ScreenOrientation::LandscapeLeft);
    EXPECT_FALSE(c->layoutFrames.portrait->activeSelf());
    EXPECT_TRUE(c->layoutFrames.landscape->activeSelf());
    EXPECT_NEAR(c->caliWindowRectTrans->offsetMin().y, 125.0f, 0.01f);
    EXPECT_NEAR(c->caliStateRectTrans->offsetMax().y, 125.0f, 0.01f);
    for (size_t i = 0; i < c->layoutRootsLandscape.size(); ++i) {
        // Content moves from portrait slot i to landscape slot i in unchanged order, and the
        // portrait slot is left empty.
        EXPECT_EQ(names(c->layoutRootsLandscape[i]), before[i]);
        EXPECT_EQ(c->layoutRootsPortrait[i]->childCount(), 0);
        auto* grid = dynamic_cast<Halvorn::engine::RectTransform*>(c->layoutRootsLandscape[i]);
        // The slots share the screen width by ratio: the centre one gets 0.4 of 2340, which is
        // 936, and the others 0.3, which is 702.
        const bool centre = grid->gameObject().name() == "Center";
        EXPECT_FLOAT_EQ(grid->sizeDelta().x, (centre ? 0.4f : 0.3f) * 2340.0f);
    }

    // Upside down counts as portrait, so the same frame, the same edges and the original slot
    // contents must come back.
    rotate(ScreenOrientation::PortraitUpsideDown);
    EXPECT_TRUE(c->layoutFrames.portrait->activeSelf());
    EXPECT_NEAR(c->caliWindowRectTrans->offsetMin().y, 640.0f, 0.01f);
    for (size_t i = 0; i < c->layoutRootsPortrait.size(); ++i)
        EXPECT_EQ(names(c->layoutRootsPortrait[i]), before[i]);

    // Neither portrait nor landscape: nothing moves.
    c->orientationHandler(static_cast<ScreenOrientation>(17));
    // The handler was called directly, without a frame, so these checks show that the call itself
    // changed nothing.
    EXPECT_TRUE(c->layoutFrames.portrait->activeSelf());
    EXPECT_NEAR(c->caliWindowRectTrans->offsetMin().y, 640.0f, 0.01f);
    for (size_t i = 0; i < c->layoutRootsPortrait.size(); ++i)
        EXPECT_EQ(names(c->layoutRootsPortrait[i]), before[i]);
}

TEST_F(LayoutTest, TheSetupScreenReportsTheOutlineOnEveryRotation) {
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        Halvorn::engine::GameObject* setup =
            Halvorn::engine::Instantiate(HUDScreenTemplates::SetupCanvas(tablet));
        // Looked up by the base type, so the same test body serves the phone and the tablet
        // template.
        auto* s = setup->GetComponent<Setup_LayoutAdjustManagerBase>();
        auto outlineCentre = [s] {
            // Worked out from the outline's pixel rectangle as corner plus half the size,
            // independently of the value the screen reports.
            const Halvorn::engine::Rect r = Halvorn::engine::RectTransformUtility::PixelRect(
                *s->scanWindowPositionManager->scanWindowOutlineTrans.get());
            return Halvorn::engine::Vector2(r.x + r.width / 2, r.y + r.height / 2);
        };
        // Start-up, a turn to landscape and back: each reports where the outline is then.
        for (std::optional<ScreenOrientation> o :
             {std::optional<ScreenOrientation>(), std::optional(ScreenOrientation::LandscapeRight),
              std::optional(ScreenOrientation::Portrait)}) {
            // The empty entry stands for start-up, a plain frame with no rotation.
            const Halvorn::engine::Vector2 reported = o ? rotate(*o) : step();
            // Taken after the frame, because the layout may move the outline during it and the
            // report has to match the final place.
            const Halvorn::engine::Vector2 expected = outlineCentre();
            EXPECT_NEAR(reported.x, expected.x, 0.01f);
            EXPECT_NEAR(reported.y, expected.y, 0.01f);
            // An empty optional never equals a value, so at start-up the landscape frame is
            // expected to be off.
            EXPECT_EQ(s->layoutFrames.landscape->activeSelf(),
                      o == ScreenOrientation::LandscapeRight);
        }
        // No rotation, no report.
        EXPECT_EQ(step(), NotReported);
        // The phone screen is removed and given a frame before the tablet one is built.
        Halvorn::engine::Object::Destroy(setup);
        step();
    }
}

TEST_F(LayoutTest, InspectionReportsTheOutlineAtStartAndTheScreenCentreAfterARotation) {
    Halvorn::engine::GameObject* inspect =
        Halvorn::engine::Instantiate(HUDScreenTemplates::InspectCanvas(false));
    auto* m = inspect->GetComponent<Inspect_LayoutAdjustManager>();
    // The outline sits off the screen centre.
    m->scanWindowPositionManager->scanWindowOutlineTrans->SetAnchoredPosition({100.0f, 300.0f});
    // Half of 1080 by 2340 is 540 and 1170. The shift of 100 and 300 makes the outline's centre
    // 640 and 1470, so it cannot be mistaken for the screen centre.
    const Halvorn::engine::Vector2 atStart = step();
    EXPECT_NEAR(atStart.x, 540.0f + 100.0f, 0.01f);
    EXPECT_NEAR(atStart.y, 1170.0f + 300.0f, 0.01f);
    EXPECT_TRUE(m->inspectOrientationManager.statusBar->activeSelf());

    const Halvorn::engine::Vector2 turned = rotate(ScreenOrientation::LandscapeLeft);
    // On the turned screen of 2340 by 1080 the report is exactly half of each side, with no trace
    // of the outline's shift.
    EXPECT_FLOAT_EQ(turned.x, 1170.0f);
    EXPECT_FLOAT_EQ(turned.y, 540.0f);
    // The status bar is hidden in landscape and must return with portrait.
    EXPECT_FALSE(m->inspectOrientationManager.statusBar->activeSelf());

    rotate(ScreenOrientation::Portrait);
    EXPECT_TRUE(m->inspectOrientationManager.statusBar->activeSelf());
}

TEST(ScanWindowPositionTest, WithoutAnOutlineItIsTheMiddleOfTheScreen) {
    Halvorn::engine::Player player;
    Halvorn::engine::Screen::SetResolution(800, 600);
    // Default-built, so it has no outline and falls back to half the resolution: 800 by 600 gives
    // 400 and 300.
    const ScanWindowPositionManager empty;
    EXPECT_FLOAT_EQ(empty.getScanWindowPos().x, 400.0f);
    EXPECT_FLOAT_EQ(empty.getScanWindowPos().y, 300.0f);
}

TEST(LayoutSlotsTest, SlotsOfDifferentLengthsMoveTheCommonOnesOnly) {
    Halvorn::engine::Player player;
    Halvorn::engine::GameObject* a = Halvorn::engine::GameObject::Create("A");
    Halvorn::engine::GameObject* b = Halvorn::engine::GameObject::Create("B");
    Halvorn::engine::GameObject* c = Halvorn::engine::GameObject::Create("C");
    Halvorn::engine::GameObject::Create("1", &a->transform());
    Halvorn::engine::GameObject::Create("2", &a->transform());
    Halvorn::engine::GameObject::Create("3", &c->transform());
    // Slots are paired by index, sources first and targets second. A goes to B with its children
    // in order, while C has no partner and keeps its child.
    LayoutAdjustManagerBase::MoveContent({&a->transform(), &c->transform()}, {&b->transform()});
    EXPECT_EQ(a->transform().childCount(), 0);
    ASSERT_EQ(b->transform().childCount(), 2);
    EXPECT_EQ(b->transform().GetChild(0)->gameObject().name(), "1");
    EXPECT_EQ(c->transform().childCount(), 1);
}

}  // namespace
