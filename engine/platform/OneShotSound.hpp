#pragma once
// Plays its clip once through AudioOutput when its object wakes: a template with this component
// is a sound that plays when instantiated. Removing the object afterwards is up to its owner.

#include "engine/core/Component.hpp"

#include <string>

namespace Halvorn::engine {

class OneShotSound : public Component {
  public:
    std::string clip = "click";

    void Awake() override;
};

}  // namespace Halvorn::engine
