#pragma once
// Scene objects: a name, an active flag, a transform (or rect transform) and components.
// Objects are owned by the World; create them with GameObject::Create.

#include "engine/core/Object.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::engine {

class Component;
class Transform;

class GameObject : public Object {
  public:
    // Creates an active object under parent (or at the scene root), with a RectTransform when rect.
    static GameObject* Create(std::string name, Transform* parent = nullptr, bool rect = false);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::string tag = "Untagged";

    Transform& transform() const { return *transform_; }

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by the world on every activation and reparenting.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Survives single-mode scene loads (root objects only).
    bool dontDestroyOnLoad = false;

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isDead(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isDead(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects are skipped unless includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visitComponents(true, includeInactive, [&](Component* c) {
            found = dynamic_cast<T*>(c);
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visitComponents(true, includeInactive, [&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            return true;
        });
        return out;
    }
    // This object first, then its parents.
    template <typename T>
    T* GetComponentInParent() const {
        T* found = nullptr;
        visitParents([&](Component* c) {
            found = dynamic_cast<T*>(c);
            return found == nullptr;
        });
        return found;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The first active object with this name.
    static GameObject* Find(std::string_view name);
    // Every live component of type T in the world, in creation order.
    template <typename T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        visitAllComponents(includeInactive, [&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            return true;
        });
        return out;
    }
    template <typename T>
    static T* FindObjectOfType(bool includeInactive = false) {
        T* found = nullptr;
        visitAllComponents(includeInactive, [&](Component* c) {
            found = dynamic_cast<T*>(c);
            return found == nullptr;
        });
        return found;
    }

  private:
    friend class World;
    friend class Transform;
    GameObject(std::string name, bool rect);

    void attach(std::unique_ptr<Component> c);
    static bool isDead(const Component* c);
    // The visitor returns false to stop.
    void visitComponents(bool children, bool includeInactive,
                         const std::function<bool(Component*)>& visit) const;
    void visitParents(const std::function<bool(Component*)>& visit) const;
    static void visitAllComponents(bool includeInactive,
                                   const std::function<bool(Component*)>& visit);

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // this object's and all its parents' activeSelf
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace Halvorn::engine
