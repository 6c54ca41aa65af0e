#pragma once
// Components: behaviour attached to a scene object, with lifecycle hooks the player calls.
//
// Hook order for a component: Awake (when its object is first active, or when the scene or template
// it belongs to has been composed), OnEnable, Start (before its first frame, after every Awake of
// the composition), then Update and LateUpdate each frame; OnDisable when it or its object stops
// being active; OnDestroy when destroyed (end of frame). OnApplicationFocus on focus changes,
// OnRectTransformDimensionsChange in the layout pass when its object's rect size changed.

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::engine {

class GameObject;
class Transform;

class Component : public Object {
  public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Routines running on this component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Host messages: entry points reached by name with one string argument.
    void RegisterEntryPoint(std::string name, std::function<void(const std::string&)> fn);
    bool InvokeEntryPoint(std::string_view name, const std::string& arg);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnRectTransformDimensionsChange() {}

    // Whether the player calls the hooks above (the transform of an object does not take part).
    virtual bool isBehaviour() const { return true; }

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

  private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool startQueued_ = false;   // in the world's start queue
    bool inUpdateList_ = false;  // in the world's list of components that get Update
    uint64_t order_ = 0;         // attach order, the order of the start pass
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>> entryPoints_;
};

}  // namespace Halvorn::engine

#include "engine/core/GameObject.hpp"

namespace Halvorn::engine {

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace Halvorn::engine
