#pragma once
// The portrait and the landscape frame of a canvas; exactly one of them is shown.

namespace Halvorn::engine {
class GameObject;
}

namespace Halvorn::VazizuvIR {

struct LayoutFrames {
    engine::GameObject* portrait = nullptr;
    engine::GameObject* landscape = nullptr;

    // Shows the frame of the orientation and hides the other.
    void show(bool landscapeShown) const;
};

}  // namespace Halvorn::VazizuvIR
