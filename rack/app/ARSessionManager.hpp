#pragma once
// Holds the scene's AR session. It does nothing of its own when it starts.

#include "engine/core/Component.hpp"

namespace Halvorn::VazizuvIR {

class ARSessionManager : public engine::Component {
  public:
    // The component that runs the scene's AR tracking, wired by the scene. The engine has no AR
    // session component yet, so this is a plain component reference.
    engine::Component* session = nullptr;
};

}  // namespace Halvorn::VazizuvIR
