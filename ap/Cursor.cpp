/*
 * Destroys the object it sits on once the app state becomes Experience. Start subscribes only if
 * an app manager exists, and OnDestroy undoes just that subscription, whichever way the object
 * goes.
 */
#include "ap/Cursor.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"

namespace Halvorn::AP_RF_AR {

void Cursor::Start() {
    if (AppManager* app = AppManager::Instance()) {
        app->OnStateChanged.Subscribe(this, &Cursor::onStateChanged);
        subscribed_ = true;
    }
}

void Cursor::onStateChanged(AppManager::State state) {
    if (state == AppManager::State::Experience) engine::Object::Destroy(&gameObject());
}

void Cursor::OnDestroy() {
    if (AppManager* app = AppManager::Instance(); app != nullptr && subscribed_)
        app->OnStateChanged.Unsubscribe(this, &Cursor::onStateChanged);
}

}  // namespace Halvorn::AP_RF_AR
