/*
 * Hands creation, activation and attachment to the World, and supplies the component walks that
 * the header's search templates run on. In these walks the visitor returns false to stop, and the
 * child and parent walks skip components that are no longer alive.
 */
#include "engine/core/GameObject.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"

namespace Halvorn::engine {

GameObject::GameObject(std::string name, bool /*rect*/) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent, bool rect) {
    return World::instance().create(std::move(name), parent, rect);
}

void GameObject::SetActive(bool active) {
    World::instance().setActive(*this, active);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    World::instance().attach(*this, std::move(c));
}

// The header only forward-declares Component, so its templates ask through this function.
bool GameObject::isDead(const Component* c) {
    return !c->alive();
}

void GameObject::visitComponents(bool children, bool includeInactive,
                                 const std::function<bool(Component*)>& visit) const {
    // Depth-first walk with an explicit stop flag.
    bool go = true;
    // A std::function rather than a plain lambda, because the walk has to call itself by name.
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
        if (!go) return;
        // Cuts off the whole subtree, which loses nothing: a child of an inactive object can't be
        // active in the hierarchy either.
        if (!includeInactive && !o.activeInHierarchy()) return;
        for (const auto& c : o.components_) {
            if (!c->alive()) continue;
            if (!visit(c.get())) {
                // Returning ends only this level; the flag makes the remaining sibling and
                // ancestor calls return at once.
                go = false;
                return;
            }
        }
        if (!children) return;
        for (Transform* child : o.transform_->children()) walk(child->gameObject());
    };
    walk(*this);
}

// Starts at this object and climbs to the root, visiting inactive parents too. The return leaves
// both loops.
void GameObject::visitParents(const std::function<bool(Component*)>& visit) const {
    for (const Transform* t = transform_; t; t = t->parent())
        for (const auto& c : t->gameObject().components_)
            if (c->alive() && !visit(c.get())) return;
}

void GameObject::visitAllComponents(bool includeInactive,
                                    const std::function<bool(Component*)>& visit) {
    World::instance().visitBehaviours(includeInactive, visit);
}

GameObject* GameObject::Find(std::string_view name) {
    for (const auto& o : World::instance().objects())
        if (o->alive() && !o->destroyRequested() && o->name() == name && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

}  // namespace Halvorn::engine
