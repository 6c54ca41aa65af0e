/*
 * Turns plain callbacks into coroutines that wait and then call, started on the given component. A
 * null component is logged and nothing starts.
 */
#include "common/ComponentExtensions.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/Routine.hpp"

namespace Halvorn::AR::Common {

namespace {
// Takes the callable by value, so the coroutine keeps its own copy after InvokeSafe has returned.
engine::Routine invokeAfter(std::function<void()> method, float delayInSeconds) {
    co_await engine::WaitForSeconds(delayInSeconds);
    // Calling an empty std::function would throw.
    if (method) method();
}

engine::Routine invokeRepeating(std::function<void()> method, float delayInSeconds,
                                float repeatRateInSeconds) {
    co_await engine::WaitForSeconds(delayInSeconds);
    for (;;) {
        if (method) method();
        // The wait starts after the call, so a delay of 2 and a rate of 0.5 give calls at about 2,
        // 2.5 and 3 seconds, or later as frames fall.
        co_await engine::WaitForSeconds(repeatRateInSeconds);
    }
}
}  // namespace

void ComponentExtensions::InvokeSafe(engine::Component* behavior, std::function<void()> method,
                                     float delayInSeconds) {
    if (!behavior) {
        engine::Debug::LogError("InvokeSafe needs a component to run on");
        return;
    }
    behavior->StartRoutine(invokeAfter(std::move(method), delayInSeconds));
}

void ComponentExtensions::InvokeRepeatingSafe(engine::Component* behavior,
                                              std::function<void()> method, float delayInSeconds,
                                              float repeatRateInSeconds) {
    if (!behavior) {
        engine::Debug::LogError("InvokeRepeatingSafe needs a component to run on");
        return;
    }
    behavior->StartRoutine(invokeRepeating(std::move(method), delayInSeconds, repeatRateInSeconds));
}

}  // namespace Halvorn::AR::Common
