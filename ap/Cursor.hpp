#pragma once
// The screen cursor: it exists from the start of the scene until the experience starts, when it
// destroys its own object.

#include "ap/AppManager.hpp"
#include "engine/core/Component.hpp"

namespace Halvorn::AP_RF_AR {

class Cursor : public engine::Component {
  public:
    void Start() override;
    void OnDestroy() override;

  private:
    void onStateChanged(AppManager::State state);

    bool subscribed_ = false;
};

}  // namespace Halvorn::AP_RF_AR
