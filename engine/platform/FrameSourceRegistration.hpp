#pragma once
// Keeps one function registered as a frame source (step 2 of the frame, see Player.hpp) of the
// current player. Ensure registers it with Player::Current() unless it is already registered
// there; after that player is gone, the next Ensure registers it with the new one. Services that
// work across frames (reference-image jobs, web transfers) call Ensure when work starts.
// onPlayerGone, when given, runs when the player it was registered with ends (not on Remove).
// Main thread only.

#include <functional>
#include <memory>

namespace Halvorn::engine {

class Player;

class FrameSourceRegistration {
  public:
    explicit FrameSourceRegistration(std::function<void()> source,
                                     std::function<void()> onPlayerGone = {});
    ~FrameSourceRegistration();
    FrameSourceRegistration(const FrameSourceRegistration&) = delete;
    FrameSourceRegistration& operator=(const FrameSourceRegistration&) = delete;

    // False when there is no player to register with.
    bool Ensure();
    void Remove();
    bool registered() const { return !alive_.expired(); }

  private:
    std::function<void()> source_;
    std::function<void()> onPlayerGone_;
    Player* player_ = nullptr;
    int id_ = 0;
    bool removing_ = false;
    // Owned by the function the player holds: expires when the player drops it.
    std::weak_ptr<void> alive_;
};

}  // namespace Halvorn::engine
