#include "rack/app/DestroyIfNotDevelopment.hpp"

#include "engine/Application.hpp"
#include "engine/GameObject.hpp"

void DestroyIfNotDevelopment::Awake() {
    if (!engine::Application::isDevelopmentBuild()) engine::Object::Destroy(&gameObject());
}
