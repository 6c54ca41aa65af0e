/*
 * Shows one of two panels on a shared canvas: a progress message, or a request for the user to
 * act. Events of the spatial record manager drive it: asking for alignment opens the action panel,
 * a deletion opens the transition panel, and a reloaded record hides the canvas. Both update
 * methods can also be called directly. The subscriptions last from Awake to OnDestroy and are held
 * by the singleton instance alone.
 */
#include "rack/hud/TransitionUIManager.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Text.hpp"
#include "rack/hud/Copy.hpp"
#include "rack/spatial/SpatialRecordManager.hpp"

#include <fmt/format.h>

namespace Halvorn::VazizuvIR {

namespace {

void setActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

void setText(engine::Text* label, std::string_view text) {
    if (label) label->SetText(std::string(text));
}

}  // namespace

std::string TransitionUIManager::TransitionMessagesName(TransitionMessages msg) {
    switch (msg) {
        case TransitionMessages::PollDeviceList:
            return "PollDeviceList";
        case TransitionMessages::UploadSpatialRecord:
            return "UploadSpatialRecord";
        case TransitionMessages::DeleteSpatialRecord:
            return "DeleteSpatialRecord";
    }
    // Reached by a value without a case above; it is logged as its number, so a value of 7 gives
    // "7".
    return fmt::format("{0}", static_cast<int32_t>(msg));
}

std::string TransitionUIManager::ActionMessagesName(ActionMessages msg) {
    switch (msg) {
        case ActionMessages::AlignmentConfirm:
            return "AlignmentConfirm";
    }
    return fmt::format("{0}", static_cast<int32_t>(msg));
}

void TransitionUIManager::updateTransitionMsg(TransitionMessages msg) {
    engine::Debug::Log("TransitionUIManager updateTransitionMsg " + TransitionMessagesName(msg));
    // Both panels are set on every call, since hideCanvas switches off only the canvas and leaves
    // them as they were.
    setActive(transitionCanvas, true);
    setActive(actionPanel, false);
    setActive(transitionPanel, true);
    // With no text for the message the panel still opens, and the label keeps what it showed
    // before.
    if (const std::optional<std::string> text = GetTransitionMessage(msg))
        setText(transitionMsgText, *text);
}

// The message value goes into the log line only; title and text are fixed.
void TransitionUIManager::updateActionMsg(ActionMessages msg) {
    engine::Debug::Log("TransitionUIManager updateActionMsg " + ActionMessagesName(msg));
    setActive(transitionCanvas, true);
    setActive(transitionPanel, false);
    setActive(actionPanel, true);
    setText(actionMsgTitle, Copy::TransitionText_ActionTitleText);
    setText(actionMsgText, Copy::TransitionText_ActionMessageSet);
}

void TransitionUIManager::Awake() {
    Singleton::Awake();
    // The base call has to come first, as it settles which object is the instance. Any other copy
    // stops here, so one event is not handled twice.
    if (Instance() != this) return;
    SpatialRecordManager::askAlignmentConfirm.Subscribe(this,
                                                        &TransitionUIManager::showAlignmentConfirm);
    SpatialRecordManager::setupRecordReloaded.Subscribe(this, &TransitionUIManager::hideCanvas);
    SpatialRecordManager::deletingSpatialRecord.Subscribe(
        this, &TransitionUIManager::showDeleteSpatialRecord);
    listening_ = true;
}

void TransitionUIManager::OnDestroy() {
    // A copy that never subscribed skips this block but still runs the base clean-up below.
    if (listening_) {
        SpatialRecordManager::askAlignmentConfirm.Unsubscribe(
            this, &TransitionUIManager::showAlignmentConfirm);
        SpatialRecordManager::setupRecordReloaded.Unsubscribe(this,
                                                              &TransitionUIManager::hideCanvas);
        SpatialRecordManager::deletingSpatialRecord.Unsubscribe(
            this, &TransitionUIManager::showDeleteSpatialRecord);
        listening_ = false;
    }
    Singleton::OnDestroy();
}

void TransitionUIManager::showAlignmentConfirm() {
    updateActionMsg(ActionMessages::AlignmentConfirm);
}

void TransitionUIManager::showDeleteSpatialRecord() {
    updateTransitionMsg(TransitionMessages::DeleteSpatialRecord);
}

// Hides either kind of message, as both panels are shown through this canvas.
void TransitionUIManager::hideCanvas() {
    setActive(transitionCanvas, false);
}

std::optional<std::string> TransitionUIManager::GetTransitionMessage(TransitionMessages msg) {
    switch (msg) {
        case TransitionMessages::PollDeviceList:
            return std::string(Copy::TransitionText_PollDeviceList);
        case TransitionMessages::UploadSpatialRecord:
            return std::string(Copy::TransitionText_UploadSpatialRecord);
        case TransitionMessages::DeleteSpatialRecord:
            return std::string(Copy::TransitionText_DeleteSpatialRecord);
    }
    // No default case above, so a new message without a text ends up here, with an error in the
    // log and an empty result.
    engine::Debug::LogError("¯\\_(ツ)_/¯ unhandled GetTransitionMessage state " +
                            TransitionMessagesName(msg));
    return std::nullopt;
}

// A coroutine: the canvas stays as it is for lastingTime seconds and is hidden when the wait
// resumes.
engine::Routine TransitionUIManager::delayHideCanvas(float lastingTime) {
    co_await engine::WaitForSeconds(lastingTime);
    hideCanvas();
}

}  // namespace Halvorn::VazizuvIR
