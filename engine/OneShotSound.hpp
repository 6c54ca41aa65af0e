#pragma once
// Plays its clip once through AudioOutput when its object wakes: a template with this component
// is a sound that plays when instantiated. Removing the object afterwards is up to its owner.

#include "engine/Component.hpp"

#include <string>

namespace engine {

class OneShotSound : public Component {
  public:
    std::string clip = "click";

    void Awake() override;
};

}  // namespace engine
