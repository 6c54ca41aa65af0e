/*
 * Keeps the registered composers and carries out scene loads. Outside a frame LoadScene loads at
 * once; inside one it stores the name, and ProcessPendingLoad performs the load later. Both routes
 * end in loadNow, which clears the world before composing.
 */
#include "engine/core/SceneManager.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"

namespace Halvorn::engine {

namespace {
struct SceneRegistry {
    std::map<std::string, SceneManager::Composer> scenes;
    std::string active;
    std::optional<std::string> pending;
    int loads = 0;
};
SceneRegistry& registry() {
    static SceneRegistry r;
    return r;
}
}  // namespace

void SceneManager::Register(const std::string& name, Composer compose) {
    registry().scenes[name] = std::move(compose);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return registry().scenes.count(name) > 0;
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {
        Debug::LogError("Scene '" + name +
                        "' couldn't be loaded because it has not been registered");
        return false;
    }
    // A later request in the same frame replaces an earlier one.
    if (Player::InFrame())
        registry().pending = name;
    else
        loadNow(name);
    return true;
}

void SceneManager::loadNow(const std::string& name) {
    // A copy, so the running composer survives if it registers its own name again.
    auto compose = registry().scenes.at(name);
    World& w = World::instance();
    w.clear(true);
    // Set before composing, so the composer already sees the new scene's name.
    registry().active = name;
    w.beginBatch();
    compose();
    w.endBatch();
    Time::MarkLevelLoad();
    ++registry().loads;
}

const std::string& SceneManager::activeSceneName() {
    return registry().active;
}

int SceneManager::loadCount() {
    return registry().loads;
}

void SceneManager::ProcessPendingLoad() {
    if (!registry().pending) return;
    std::string name = std::move(*registry().pending);
    // Emptied before loading, so a request stored while composing isn't wiped afterwards.
    registry().pending.reset();
    loadNow(name);
}

bool SceneManager::HasPendingLoad() {
    return registry().pending.has_value();
}

void SceneManager::Reset() {
    // Registered scenes stay; just the load state is cleared.
    registry().active.clear();
    registry().pending.reset();
    registry().loads = 0;
}

}  // namespace Halvorn::engine
