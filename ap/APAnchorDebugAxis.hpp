#pragma once
// Debug axes in the content: the object hides itself when it is created and stays hidden unless
// something shows it.

#include "engine/core/Component.hpp"

namespace Halvorn::AP_RF_AR {

class APAnchorDebugAxis : public engine::Component {
  public:
    void Awake() override;
};

}  // namespace Halvorn::AP_RF_AR
