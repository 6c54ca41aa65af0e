#pragma once
// Counts the allocations made through the global operator new on one thread while it counts.
//
// This header replaces the global operator new and delete (they allocate with malloc and free, so
// sanitizers' allocators still see every block): include it in exactly one source file of a
// program, a test or benchmark program that wants to count.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace Halvorn::Sim {

class AllocationCounter {
  public:
    // Counts this thread's allocations from now on, from zero.
    static void Start() {
        count_ = 0;
        counting_ = true;
    }
    // Stops counting; the number of allocations since Start.
    static long Stop() {
        counting_ = false;
        return count_;
    }
    static void Note() {
        if (counting_) ++count_;
    }

  private:
    static inline thread_local bool counting_ = false;
    static inline thread_local long count_ = 0;
};

namespace detail {
inline void* countedAllocation(std::size_t size) {
    AllocationCounter::Note();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
inline void* countedAlignedAllocation(std::size_t size, std::align_val_t alignment) {
    AllocationCounter::Note();
    const auto a = static_cast<std::size_t>(alignment);
    const std::size_t rounded = ((size ? size : 1) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded)) return p;
    throw std::bad_alloc();
}
}  // namespace detail

}  // namespace Halvorn::Sim

void* operator new(std::size_t size) {
    return Halvorn::Sim::detail::countedAllocation(size);
}
void* operator new[](std::size_t size) {
    return Halvorn::Sim::detail::countedAllocation(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Halvorn::Sim::detail::countedAllocation(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Halvorn::Sim::detail::countedAllocation(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return Halvorn::Sim::detail::countedAlignedAllocation(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return Halvorn::Sim::detail::countedAlignedAllocation(size, alignment);
}
// GCC cannot see that these replacements pair with the operator new above (both go through
// malloc), and warns about free on new's memory when it inlines them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
