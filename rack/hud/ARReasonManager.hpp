#pragma once
// The tracking-state banner: while world tracking is not tracking, a banner with an icon and one
// sentence says why, refreshed every frame from the platform's current reason; while it tracks the
// banner is hidden. Whether it tracks is learnt only from state changes, so the banner shows from
// the start until the first change to the tracking state.

#include "engine/core/Component.hpp"
#include "engine/platform/ARSessionStateChangedEventArgs.hpp"
#include "engine/platform/NotTrackingReason.hpp"

#include <memory>
#include <string_view>
#include <utility>

namespace Halvorn::engine {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace Halvorn::engine

namespace Halvorn::VazizuvIR {

class ARReasonManager : public engine::Component {
  public:
    static constexpr std::string_view k_InitRelocalText = "Initializing augmented reality.";
    static constexpr std::string_view k_MotionText = "Try moving at a slower pace.";
    static constexpr std::string_view k_LightText =
        "It's too dark. Try going to a more well lit area.";
    static constexpr std::string_view k_FeaturesText =
        "Look for more textures or details in the area.";
    static constexpr std::string_view k_UnsupportedText = "AR content is not supported.";
    static constexpr std::string_view k_NoneText = "Wait for tracking to begin.";

    // The banner is in use at all.
    bool m_ShowNotTrackingReasons = true;
    // Set in the scene: the sentence, the banner (shown and hidden as a whole), the icon.
    engine::Text* m_ReasonDisplayText = nullptr;
    engine::GameObject* m_ReasonParent = nullptr;
    engine::Image* m_ReasonIcon = nullptr;
    // Icons, set in the scene.
    std::shared_ptr<engine::Sprite> m_InitRelocalSprite;
    std::shared_ptr<engine::Sprite> m_MotionSprite;
    std::shared_ptr<engine::Sprite> m_LightSprite;
    std::shared_ptr<engine::Sprite> m_FeaturesSprite;
    std::shared_ptr<engine::Sprite> m_UnsupportedSprite;
    std::shared_ptr<engine::Sprite> m_NoneSprite;
    bool m_LocalizeText = true;
    // The reason shown last.
    engine::NotTrackingReason m_CurrentReason = engine::NotTrackingReason::None;
    // World tracking is in its tracking state (as the last state change told).
    bool m_SessionTracking = false;

    bool showNotTrackingReasons() const { return m_ShowNotTrackingReasons; }
    void SetShowNotTrackingReasons(bool value) { m_ShowNotTrackingReasons = value; }
    engine::Text* reasonDisplayText() const { return m_ReasonDisplayText; }
    void SetReasonDisplayText(engine::Text* value) { m_ReasonDisplayText = value; }
    engine::GameObject* reasonParent() const { return m_ReasonParent; }
    void SetReasonParent(engine::GameObject* value) { m_ReasonParent = value; }
    engine::Image* reasonIcon() const { return m_ReasonIcon; }
    void SetReasonIcon(engine::Image* value) { m_ReasonIcon = value; }
    const std::shared_ptr<engine::Sprite>& initRelocalSprite() const { return m_InitRelocalSprite; }
    void SetInitRelocalSprite(std::shared_ptr<engine::Sprite> value) {
        m_InitRelocalSprite = std::move(value);
    }
    const std::shared_ptr<engine::Sprite>& motionSprite() const { return m_MotionSprite; }
    void SetMotionSprite(std::shared_ptr<engine::Sprite> value) {
        m_MotionSprite = std::move(value);
    }
    const std::shared_ptr<engine::Sprite>& lightSprite() const { return m_LightSprite; }
    void SetLightSprite(std::shared_ptr<engine::Sprite> value) { m_LightSprite = std::move(value); }
    const std::shared_ptr<engine::Sprite>& featuresSprite() const { return m_FeaturesSprite; }
    void SetFeaturesSprite(std::shared_ptr<engine::Sprite> value) {
        m_FeaturesSprite = std::move(value);
    }
    const std::shared_ptr<engine::Sprite>& unsupportedSprite() const { return m_UnsupportedSprite; }
    void SetUnsupportedSprite(std::shared_ptr<engine::Sprite> value) {
        m_UnsupportedSprite = std::move(value);
    }
    const std::shared_ptr<engine::Sprite>& noneSprite() const { return m_NoneSprite; }
    void SetNoneSprite(std::shared_ptr<engine::Sprite> value) { m_NoneSprite = std::move(value); }
    bool localizeText() const { return m_LocalizeText; }
    void SetLocalizeText(bool value) { m_LocalizeText = value; }

    // Shows the banner, then SetReason.
    void ShowReason();
    // Sentence and icon of m_CurrentReason; a reason without an entry (CameraUnavailable) keeps
    // both as they were.
    void SetReason();
    // World-tracking state changes.
    void ARSessionOnstateChanged(engine::ARSessionStateChangedEventArgs args);
    // Developer hook: shows a reason now, whatever the state (the next frame hides it again while
    // tracking).
    void TestForceShowReason(engine::NotTrackingReason reason);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void hideBanner();
};

}  // namespace Halvorn::VazizuvIR
