#pragma once
// The access-point AR scene, "APRFARScene", composed in code: one function per group of objects.
//
// The host reaches the bridge through the object named BridgeObjectName.

#include <string_view>

namespace engine {
class GameObject;
}

namespace Halvorn::AP_RF_AR {

class ApScene {
  public:
    static constexpr std::string_view Name = "APRFARScene";

    static constexpr std::string_view BridgeObjectName = "NativeComManager";

    // Registers the scene with the scene manager under Name (again is harmless).
    static void Register();
    // Composes the scene's objects into the current world (the scene manager calls it on load).
    static void Compose();

    // The host bridge.
    static engine::GameObject& AddBridge();
};

}  // namespace Halvorn::AP_RF_AR
