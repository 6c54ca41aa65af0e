#include "common/ComponentExtensions.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/Routine.hpp"

namespace Halvorn::AR::Common {

namespace {
Halvorn::engine::Routine invokeAfter(std::function<void()> method, float delayInSeconds) {
    co_await Halvorn::engine::WaitForSeconds(delayInSeconds);
    if (method) method();
}

Halvorn::engine::Routine invokeRepeating(std::function<void()> method, float delayInSeconds,
                                         float repeatRateInSeconds) {
    co_await Halvorn::engine::WaitForSeconds(delayInSeconds);
    for (;;) {
        if (method) method();
        co_await Halvorn::engine::WaitForSeconds(repeatRateInSeconds);
    }
}
}  // namespace

void ComponentExtensions::InvokeSafe(Halvorn::engine::Component* behavior,
                                     std::function<void()> method, float delayInSeconds) {
    if (!behavior) {
        Halvorn::engine::Debug::LogError("InvokeSafe needs a component to run on");
        return;
    }
    behavior->StartRoutine(invokeAfter(std::move(method), delayInSeconds));
}

void ComponentExtensions::InvokeRepeatingSafe(Halvorn::engine::Component* behavior,
                                              std::function<void()> method, float delayInSeconds,
                                              float repeatRateInSeconds) {
    if (!behavior) {
        Halvorn::engine::Debug::LogError("InvokeRepeatingSafe needs a component to run on");
        return;
    }
    behavior->StartRoutine(invokeRepeating(std::move(method), delayInSeconds, repeatRateInSeconds));
}

}  // namespace Halvorn::AR::Common
