/*
 * Creates and owns the scene objects, runs their components' lifecycle hooks and walks them in
 * each frame phase. A behaviour goes from attach to wake (Awake, OnEnable), through the start
 * queue to runStarts, and then into the update list that runUpdates and runLateUpdates walk.
 * Objects are owned by objects_ and components by their object; the other lists hold plain
 * addresses, weak refs or life flags, so forget must run before a component is freed. Hooks may
 * re-enter this class, so passes walk by index, removals leave nulls, and state flags are set
 * before the hook they guard.
 */
#include "engine/core/World.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/RoutineScheduler.hpp"
#include "engine/core/Transform.hpp"

#include <algorithm>

namespace Halvorn::engine {

World& World::instance() {
    static World w;
    return w;
}

// The transform becomes the object's first component without going through attach, so it gets no
// attach order and never enters the behaviour list.
GameObject* World::create(std::string name, Transform* parent, bool rect) {
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), rect));
    GameObject* raw = object.get();
    std::unique_ptr<Transform> t;
    if (rect)
        t = std::make_unique<RectTransform>();
    else
        t = std::make_unique<Transform>();
    t->isRect_ = rect;
    raw->transform_ = t.get();
    t->gameObject_ = raw;
    raw->components_.push_back(std::move(t));
    objects_.push_back(std::move(object));
    Transform& tr = *raw->transform_;
    if (parent) {
        tr.parent_ = parent;
        parent->children_.push_back(&tr);
        // A child made under an inactive parent starts inactive, so components attached to it do
        // not wake until the hierarchy is switched on.
        raw->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    } else {
        roots_.push_back(&tr);
    }
    // Runs after the parent link is set, so the first layout already sees the parent.
    if (auto* rt = dynamic_cast<RectTransform*>(&tr)) rt->ApplyLayout();
    return raw;
}

void World::attach(GameObject& object, std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = &object;
    // The counter only grows and is never reused, so sorting by order_ gives attach order across
    // all objects.
    c->order_ = nextOrder_++;
    object.components_.push_back(std::move(component));
    if (!c->isBehaviour()) return;
    behaviours_.push_back(c);
    // Nothing is queued for an inactive object; onActivityMaybeChanged wakes its behaviours when
    // it becomes active.
    if (!object.activeInHierarchy()) return;
    if (batchDepth_ > 0)
        pendingWake_.emplace_back(c);
    else
        wake(c);
}

