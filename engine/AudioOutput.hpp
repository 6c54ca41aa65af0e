#pragma once
// Sound output: one-shot clips by name ("click", ...). Without a backend nothing plays. Accessor
// pattern: see ServiceSlot.hpp.

#include <memory>
#include <string_view>

namespace engine {

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;

    virtual void PlayOneShot(std::string_view clip) = 0;

    static AudioOutput& Instance();
    static std::shared_ptr<AudioOutput> InstalledBackend();
    static void SetBackend(std::shared_ptr<AudioOutput> backend);
    static void ResetBackend() { SetBackend(nullptr); }
};

}  // namespace engine
