/*
 * Applies port data to one port panel and runs its filter, ripple and blink. Each update stores
 * the data first and then derives picture, indicator and fill from the stored fields. Work that
 * needs an active object is put off: the picture address and the pending blink wait in fields
 * until OnEnable picks them up.
 */
#include "rack/overlay/PortUIManager.hpp"

#include "engine/core/Color.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "rack/data/AppManagerBase.hpp"
#include "rack/overlay/SpriteLoader.hpp"

namespace Halvorn::VazizuvIR {

namespace {

bool isEmptyName(const std::string& name) {
    return name == PortUIData::EmptyPortName;
}

}  // namespace

SpriteLoader* PortUIManager::sceneSpriteLoader() {
    return SpriteLoader::SceneLoader();
}

void PortUIManager::setPortNumberText() {
    // The index is widened before adding 1 so that the largest integer cannot overflow; index 0 is
    // shown as "1".
    if (portNumberText) portNumberText->SetText(std::to_string(int64_t{portNumber} + 1));
}

void PortUIManager::updateUIAttributes(const PortUIData& portUIData) {
    portNumber = portUIData.portNumber;
    portActive = portUIData.portActive;
    setPortNumberText();
    deviceName = portUIData.deviceNameString;
    if (deviceNameText) deviceNameText->SetText(deviceName);
    model = portUIData.model;
    macAddr = portUIData.macAddr;
    deviceImgURL = portUIData.deviceImgURL;
    // The model and MAC must already be stored, because prepareImage builds its key from them.
    prepareImage(deviceImgURL);
    UpdateActiveFlags();
}

void PortUIManager::UpdateActiveFlags() {
    float indicator = 0.0f;
    engine::Color fill = engine::Color::black();
    if (!isEmptyName(deviceName)) {
        indicator = portActive ? 1.0f : 0.5f;
        if (portActive) fill = engine::Color::white();
    }
    if (portIndicatorGroup) portIndicatorGroup->SetAlpha(indicator);
    if (portFillImage) portFillImage->color = fill;
}

void PortUIManager::prepareImage(const std::string& imgURL) {
    if (!gameObject().activeInHierarchy()) return;
    SpriteLoader* loader = sceneSpriteLoader();
    if (!loader) return;
    // The MAC stands in as the key when the attachment has no model.
    const std::string& key = model.empty() ? macAddr : model;
    loader->prepareImage(imgURL, key, deviceImg, fallbackClientImages.ClientWired);
    // Recorded only once the loader has been asked. After either early return above, the old
    // address still differs from a new one, and OnEnable asks again.
    oldDeviceImgURL = imgURL;
}

void PortUIManager::applyFilterOutOpacity(bool status) {
    const float a = status ? 0.5f : 1.0f;
    if (portUICanvasGroup) portUICanvasGroup->SetAlpha(a);
    if (!portIndicatorGroup) return;
    if (isEmptyName(deviceName))
        portIndicatorGroup->SetAlpha(0.0f);
    else
        portIndicatorGroup->SetAlpha(portActive ? a : 0.5f);
}

engine::GameObject* PortUIManager::findRipple() const {
    if (!portUIGroup) return nullptr;
    const std::string name = RippleInstanceName();
    for (engine::Transform* child : portUIGroup->children()) {
        engine::GameObject& object = child->gameObject();
        // An object waiting to be destroyed is still a child until the frame ends. Without this
        // test the removal loop in requestLocationRipple would find the same ripple forever.
        if (object.name() == name && !object.destroyRequested()) return &object;
    }
    return nullptr;
}

void PortUIManager::requestLocationRipple(bool status) {
    AppManagerBase::LogVerbose(std::string("requestLocationRipple ") + (status ? "True" : "False"));
    if (status) {
        // Lifts the dimming that locateClient has just put on every port of the panel, so the
        // located port stands out.
        applyFilterOutOpacity(false);
        // A second request keeps the one ripple: a later removal must leave none behind.
        if (!findRipple()) engine::Instantiate(rippleTemplate, portUIGroup);
    } else {
        // Every ripple goes, each at the end of the frame.
        while (engine::GameObject* ripple = findRipple()) {
            AppManagerBase::LogVerbose("requestLocationRipple destroying " + ripple->name());
            engine::Object::Destroy(ripple);
        }
    }
    if (gameObject().activeInHierarchy()) {
        if (portBlinkAnimator) portBlinkAnimator->SetBool(BlinkParameter, status);
    } else {
        pendingBlinkAniBool = status;
    }
}

void PortUIManager::OnEnable() {
    if (portBlinkAnimator) portBlinkAnimator->SetBool(BlinkParameter, pendingBlinkAniBool);
    // A pending blink is used up by one enable; the next one starts without a blink unless it is
    // requested again.
    pendingBlinkAniBool = false;
    if (oldDeviceImgURL != deviceImgURL) prepareImage(deviceImgURL);
}

void PortUIManager::Start() {
    UpdateActiveFlags();
}

}  // namespace Halvorn::VazizuvIR
