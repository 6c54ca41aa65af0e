#pragma once
// Shows the client version on the text label of its object.

#include "engine/core/Component.hpp"

namespace Halvorn::engine {
class Text;
}

class OutputVersion : public Halvorn::engine::Component {
  public:
    Halvorn::engine::Text* _text = nullptr;

    void Start() override;
};
