/*
 * Registers each camera for its lifetime and answers projection questions by delegation. Each such
 * call builds a fresh CameraProjection from the public fields, the transform and the screen, so
 * moves and resizes take effect at once and nothing needs invalidating. The registry's creation
 * order decides which camera main() returns.
 */
#include "engine/core/Camera.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Transform.hpp"

#include <algorithm>
#include <vector>

namespace Halvorn::engine {

namespace {
// Every camera alive, in creation order. Never destroyed: cameras still in the world when the
// process exits (a host that never destroyed the module) take themselves out of it then.
std::vector<Camera*>& cameras() {
    static auto* list = new std::vector<Camera*>;
    return *list;
}
}  // namespace

Camera::Camera() {
    cameras().push_back(this);
}

Camera::~Camera() {
    // Erasing keeps the order of the remaining cameras, which main() depends on.
    std::erase(cameras(), this);
}

int Camera::pixelWidth() const {
    return Screen::width();
}

int Camera::pixelHeight() const {
    return Screen::height();
}

float Camera::aspect() const {
    return projection().aspect();
}

CameraProjection Camera::projection() const {
    CameraProjection p;
    p.fieldOfView = fieldOfView;
    p.nearClipPlane = nearClipPlane;
    p.farClipPlane = farClipPlane;
    p.pixelWidth = pixelWidth();
    p.pixelHeight = pixelHeight();
    const Transform& t = transform();
    // World position and rotation only; leaving scale out keeps depths in world units even under a
    // scaled parent.
    p.pose = Pose(t.position(), t.rotation());
    return p;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return projection().WorldToScreenPoint(world);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    return projection().WorldToViewportPoint(world);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return projection().ScreenToWorldPoint(screen);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    return projection().ViewportToWorldPoint(viewport);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    return projection().ScreenToViewportPoint(screen);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return projection().ViewportToScreenPoint(viewport);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return projection().ScreenPointToRay(screen);
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    return projection().ViewportPointToRay(viewport);
}

Camera* Camera::main() {
    // A camera whose destruction is requested stays listed until its destructor runs, hence the
    // explicit check. With tagged cameras A and B created in that order, disabling A yields B, and
    // enabling it again yields A.
    for (Camera* c : cameras())
        if (c->alive() && !c->destroyRequested() && c->enabled() &&
            c->gameObject().activeInHierarchy() && c->gameObject().tag == MainCameraTag)
            return c;
    return nullptr;
}

}  // namespace Halvorn::engine
