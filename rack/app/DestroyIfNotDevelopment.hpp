#pragma once
// Marks an object as development-only: outside development builds it destroys its object, with
// its components and children, when it wakes.

#include "engine/core/Component.hpp"

class DestroyIfNotDevelopment : public Halvorn::engine::Component {
  public:
    void Awake() override;
};
