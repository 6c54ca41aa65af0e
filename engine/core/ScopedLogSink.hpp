#pragma once
// Installs a log sink for the lifetime of the object and puts the previous one back afterwards.

#include "engine/core/Debug.hpp"

namespace Halvorn::engine {

class ScopedLogSink {
  public:
    explicit ScopedLogSink(Debug::Sink sink) : previous_(Debug::SetSink(std::move(sink))) {}
    ~ScopedLogSink() { Debug::SetSink(std::move(previous_)); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

  private:
    Debug::Sink previous_;
};

}  // namespace Halvorn::engine
