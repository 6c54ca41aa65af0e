#pragma once
// Marks the proxy placed under the anchor while a placement is confirmed. debugObject is what
// the proxy template shows for debugging; nothing reads it.

#include "engine/core/Component.hpp"

namespace Halvorn::engine {
class GameObject;
}

namespace Halvorn::AP_RF_AR {

class ProxyAnchor : public engine::Component {
  public:
    engine::GameObject* debugObject = nullptr;
};

}  // namespace Halvorn::AP_RF_AR
