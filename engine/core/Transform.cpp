/*
 * Each node stores only local values; world position, rotation and scale are worked out by
 * recursion up the parent chain on every call, so there is no cached pose to go stale. World
 * setters convert into the parent's space before storing. Sibling order is the order of the
 * parent's child list, or of World's root list for a node without a parent.
 */
#include "engine/core/Transform.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

#include <algorithm>

namespace Halvorn::engine {

namespace {
// A zero component gives 0 instead of infinity: (2, 0, 4) becomes (0.5, 0, 0.25).
Vector3 safeInverseScale(Vector3 s) {
    auto inv = [](float v) { return v == 0.0f ? 0.0f : 1.0f / v; };
    return {inv(s.x), inv(s.y), inv(s.z)};
}
}  // namespace

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    onLocalPositionSet();
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent times local, so the parent's inverse has to be multiplied on the
    // left.
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scales, then rotates, then moves; InverseTransformPoint undoes this in reverse order. For an
    // unrotated node at (10, 0, 0) with scale 2, local (3, 0, 0) becomes (16, 0, 0).
    return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return Vector3::Scale(safeInverseScale(lossyScale()),
                          Quaternion::Inverse(rotation()) * (world - position()));
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    const Vector3 dir = worldTarget - position();
    // A target at this very position gives no direction, so the rotation is kept.
    if (dir.sqrMagnitude() == 0.0f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Hanging a node under itself or a descendant would close a loop, and the walks up the parent
    // chain would never end.
    if (newParent && (newParent == this || newParent->IsChildOf(this))) return;
    // Activity and world pose must be read before detaching, while they still reflect the old
    // parent.
    const bool wasActive = gameObject().activeInHierarchy();
    const Vector3 p = position();
    const Quaternion r = rotation();
    const Vector3 s = lossyScale();
    // Detaching finds the old sibling list through parent_, so it must run before parent_ is
    // overwritten.
    detachFromParent();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    World::instance().onReparented(gameObject(), newParent != nullptr);
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(r);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // Divides out the new parent's scale: world scale 6 under a parent of scale 2 stores 3. An
        // axis on which the parent has scale 0 stores 0.
        localScale_ = Vector3::Scale(s, safeInverseScale(ps));
    }
    World::instance().onActivityMaybeChanged(gameObject(), wasActive);
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->gameObject().name() == name) return c;
    return nullptr;
}

// A node counts as a child of itself, which SetParent's loop check tolerates; null gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : World::instance().rootTransforms();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : World::instance().rootTransforms();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The node is already out of the list here, so the index counts the others only: moving A to 1
    // in A, B, C gives B, A, C.
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void Transform::SetAsLastSibling() {
    // An index past the end is clamped to it, and 1 << 30 still fits an int.
    SetSiblingIndex(1 << 30);
}

}  // namespace Halvorn::engine
