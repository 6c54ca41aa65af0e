/*
 * Both destroy calls go through the World singleton, and the destructor clears the flag that life_
 * points to.
 */
#include "engine/Object.hpp"

#include "engine/World.hpp"

namespace engine {

Object::~Object() {
    *life_ = false;
}

void Object::Destroy(Object* object) {
    World::instance().requestDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
    World::instance().destroyNow(object);
}

}  // namespace engine
