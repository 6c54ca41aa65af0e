/*
 * Quit and Unload just raise flags for others to read; Reset repeats the header's initial values,
 * so change both together.
 */
#include "engine/core/Application.hpp"

namespace Halvorn::engine {

void Application::Quit() {
    quitRequested_ = true;
}
void Application::Unload() {
    unloadRequested_ = true;
}

void Application::Reset() {
    targetFrameRate_ = -1;
    quitRequested_ = unloadRequested_ = false;
    focused_ = true;
    platform_ = RuntimePlatform::LinuxPlayer;
    development_ = false;
    version_ = "0.0.0";
    persistentDataPath_ = ".";
}

}  // namespace Halvorn::engine
