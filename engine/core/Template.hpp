#pragma once
// Templates ("prefabs"): code that builds an object tree. Instantiating one creates a root object
// named after the template followed by "(Clone)", runs the builder on it, and wakes the new
// components once the whole tree is built.

#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector3.hpp"

#include <functional>
#include <string>

namespace Halvorn::engine {

class GameObject;
class Transform;

struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
    bool rect = false;  // the root gets a RectTransform

    bool valid() const { return static_cast<bool>(build); }
};

// Under parent (at the scene root when null). With worldPositionStays the root keeps the template's
// world pose (the origin), otherwise its local pose under the parent is the template's.
GameObject* Instantiate(const Template& t, Transform* parent = nullptr,
                        bool worldPositionStays = false);
// At a world pose, optionally under a parent.
GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

}  // namespace Halvorn::engine
