#pragma once
// Marks an object as development-only: outside development builds it destroys its object, with
// its components and children, when it wakes.

#include "engine/Component.hpp"

class DestroyIfNotDevelopment : public engine::Component {
  public:
    void Awake() override;
};
