#pragma once
// One worker thread for work that must stay off the frame thread (decoding downloaded pictures).
// Jobs run one at a time in the order posted; a job shares its results with the main thread
// through state of its own (for example a flag it sets last, read with acquire order). The thread
// starts with the first job and is joined when the process ends; jobs still queued then are
// dropped.

#include <functional>

namespace Halvorn::engine {

class BackgroundWorker {
  public:
    BackgroundWorker() = delete;

    static void Post(std::function<void()> job);
    // Waits at most `milliseconds` until no job is queued or running. For loops that drive frames
    // while the worker finishes (tests and tools), never the frame itself.
    static void WaitUntilIdle(int milliseconds);
};

}  // namespace Halvorn::engine
