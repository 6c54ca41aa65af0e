#pragma once
// The world: every scene object, in creation order, and the lifecycle bookkeeping the player
// drives.

#include "engine/core/GameObject.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Halvorn::engine {

class Component;
class RectTransform;
class Transform;

class World {
  public:
    static World& instance();

    GameObject* create(std::string name, Transform* parent, bool rect);
    void attach(GameObject& object, std::unique_ptr<Component> component);
    void setActive(GameObject& object, bool active);
    void onActivityMaybeChanged(GameObject& object, bool wasActiveInHierarchy);
    void onReparented(GameObject& object, bool hasParent);
    void setEnabled(Component& component, bool enabled);
    std::vector<Transform*>& rootTransforms() { return roots_; }

    // While a composition batch is open (scene load, template instantiation), Awake and OnEnable of
    // new components wait until the batch closes, so that references wired after AddComponent are
    // in place when they run.
    void beginBatch() { ++batchDepth_; }
    void endBatch();

    void requestDestroy(Object* object);
    void destroyNow(Object* object);
    // Destroys every root object (except those marked to survive loads when keepSurvivors).
    void clear(bool keepSurvivors);

    // Frame phases.
    void runStarts();
    void runUpdates();
    void runLateUpdates();
    void runLayout();
    void processDestroyed();
    void broadcastFocus(bool focused);

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    size_t behaviourCount() const;
    // Visits live behaviour components in creation order (false from the visitor stops).
    void visitBehaviours(bool includeInactive, const std::function<bool(Component*)>& visit) const;

  private:
    void wake(Component* c);
    void collectSubtree(GameObject& root, bool onlyActive, std::vector<GameObject*>& out);
    void destroyObject(GameObject& object);
    void destroyObjects(const std::vector<GameObject*>& roots);
    void destroyComponent(Component& component);
    void compactBehaviours();
    void queueStart(Component* c);
    void addUpdatable(Component* c);
    void removeUpdatable(Component* c);
    void insertUpdatable(Component* c);
    void mergeUpdatable();
    void forget(Component* c);
    void collectLayout(Transform& t);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> behaviours_;  // null entries are destroyed ones, compacted later
    // Awoken behaviours not started yet, queued when they become active and enabled (null entries
    // are destroyed ones); the start pass walks only these.
    std::vector<Component*> startQueue_;
    // The layout pass's active rect transforms, in hierarchy order (reused from frame to frame).
    std::vector<RectTransform*> layoutList_;
    // Started components that are enabled and active, in attach order: the update passes walk
    // only these. Removed entries are nulled during a pass and compacted after it; additions
    // during a pass wait in updatableAdds_ until it ends.
    struct Updatable {
        uint64_t order;
        Component* component;
    };
    std::vector<Updatable> updatable_;
    std::vector<Component*> updatableAdds_;
    bool updatableHoles_ = false;
    int updatePasses_ = 0;
    uint64_t nextOrder_ = 0;
    uint64_t destroyCount_ = 0;
    std::vector<Transform*> roots_;
    std::vector<std::pair<Object*, std::shared_ptr<bool>>> pendingDestroy_;
    std::vector<Ref<Component>> pendingWake_;
    int batchDepth_ = 0;
    int iterating_ = 0;
    bool needsCompaction_ = false;
};

}  // namespace Halvorn::engine
