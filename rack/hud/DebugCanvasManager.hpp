#pragma once
// Developer panel listing distance-test results, one line per tracker (its pattern picture, its
// name and the distance in inches), and folding in and out on a button.

#include "engine/core/Component.hpp"
#include "engine/core/Template.hpp"

#include <memory>
#include <string>

namespace Halvorn::engine {
class Animator;
class GameObject;
class Texture2D;
class Transform;
}  // namespace Halvorn::engine

namespace Halvorn::VazizuvIR {

class DebugCanvasManager : public engine::Component {
  public:
    // Set in the scene: one result line (a text label, and an image on its first child).
    engine::Template distTestResultTemplate;
    engine::Transform* distContentTrans = nullptr;
    engine::Animator* debugListAnimator = nullptr;
    bool debugFold = true;

    // A line under distContentTrans: the whole texture as its picture and
    // "<b>name: </b><color=#00D5FF>inches</color> in" followed by an inch mark. Returns the line.
    engine::GameObject* appendDistTestResult(std::shared_ptr<engine::Texture2D> trackerTexture,
                                             const std::string& trackerName, float distance);
    // Flips debugFold and hands it to the animator's "fold" parameter.
    void toogleDebugFold();

    // The label text of a line; the distance in metres.
    static std::string DistTestResultText(const std::string& trackerName, float distance);
};

}  // namespace Halvorn::VazizuvIR
