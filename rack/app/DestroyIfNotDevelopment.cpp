/*
 * Destroys the owning game object in Awake unless the application is a development build.
 */
#include "rack/app/DestroyIfNotDevelopment.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"

void DestroyIfNotDevelopment::Awake() {
    if (!Halvorn::engine::Application::isDevelopmentBuild())
        Halvorn::engine::Object::Destroy(&gameObject());
}
