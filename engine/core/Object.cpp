/*
 * Destruction requests go through the World singleton, while the destructor clears the shared flag
 * that Ref reads.
 */
#include "engine/core/Object.hpp"

#include "engine/core/World.hpp"

namespace Halvorn::engine {

Object::~Object() {
    *life_ = false;
}

void Object::Destroy(Object* object) {
    World::instance().requestDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
    World::instance().destroyNow(object);
}

}  // namespace Halvorn::engine
