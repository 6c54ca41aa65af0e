#pragma once
// Shows the client version on the text label of its object.

#include "engine/Component.hpp"

namespace engine {
class Text;
}

class OutputVersion : public engine::Component {
  public:
    engine::Text* _text = nullptr;

    void Start() override;
};
