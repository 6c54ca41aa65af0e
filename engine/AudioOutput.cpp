#include "engine/AudioOutput.hpp"

#include "engine/NullAudioOutput.hpp"
#include "engine/ServiceSlot.hpp"

namespace engine {

namespace {
ServiceSlot<AudioOutput>& slot() {
    static NullAudioOutput fallback;
    static ServiceSlot<AudioOutput> s(fallback);
    return s;
}
}  // namespace

AudioOutput& AudioOutput::Instance() {
    return slot().get();
}

std::shared_ptr<AudioOutput> AudioOutput::InstalledBackend() {
    return slot().installed();
}

void AudioOutput::SetBackend(std::shared_ptr<AudioOutput> backend) {
    slot().set(std::move(backend));
}

}  // namespace engine
