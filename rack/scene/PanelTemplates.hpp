#pragma once
// Templates of the rack scene's device panels and what they are made of: the device panel (a
// world-space canvas with its DeviceUIManager wired), the port panel built on every port of a
// model's port layout (the factory PortLayout::BuildTemplates takes), the location ripple and the
// click sound.
//
// Device panel, in metres of the world:
//   Device Panel             Canvas (world space), DeviceUIManager
//     Background             Image, Animator (bool "unfold"), AnimationCallbackManager
//     Device Name, Device IP Text
//     Tracker Locator        Image: the mark on the pattern
//     Setup Check Mark       Image, hidden until the device is scanned in the set-up flow
//     Info Bar               Image
//     Port Container         active only while unfolded
//       Port Set Spawn       the port layout is instantiated here
// The panel starts unfolded. The background's states: "Unfold" (the default; its clip plays
// backwards) and "Fold", each of FoldClipLength seconds, with the event that shows or hides the
// ports where the clip ends.
//
// Port panel, on the port's own object of the layout:
//   Port <n> / WAN Port <n>  PortUIManager or WANPortUIManager, Animator (bool "blink")
//     Port UI Group          CanvasGroup (the whole panel, for filter dimming); ripples go here
//       Port Fill            Image
//       Port Number          Text
//       Indicator            CanvasGroup, Image
//         Device Image       Image
//         Device Name        Text
// The name and picture sit inside the indicator, so the empty-port marker written to an empty
// port's name is never seen (its indicator is transparent).

#include "engine/core/Template.hpp"
#include "rack/data/PortLayout.hpp"
#include "rack/data/SupportedDevices.hpp"
#include "rack/overlay/FallbackClientImages.hpp"

#include <string_view>

namespace Halvorn::engine {
class GameObject;
}

namespace Halvorn::VazizuvIR {

class PortUIManager;

class PanelTemplates {
  public:
    static constexpr std::string_view DevicePanelName = "Device Panel";
    static constexpr std::string_view FaceName = "Face";
    static constexpr std::string_view BackgroundName = "Background";
    static constexpr std::string_view DeviceNameName = "Device Name";
    static constexpr std::string_view DeviceIPName = "Device IP";
    static constexpr std::string_view TrackerLocatorName = "Tracker Locator";
    static constexpr std::string_view SetupCheckMarkName = "Setup Check Mark";
    static constexpr std::string_view InfoBarName = "Info Bar";
    static constexpr std::string_view PortContainerName = "Port Container";
    static constexpr std::string_view PortSetSpawnName = "Port Set Spawn";

    static constexpr std::string_view PortUIGroupName = "Port UI Group";
    static constexpr std::string_view PortFillName = "Port Fill";
    static constexpr std::string_view PortNumberName = "Port Number";
    static constexpr std::string_view IndicatorName = "Indicator";
    static constexpr std::string_view DeviceImageName = "Device Image";

    static constexpr std::string_view RippleName = "Location Ripple";
    static constexpr std::string_view ClickSoundName = "Click";

    // Animator states.
    static constexpr std::string_view UnfoldState = "Unfold";
    static constexpr std::string_view FoldState = "Fold";
    static constexpr std::string_view IdleState = "Idle";
    static constexpr std::string_view BlinkState = "Blink";
    static constexpr std::string_view RippleState = "Ripple";
    // The event of the fold clips.
    static constexpr std::string_view ShowPortEvent = "animationCompletedShowPort";
    static constexpr float FoldClipLength = 0.25f;
    static constexpr float BlinkClipLength = 0.5f;
    static constexpr float RippleClipLength = 1.0f;

    // Size of a port panel: a little less than the layout's pitch.
    static constexpr float PortWidth = PortLayout::ColumnPitch * 0.9f;
    static constexpr float PortHeight = PortLayout::RowPitch * 0.9f;

    static engine::Template DevicePanel();

    // Builds the port panel of `slot` on its object (a WANPortUIManager on a WAN port), with the
    // ripple template and these fallback pictures.
    static PortUIManager* BuildPortPanel(engine::GameObject& portObject,
                                         const SupportedDevices::PortSlot& slot,
                                         const FallbackClientImages& fallbacks);
    // BuildPortPanel with these fallback pictures, for PortLayout::BuildTemplates.
    static PortLayout::PortPanelFactory PortPanelFactory(FallbackClientImages fallbacks);

    // The ripple on a located client's port: an image with a looping animator.
    static engine::Template Ripple();
    // The click: plays "click" once when instantiated and removes itself at the end of the frame
    // after.
    static engine::Template ClickSound();
};

}  // namespace Halvorn::VazizuvIR
