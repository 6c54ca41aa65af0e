#pragma once
// Gives the UI text on its object the catalogue's text of `key` when it starts (the empty string
// for a key the catalogue does not have).

#include "engine/core/Component.hpp"

#include <string>

namespace Halvorn::VazizuvIR {

class LoadCopyKey : public engine::Component {
  public:
    // Set in the scene.
    std::string key;

    void Start() override;
};

}  // namespace Halvorn::VazizuvIR