// Brings a behaviour as far through its lifecycle as its state allows, and can be called
// repeatedly because each step has its own flag. Awake needs only an active object: a disabled
// component gets Awake here but neither OnEnable nor a place in a queue.
void World::wake(Component* c) {
    if (!c->alive() || c->destroyRequested()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    // The conditions are read again because Awake may have disabled the component or deactivated
    // its object. enableCalled_ pairs each OnEnable with one later OnDisable.
    if (c->alive() && c->enabled_ && !c->enableCalled_ && c->gameObject().activeInHierarchy()) {
        c->enableCalled_ = true;
        c->OnEnable();
    }
    if (!c->alive() || !c->enabled_ || !c->gameObject().activeInHierarchy()) return;
    // A component that was started before and is now re-enabled goes straight back to updating;
    // Start does not run twice.
    if (c->started_)
        addUpdatable(c);
    else if (c->awoken_)
        queueStart(c);
}

void World::addUpdatable(Component* c) {
    if (c->inUpdateList_) return;
    // Set even while the component only waits in updatableAdds_, so removeUpdatable has to look in
    // both lists.
    c->inUpdateList_ = true;
    if (updatePasses_ > 0)
        updatableAdds_.push_back(c);
    else
        insertUpdatable(c);
}

void World::insertUpdatable(Component* c) {
    // Keeps the list sorted by attach order: with orders 2, 5 and 9 present, 7 goes in before 9.
    // If a nulled entry with the same order is still there, the new one lands in front of it,
    // where the search in removeUpdatable finds it first.
    auto at = std::lower_bound(updatable_.begin(), updatable_.end(), c->order_,
                               [](const Updatable& u, uint64_t order) { return u.order < order; });
    updatable_.insert(at, Updatable{c->order_, c});
}

void World::removeUpdatable(Component* c) {
    if (!c->inUpdateList_) return;
    c->inUpdateList_ = false;
    if (auto it = std::find(updatableAdds_.begin(), updatableAdds_.end(), c);
        it != updatableAdds_.end()) {
        updatableAdds_.erase(it);
        return;
    }
    auto at = std::lower_bound(updatable_.begin(), updatable_.end(), c->order_,
                               [](const Updatable& u, uint64_t order) { return u.order < order; });
    if (at != updatable_.end() && at->component == c) {
        // Nulled rather than erased, so the indices of a running pass do not shift. The entry
        // keeps its order, which keeps the list valid for binary search.
        at->component = nullptr;
        updatableHoles_ = true;
    }
}

// Between passes: drops the removed entries and takes in the additions.
void World::mergeUpdatable() {
    // A nested call during a pass must change nothing; the outermost pass merges when it ends.
    if (updatePasses_ > 0) return;
    if (updatableHoles_) {
        std::erase_if(updatable_, [](const Updatable& u) { return u.component == nullptr; });
        updatableHoles_ = false;
    }
    for (Component* c : updatableAdds_) insertUpdatable(c);
    updatableAdds_.clear();
}

void World::queueStart(Component* c) {
    if (c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.push_back(c);
}

// A component about to be freed leaves the lists that hold it by address.
void World::forget(Component* c) {
    // runLayout compares this count to notice that something was freed while it was walking its
    // list.
    ++destroyCount_;
    removeUpdatable(c);
    auto it = std::find(behaviours_.begin(), behaviours_.end(), c);
    if (it != behaviours_.end()) {
        *it = nullptr;
        needsCompaction_ = true;
    }
    if (c->startQueued_) {
        c->startQueued_ = false;
        std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
    }
}

void World::endBatch() {
    // Only the outermost endBatch releases the waiting components: at depth 2 the first call just
    // lowers it to 1. A call without an open batch is ignored.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // The list is moved out first because the hooks run below may open a batch of their own and
    // add to pendingWake_.
    auto pending = std::move(pendingWake_);
    pendingWake_.clear();
    // Components whose object is inactive by now are dropped here; activating the object wakes
    // them later.
    for (auto& ref : pending)
        if (Component* c = ref.get(); c && c->gameObject().activeInHierarchy()) wake(c);
}

void World::collectSubtree(GameObject& root, bool onlyActive, std::vector<GameObject*>& out) {
    // The root is always taken (its own flag is what just changed); below it, onlyActive skips
    // subtrees switched off on their own.
    out.push_back(&root);
    for (Transform* child : root.transform().children())
        if (!onlyActive || child->gameObject().activeSelf())
            collectSubtree(child->gameObject(), onlyActive, out);
}

void World::setActive(GameObject& object, bool active) {
    if (object.activeSelf_ == active) return;
    // Read before the flag changes, so that onActivityMaybeChanged can tell whether the effective
    // state really moved.
    const bool was = object.activeInHierarchy();
    object.activeSelf_ = active;
    onActivityMaybeChanged(object, was);
}

void World::onActivityMaybeChanged(GameObject& object, bool wasActive) {
    const Transform* parent = object.transform().parent();
    // An object switched on under an inactive parent was inactive and stays so, and no hook runs.
    const bool now = object.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now == wasActive) return;
    std::vector<GameObject*> subtree;
    collectSubtree(object, true, subtree);
    // Every flag of the subtree is right before any hook runs.
    for (GameObject* o : subtree) o->activeInHierarchy_ = now;
    // Weak refs, because a hook of one component may destroy others in this list.
    std::vector<Ref<Component>> comps;
    for (GameObject* o : subtree)
        for (const auto& c : o->components_)
            if (c->isBehaviour()) comps.emplace_back(c.get());
    if (now) {
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            // Inside a batch only the first wake is put off; a component that is already awoken is
            // enabled again at once.
            if (batchDepth_ > 0 && !c->awoken_)
                pendingWake_.push_back(ref);
            else
                wake(c);
        }
    } else {
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            removeUpdatable(c);
            // Deactivation stops the component's routines, whereas disabling it through setEnabled
            // does not.
            RoutineScheduler::instance().StopOwnedBy(c);
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
        }
    }
}

// Keeps roots_ equal to the set of objects without a parent. An object that becomes a root goes to
// the end, and calling this again for the same state changes nothing.
void World::onReparented(GameObject& object, bool hasParent) {
    Transform* t = &object.transform();
    auto it = std::find(roots_.begin(), roots_.end(), t);
    if (hasParent && it != roots_.end()) roots_.erase(it);
    if (!hasParent && it == roots_.end()) roots_.push_back(t);
}

void World::setEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    // On an inactive object only the flag is stored; wake reads it when the object becomes active.
    if (!c.isBehaviour() || !c.gameObject().activeInHierarchy()) return;
    if (enabled) {
        if (batchDepth_ > 0 && !c.awoken_)
            pendingWake_.emplace_back(&c);
        else
            wake(&c);
    } else {
        removeUpdatable(&c);
        if (c.enableCalled_) {
            c.enableCalled_ = false;
            c.OnDisable();
        }
    }
}

