#include "engine/platform/FrameSourceRegistration.hpp"

#include "engine/core/Player.hpp"

#include <utility>

namespace Halvorn::engine {

FrameSourceRegistration::FrameSourceRegistration(std::function<void()> source,
                                                 std::function<void()> onPlayerGone)
    : source_(std::move(source)), onPlayerGone_(std::move(onPlayerGone)) {}

FrameSourceRegistration::~FrameSourceRegistration() {
    Remove();
}

bool FrameSourceRegistration::Ensure() {
    Player* player = Player::Current();
    if (!player) return false;
    if (registered() && player_ == player) return true;
    Remove();
    // The token goes when the player lets go of the function: on Remove, or when the player ends.
    std::shared_ptr<int> token(new int(0), [this](int* p) {
        delete p;
        if (!removing_ && onPlayerGone_) onPlayerGone_();
    });
    alive_ = token;
    player_ = player;
    id_ = player->AddFrameSource([this, token] { source_(); });
    return true;
}

void FrameSourceRegistration::Remove() {
    // Only while the function is still held: then the player it was given to still exists.
    if (registered()) {
        removing_ = true;
        player_->RemoveFrameSource(id_);
        removing_ = false;
    }
    alive_.reset();
    player_ = nullptr;
    id_ = 0;
}

}  // namespace Halvorn::engine
