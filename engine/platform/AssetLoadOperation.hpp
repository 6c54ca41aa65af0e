#pragma once
// The loading of one asset by reference (AssetReference::LoadAssetAsync). Loading completes on a
// later frame than the one that asked for it, never in that frame: from the next frame on the
// operation is done, with the asset or, when the reference could not give one, failed with a null
// result (and an error in the log). Copies share the operation. co_await it in a routine: the
// routine resumes in the routine step of the next frame.

#include "engine/core/Debug.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Time.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Halvorn::engine {

enum class AsyncOperationStatus : int32_t {
    None = 0,  // still loading (or an empty handle, which never loads)
    Succeeded = 1,
    Failed = 2,
};

template <typename T>
class AssetLoadOperation {
  public:
    using Loader = std::function<std::shared_ptr<const T>()>;

    // An empty handle: done at once, failed, without a result.
    AssetLoadOperation() = default;
    // Starts loading now; the loader runs when the operation completes.
    AssetLoadOperation(std::string address, Loader loader)
        : state_(std::make_shared<State>(
              State{std::move(address), std::move(loader), Time::frameCount(), false, {}})) {}

    bool isDone() const { return !state_ || settle(*state_); }
    AsyncOperationStatus status() const {
        if (!state_) return AsyncOperationStatus::Failed;
        if (!settle(*state_)) return AsyncOperationStatus::None;
        return state_->result ? AsyncOperationStatus::Succeeded : AsyncOperationStatus::Failed;
    }
    // The asset once loaded; null while loading and after a failure.
    std::shared_ptr<const T> Result() const {
        return state_ && settle(*state_) ? state_->result : nullptr;
    }

    bool await_ready() const { return isDone(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().predicate = [s = state_] { return settle(*s); };
        detail::setWait(h.promise(), WaitKind::Until);
    }
    void await_resume() const noexcept {}

  private:
    struct State {
        std::string address;
        Loader loader;
        int64_t requestFrame;
        bool done;
        std::shared_ptr<const T> result;
    };

    // Completes the operation once a frame other than the requesting one has begun (a new player
    // starts counting again, which also counts as later). True when done.
    static bool settle(State& s) {
        if (s.done) return true;
        if (Time::frameCount() == s.requestFrame) return false;
        s.done = true;
        if (s.loader) s.result = s.loader();
        s.loader = nullptr;
        if (!s.result) Debug::LogErrorFormat("Asset '{0}' could not be loaded", s.address);
        return true;
    }

    std::shared_ptr<State> state_;
};

}  // namespace Halvorn::engine