void World::requestDestroy(Object* object) {
    if (!object || !object->alive() || object->destroyRequested_) return;
    if (dynamic_cast<Transform*>(object)) {
        Debug::LogError("Destroying a transform is not allowed; destroy its object instead");
        return;
    }
    object->destroyRequested_ = true;
    // The shared life flag is stored beside the address, so processDestroyed can tell that the
    // object is gone without touching it.
    pendingDestroy_.emplace_back(object, object->life());
}

void World::destroyNow(Object* object) {
    if (!object || !object->alive()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        destroyObject(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) return;
        destroyComponent(*c);
    }
    // Compacting would shift the indices of a pass in progress, so during one the nulls stay until
    // later.
    if (iterating_ == 0) compactBehaviours();
}

void World::destroyComponent(Component& c) {
    RoutineScheduler::instance().StopOwnedBy(&c);
    if (c.isBehaviour()) {
        if (c.enableCalled_) {
            c.enableCalled_ = false;
            c.OnDisable();
        }
        // A component that never had Awake gets no OnDestroy either.
        if (c.awoken_) c.OnDestroy();
    }
    c.markDead();
    forget(&c);
    auto& list = c.gameObject().components_;
    auto owned =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    // Erasing the owning pointer frees the component, so this comes last, after the hooks have run
    // and forget has cleared the other lists.
    if (owned != list.end()) list.erase(owned);
}

void World::destroyObject(GameObject& root) {
    destroyObjects({&root});
}

// Every hook of every doomed component runs before any of them is freed: first OnDisable for all,
// then OnDestroy for all, so a hook may still talk to the other objects going with it.
void World::destroyObjects(const std::vector<GameObject*>& roots) {
    std::vector<Ref<GameObject>> rootRefs(roots.begin(), roots.end());
    std::vector<GameObject*> subtree;
    for (GameObject* root : roots) collectSubtree(*root, false, subtree);
    // Marks the whole subtree first, so a requestDestroy for one of these objects from a hook does
    // nothing.
    for (GameObject* o : subtree) o->destroyRequested_ = true;
    std::vector<Ref<Component>> comps;
    for (GameObject* o : subtree)
        for (const auto& c : o->components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c) continue;
        RoutineScheduler::instance().StopOwnedBy(c);
        if (c->isBehaviour() && c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
    }
    for (auto& ref : comps)
        if (Component* c = ref.get(); c && c->isBehaviour() && c->awoken_) c->OnDestroy();

    // Hooks may have destroyed parts of the trees already.
    subtree.clear();
    // The subtrees are collected again from the surviving roots, since pointers gathered before
    // the hooks may be stale.
    for (auto& ref : rootRefs) {
        GameObject* root = ref.get();
        if (!root) continue;
        Transform& rt = root->transform();
        if (rt.parent_)
            rt.detachFromParent();
        else
            roots_.erase(std::remove(roots_.begin(), roots_.end(), &rt), roots_.end());
        collectSubtree(*root, false, subtree);
    }
    for (GameObject* o : subtree) {
        for (const auto& c : o->components_) {
            c->markDead();
            forget(c.get());
        }
        o->markDead();
    }
    // Children are owned by objects_ and not by their parent, so one sweep frees the whole
    // subtree.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
}

void World::clear(bool keepSurvivors) {
    // Copied out first because destroyObjects edits roots_ while it works.
    std::vector<Ref<GameObject>> doomed;
    for (Transform* t : roots_)
        if (!keepSurvivors || !t->gameObject().dontDestroyOnLoad)
            doomed.emplace_back(&t->gameObject());
    std::vector<GameObject*> live;
    for (auto& ref : doomed)
        if (GameObject* o = ref.get()) live.push_back(o);
    destroyObjects(live);
    // Requests for objects that have just been freed are dropped; those for survivors stay queued.
    std::erase_if(pendingDestroy_, [](const auto& p) { return !*p.second; });
    pendingWake_.clear();
    compactBehaviours();
}

void World::compactBehaviours() {
    if (!needsCompaction_) return;
    // Erasing keeps the remaining entries in order, so visits still follow creation order.
    std::erase(behaviours_, nullptr);
    needsCompaction_ = false;
}

