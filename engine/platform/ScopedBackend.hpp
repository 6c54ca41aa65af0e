#pragma once
// Installs a backend for a service while alive and puts the previous one back afterwards:
//
//   auto fake = std::make_shared<FakeRaycasts>();
//   Halvorn::engine::ScopedBackend<Halvorn::engine::Raycasts> install(fake);
//
// T is a service class with the accessor described in ServiceSlot.hpp.

#include <memory>
#include <utility>

namespace Halvorn::engine {

template <typename T>
class ScopedBackend {
  public:
    explicit ScopedBackend(std::shared_ptr<T> backend) : previous_(T::InstalledBackend()) {
        T::SetBackend(std::move(backend));
    }
    ~ScopedBackend() { T::SetBackend(std::move(previous_)); }
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

  private:
    std::shared_ptr<T> previous_;
};

}  // namespace Halvorn::engine
