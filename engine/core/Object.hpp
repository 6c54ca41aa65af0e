#pragma once
// Base of scene objects and components: a name and a liveness flag that Ref<T> observes.

#include <memory>
#include <string>

namespace Halvorn::engine {

class Object {
  public:
    Object() : life_(std::make_shared<bool>(true)) {}
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False once the object has actually been destroyed (end of the frame of Destroy).
    bool alive() const { return *life_; }
    // True from the call of Destroy on.
    bool destroyRequested() const { return destroyRequested_; }

    const std::shared_ptr<bool>& life() const { return life_; }

    // Deferred to the end of the current frame (or of the next frame when called between frames).
    static void Destroy(Object* object);
    // Destroys at once; only for code that owns the moment (scene unloads, tests).
    static void DestroyImmediate(Object* object);

  protected:
    friend class World;
    void markDead() { *life_ = false; }
    bool destroyRequested_ = false;

  private:
    std::shared_ptr<bool> life_;
};

// A non-owning reference that reads as null once the object is destroyed.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->life() : nullptr) {}  // NOLINT: implicit by design
    T* get() const { return (ptr_ && life_ && *life_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> life_;
};

}  // namespace Halvorn::engine