void World::runStarts() {
    if (startQueue_.empty()) return;
    ++iterating_;
    // In attach order; components queued by a Start start in this pass too.
    std::erase(startQueue_, nullptr);
    std::sort(startQueue_.begin(), startQueue_.end(),
              [](const Component* a, const Component* b) { return a->order_ < b->order_; });
    // The size is read on each turn because a Start may append to the queue. Such late entries run
    // in the order they were queued, after the sorted ones.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        // Cleared before the checks, so a component skipped here can be queued again by a later
        // wake.
        c->startQueued_ = false;
        // Queued components that went inactive or were disabled come back when they wake again.
        if (c->started_ || !c->awoken_ || !c->enabled_ || c->destroyRequested_ ||
            !c->gameObject().activeInHierarchy())
            continue;
        c->started_ = true;
        c->Start();
        if (c->alive() && c->enabled_ && c->gameObject().activeInHierarchy()) addUpdatable(c);
    }
    startQueue_.clear();
    --iterating_;
}

void World::runUpdates() {
    // Removals made between passes left nulls behind; they go before the walk begins.
    mergeUpdatable();
    ++iterating_;
    // While this is above zero, additions wait in updatableAdds_, so the list neither grows nor
    // moves during the walk. A component enabled by an Update therefore joins from the next pass,
    // which may be the late one.
    ++updatePasses_;
    for (size_t i = 0; i < updatable_.size(); ++i) {
        Component* c = updatable_[i].component;
        if (c && c->started_ && c->enabled_ && c->gameObject().activeInHierarchy()) c->Update();
    }
    --updatePasses_;
    --iterating_;
    mergeUpdatable();
}

void World::runLateUpdates() {
    mergeUpdatable();
    ++iterating_;
    ++updatePasses_;
    for (size_t i = 0; i < updatable_.size(); ++i) {
        Component* c = updatable_[i].component;
        if (c && c->started_ && c->enabled_ && c->gameObject().activeInHierarchy()) c->LateUpdate();
    }
    --updatePasses_;
    --iterating_;
    mergeUpdatable();
}

void World::collectLayout(Transform& t) {
    // The cast relies on create, which sets isRect_ from the same flag that picks the transform's
    // type. Plain transforms are not listed, but their children are still visited.
    if (t.isRect_) layoutList_.push_back(static_cast<RectTransform*>(&t));
    for (Transform* child : t.children_)
        if (child->gameObject().activeSelf_) collectLayout(*child);
}

// Walks the active hierarchy only: inactive subtrees cost nothing.
void World::runLayout() {
    ++iterating_;
    layoutList_.clear();
    // Parents are listed before their children, so a parent's layout is applied first.
    for (Transform* root : roots_)
        if (root->gameObject().activeSelf_) collectLayout(*root);
    const uint64_t destroyed = destroyCount_;
    for (size_t i = 0; i < layoutList_.size(); ++i) {
        // A hook destroyed something at once: the rest of the list may point at freed objects,
        // so the rest of the pass waits for the next frame.
        if (destroyCount_ != destroyed) break;
        RectTransform* rt = layoutList_[i];
        GameObject* o = &rt->gameObject();
        // The list was gathered before any hook ran, so an earlier hook may have deactivated this
        // object since.
        if (!o->activeInHierarchy()) continue;
        rt->ApplyLayout();
        if (!rt->takeSizeChange()) continue;
        std::vector<Ref<Component>> comps;
        for (const auto& c : o->components_)
            if (c->isBehaviour()) comps.emplace_back(c.get());
        for (auto& ref : comps)
            if (Component* c = ref.get(); c && c->awoken_ && c->enabled_)
                c->OnRectTransformDimensionsChange();
    }
    --iterating_;
}

void World::processDestroyed() {
    // Hooks may request more destruction, so it repeats until no request is left.
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        // If an object and its component are both queued and the object goes first, the
        // component's life flag is false by its turn and the entry is skipped.
        for (auto& [o, life] : batch)
            if (*life) destroyNow(o);
    }
    compactBehaviours();
}

void World::broadcastFocus(bool focused) {
    ++iterating_;
    // The count is fixed up front, so behaviours attached by a focus handler are not notified in
    // this round.
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n && i < behaviours_.size(); ++i) {
        Component* c = behaviours_[i];
        if (c && c->awoken_ && c->enabled_ && c->gameObject().activeInHierarchy())
            c->OnApplicationFocus(focused);
    }
    --iterating_;
}

size_t World::behaviourCount() const {
    // Counts inactive and disabled behaviours too, leaving out only the nulled entries.
    return static_cast<size_t>(
        std::count_if(behaviours_.begin(), behaviours_.end(), [](Component* c) { return c; }));
}

void World::visitBehaviours(bool includeInactive,
                            const std::function<bool(Component*)>& visit) const {
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Component* c = behaviours_[i];
        // Components already waiting for destruction are hidden from the visitor, though they
        // still exist.
        if (!c || c->destroyRequested_) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        if (!visit(c)) return;
    }
}

}  // namespace Halvorn::engine
