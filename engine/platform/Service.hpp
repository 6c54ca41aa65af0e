#pragma once
// The process-wide accessors every device service shares (ServiceSlot.hpp describes the pattern).
// A service derives from Service<itself, its null backend>, with the null backend only declared:
//
//     class NullAnchors;
//     class Anchors : public Service<Anchors, NullAnchors> { ... };
//
// and its source file, which includes the null backend and ServiceSlot.hpp, instantiates the
// accessors once:
//
//     template class Service<Anchors, NullAnchors>;

#include <memory>

namespace Halvorn::engine {

template <typename T>
class ServiceSlot;

template <typename T, typename Null>
class Service {
  public:
    // The installed backend, else the null backend.
    static T& Instance();
    // The installed backend, or a non-owning pointer to the null backend.
    static std::shared_ptr<T> Current();
    // The installed backend, empty when none.
    static std::shared_ptr<T> InstalledBackend();
    // An empty pointer puts the null backend back.
    static void SetBackend(std::shared_ptr<T> backend);
    static void ResetBackend() { SetBackend(nullptr); }

  private:
    static ServiceSlot<T>& slot();
};

}  // namespace Halvorn::engine
