#include "engine/FrameSourceRegistration.hpp"

#include "engine/Player.hpp"

#include <utility>

namespace engine {

FrameSourceRegistration::FrameSourceRegistration(std::function<void()> source)
    : source_(std::move(source)) {}

FrameSourceRegistration::~FrameSourceRegistration() {
    Remove();
}

bool FrameSourceRegistration::Ensure() {
    Player* player = Player::Current();
    if (!player) return false;
    if (registered() && player_ == player) return true;
    Remove();
    auto token = std::make_shared<int>(0);
    alive_ = token;
    player_ = player;
    id_ = player->AddFrameSource([this, token] { source_(); });
    return true;
}

void FrameSourceRegistration::Remove() {
    // Only while the function is still held: then the player it was given to still exists.
    if (registered()) player_->RemoveFrameSource(id_);
    alive_.reset();
    player_ = nullptr;
    id_ = 0;
}

}  // namespace engine
