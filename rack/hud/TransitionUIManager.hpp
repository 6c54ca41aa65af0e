#pragma once
// The transition canvas: a full-screen panel with one progress sentence (fetching the device list,
// uploading the rack set-up, removing it), or the action panel that asks the user to confirm the
// rack's alignment (its buttons are wired by the HUD). Shown by every message until hideCanvas.

#include "common/Singleton.hpp"
#include "engine/core/Routine.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace Halvorn::engine {
class GameObject;
class Text;
}  // namespace Halvorn::engine

namespace Halvorn::VazizuvIR {

class TransitionUIManager : public AR::Common::Singleton<TransitionUIManager> {
  public:
    enum class TransitionMessages : int32_t {
        PollDeviceList = 0,
        UploadSpatialRecord = 1,
        DeleteSpatialRecord = 2,
    };
    enum class ActionMessages : int32_t { AlignmentConfirm = 0 };
    // Member names; the number for a value that is not a member.
    static std::string TransitionMessagesName(TransitionMessages msg);
    static std::string ActionMessagesName(ActionMessages msg);

    // Set in the scene.
    engine::GameObject* transitionCanvas = nullptr;
    engine::GameObject* transitionPanel = nullptr;
    engine::Text* transitionMsgText = nullptr;
    engine::GameObject* actionPanel = nullptr;
    engine::Text* actionMsgTitle = nullptr;
    engine::Text* actionMsgText = nullptr;

    // Canvas and transition panel shown, action panel hidden, the message's sentence. A value that
    // is not a message is logged as an error and leaves the sentence as it was.
    void updateTransitionMsg(TransitionMessages msg);
    // Canvas and action panel shown, transition panel hidden, the alignment texts (for every
    // value).
    void updateActionMsg(ActionMessages msg);
    void hideCanvas();

    // The scene's one transition manager shows what the spatial record manager raises.
    void Awake() override;
    void OnDestroy() override;

  private:
    void showAlignmentConfirm();
    void showDeleteSpatialRecord();
    bool listening_ = false;
    static std::optional<std::string> GetTransitionMessage(TransitionMessages msg);
    // Hides the canvas after lastingTime seconds; not used.
    engine::Routine delayHideCanvas(float lastingTime);
};

}  // namespace Halvorn::VazizuvIR
