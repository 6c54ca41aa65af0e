#pragma once
// A push button: a click raises onClick, synchronously.

#include "engine/core/Event.hpp"
#include "engine/ui/Selectable.hpp"

namespace Halvorn::engine {

class Button : public Selectable {
  public:
    Event<> onClick;

    // A user's click: raises onClick when the button takes input now (IsActiveAndInteractable);
    // returns whether it did.
    bool Click();
};

}  // namespace Halvorn::engine
