/*
 * Keeps the tracking banner current by combining an event with polling: the state-change handler
 * records only whether the session tracks, and Update reads that flag each frame to either fetch a
 * fresh reason and redraw or hide the banner. Drawing goes through ShowReason, which makes the
 * banner visible, and then SetReason, which maps m_CurrentReason to a sentence and an icon. The
 * reason must therefore be stored before ShowReason is called.
 */
#include "rack/hud/ARReasonManager.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/platform/WorldTracking.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"

#include <string>

namespace Halvorn::VazizuvIR {

void ARReasonManager::OnEnable() {
    engine::WorldTracking::StateChanged().Subscribe(this,
                                                    &ARReasonManager::ARSessionOnstateChanged);
    // Update returns at once while the banner is switched off, so a banner left active in the
    // scene has to be hidden here.
    if (!m_ShowNotTrackingReasons) hideBanner();
}

void ARReasonManager::OnDisable() {
    engine::WorldTracking::StateChanged().Unsubscribe(this,
                                                      &ARReasonManager::ARSessionOnstateChanged);
}

void ARReasonManager::Update() {
    if (!m_ShowNotTrackingReasons) return;
    if (!m_SessionTracking) {
        // Read again every frame because the reason can change while the session stays out of
        // tracking, and the handler keeps no reason.
        m_CurrentReason = engine::WorldTracking::Instance().notTrackingReason();
        ShowReason();
    } else if (!m_ReasonDisplayText || m_ReasonDisplayText->gameObject().activeSelf()) {
        // The null test comes first so that a banner without a sentence is still hidden.
        hideBanner();
    }
}

void ARReasonManager::ARSessionOnstateChanged(engine::ARSessionStateChangedEventArgs args) {
    // Every state but SessionTracking counts as not tracking, start-up states included.
    m_SessionTracking = args.state == engine::ARSessionState::SessionTracking;
}

void ARReasonManager::ShowReason() {
    if (m_ReasonParent) m_ReasonParent->SetActive(true);
    SetReason();
}

void ARReasonManager::SetReason() {
    using engine::NotTrackingReason;
    // Points at the chosen member to avoid copying the shared pointer; the default case returns,
    // so it is never null when dereferenced below.
    const std::shared_ptr<engine::Sprite>* icon = nullptr;
    std::string_view text;
    switch (m_CurrentReason) {
        case NotTrackingReason::None:
            icon = &m_NoneSprite;
            text = k_NoneText;
            break;
        case NotTrackingReason::Initializing:
        case NotTrackingReason::Relocalizing:
            icon = &m_InitRelocalSprite;
            text = k_InitRelocalText;
            break;
        case NotTrackingReason::InsufficientLight:
            icon = &m_LightSprite;
            text = k_LightText;
            break;
        case NotTrackingReason::InsufficientFeatures:
            icon = &m_FeaturesSprite;
            text = k_FeaturesText;
            break;
        case NotTrackingReason::ExcessiveMotion:
            icon = &m_MotionSprite;
            text = k_MotionText;
            break;
        case NotTrackingReason::Unsupported:
            icon = &m_UnsupportedSprite;
            text = k_UnsupportedText;
            break;
        default:
            // No entry (CameraUnavailable): the banner keeps what it showed.
            return;
    }
    if (m_ReasonDisplayText) m_ReasonDisplayText->SetText(std::string(text));
    // A sprite member left unset is assigned as well, which replaces the earlier icon with none.
    if (m_ReasonIcon) m_ReasonIcon->sprite = *icon;
}

void ARReasonManager::TestForceShowReason(engine::NotTrackingReason reason) {
    // Lasts one frame at most while not tracking, as Update then overwrites it with the platform's
    // reason; with the banner switched off, Update leaves it alone.
    m_CurrentReason = reason;
    ShowReason();
}

void ARReasonManager::hideBanner() {
    if (m_ReasonParent) m_ReasonParent->SetActive(false);
}

}  // namespace Halvorn::VazizuvIR
