#include "engine/Haptics.hpp"

#include "engine/NullHaptics.hpp"
#include "engine/ServiceSlot.hpp"

namespace engine {

namespace {
ServiceSlot<Haptics>& slot() {
    static NullHaptics fallback;
    static ServiceSlot<Haptics> s(fallback);
    return s;
}
}  // namespace

Haptics& Haptics::Instance() {
    return slot().get();
}

std::shared_ptr<Haptics> Haptics::InstalledBackend() {
    return slot().installed();
}

void Haptics::SetBackend(std::shared_ptr<Haptics> backend) {
    slot().set(std::move(backend));
}

}  // namespace engine
