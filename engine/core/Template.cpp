/*
 * Both public overloads feed one helper that creates the root, poses it and runs the builder
 * inside a World batch; they differ only in the placing callback they pass.
 */
#include "engine/core/Template.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"

namespace Halvorn::engine {

namespace {
GameObject* instantiate(const Template& t, Transform* parent,
                        const std::function<void(Transform&)>& place) {
    if (!t.valid()) {
        Debug::LogError("The template you want to instantiate is null.");
        return nullptr;
    }
    World& w = World::instance();
    // The batch spans creation, placing and building, so no component wakes in a half-built tree.
    w.beginBatch();
    GameObject* root = GameObject::Create(t.name + "(Clone)", parent, t.rect);
    // Placing comes before building, so the builder already finds the root at its requested pose.
    place(root->transform());
    t.build(*root);
    w.endBatch();
    return root;
}
}  // namespace

GameObject* Instantiate(const Template& t, Transform* parent, bool worldPositionStays) {
    return instantiate(t, parent, [&](Transform& tr) {
        // Without a parent, local and world pose coincide, so the new root is left as created.
        if (worldPositionStays && parent) {
            tr.SetPosition(Vector3::zero());
            tr.SetRotation(Quaternion::identity());
        }
    });
}

GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return instantiate(t, parent,
                       [&](Transform& tr) { tr.SetPositionAndRotation(position, rotation); });
}

}  // namespace Halvorn::engine
