#pragma once
// Base of the scene managers: one registered instance per class and scene, reached through the
// static Instance().
//
// The first component of a class to wake registers itself; a later one only logs an error, is not
// registered and keeps running. Destroying the registered component empties the slot (even when
// another component of the class still exists); destroying an unregistered one leaves it alone.
// A subclass that overrides Awake or OnDestroy calls the base first.

#include "engine/core/Component.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/Object.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace Halvorn::AR::Common {

// The unqualified class name of a type, for logs.
inline std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    // Drop namespaces, but not those of template arguments.
    const size_t angle = name.find('<');
    const size_t cut = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return cut == std::string::npos ? name : name.substr(cut + 2);
}

template <typename T>
class Singleton : public engine::Component {
  public:
    // The registered instance, or null.
    static T* Instance() { return instance_.get(); }
    // True while a registered instance exists and has not been destroyed.
    static bool IsInitialized() { return instance_.get() != nullptr; }

    void Awake() override {
        if (instance_) {
            engine::Debug::LogErrorFormat(
                "Trying to instantiate a second instance of singleton class {0}",
                ShortTypeName(typeid(*this)));
            return;
        }
        instance_ = static_cast<T*>(this);
    }

    void OnDestroy() override {
        if (instance_.get() == static_cast<T*>(this)) instance_ = nullptr;
    }

  protected:
    Singleton() = default;

  private:
    static inline engine::Ref<T> instance_;
};

}  // namespace Halvorn::AR::Common
