#pragma once
// Device services and their backends.
//
// Every device-dependent service (world tracking, camera frames, feature points, raycasts,
// anchors, image tracking, web transport, haptics, audio output) is an abstract class in engine/
// with the same process-wide accessor:
//
//   static T& Instance();                          // the installed backend, else the null backend
//   static std::shared_ptr<T> InstalledBackend();  // the installed backend, empty when none
//   static void SetBackend(std::shared_ptr<T>);    // an empty pointer puts the null backend back
//   static void ResetBackend();
//
// The null backend of a service is what a device without that capability would give: no
// tracking, no frames, no hits, no anchors, no downloads, no impulses. The simulator, a device
// port or a test installs a real one (ScopedBackend in tests). One object may serve several
// services: install the same shared pointer in each.
//
// Events of the services are static members of the service classes, so they are process-wide
// and outlive backend changes: a component subscribes once, whichever backend is installed.
// Backends raise them. Install backends between frames, before the scenes that use them are
// composed; everything runs on the main thread.
//
// ServiceSlot is the storage behind those accessors; Service<T, Null> (Service.hpp) declares them
// once for all services, and the definitions below are instantiated in each service's source.

#include "engine/platform/Service.hpp"

#include <memory>
#include <utility>

namespace Halvorn::engine {

template <typename T>
class ServiceSlot {
  public:
    explicit ServiceSlot(T& fallback) : fallback_(&fallback) {}

    T& get() const { return backend_ ? *backend_ : *fallback_; }
    // The installed backend, or a non-owning pointer to the null backend.
    std::shared_ptr<T> current() const {
        return backend_ ? backend_ : std::shared_ptr<T>(std::shared_ptr<T>{}, fallback_);
    }
    const std::shared_ptr<T>& installed() const { return backend_; }
    void set(std::shared_ptr<T> backend) { backend_ = std::move(backend); }

  private:
    T* fallback_;
    std::shared_ptr<T> backend_;
};

template <typename T, typename Null>
ServiceSlot<T>& Service<T, Null>::slot() {
    static Null fallback;
    static ServiceSlot<T> s(fallback);
    return s;
}

template <typename T, typename Null>
T& Service<T, Null>::Instance() {
    return slot().get();
}

template <typename T, typename Null>
std::shared_ptr<T> Service<T, Null>::Current() {
    return slot().current();
}

template <typename T, typename Null>
std::shared_ptr<T> Service<T, Null>::InstalledBackend() {
    return slot().installed();
}

template <typename T, typename Null>
void Service<T, Null>::SetBackend(std::shared_ptr<T> backend) {
    slot().set(std::move(backend));
}

}  // namespace Halvorn::engine
