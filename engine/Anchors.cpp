#include "engine/Anchors.hpp"

#include "engine/NullAnchors.hpp"
#include "engine/ServiceSlot.hpp"

namespace engine {

namespace {
ServiceSlot<Anchors>& slot() {
    static NullAnchors fallback;
    static ServiceSlot<Anchors> s(fallback);
    return s;
}
}  // namespace

Anchors& Anchors::Instance() {
    return slot().get();
}

std::shared_ptr<Anchors> Anchors::InstalledBackend() {
    return slot().installed();
}

void Anchors::SetBackend(std::shared_ptr<Anchors> backend) {
    slot().set(std::move(backend));
}

}  // namespace engine
