#pragma once
// The memory of one device list as read: its records and their texts in a few large blocks, freed
// together when the last record of the list is let go (DeviceList's pointers share the storage).
// A list of a thousand devices is some 100,000 records and 250,000 texts; one allocation per
// record and text made reading it slow and freeing the previous list slower.
//
// Records placed here are never destroyed one by one, so they must be trivially destructible
// (texts are std::string_view, links between records raw pointers into the same storage).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Halvorn::VazizuvIR {

class DeviceListStorage {
  public:
    // firstBlockBytes: room to reserve at once (a guess from the document's size).
    explicit DeviceListStorage(size_t firstBlockBytes = 0);
    DeviceListStorage(const DeviceListStorage&) = delete;
    DeviceListStorage& operator=(const DeviceListStorage&) = delete;

    // A copy of text that lives as long as the storage.
    std::string_view Keep(std::string_view text) {
        const size_t n = text.size();
        if (n == 0) return std::string_view("", 0);
        char* copy = static_cast<char*>(allocate(n, 1));
        const char* from = text.data();
        // Most texts are short (MACs, names, identifiers, picture addresses): copied in two
        // overlapping moves of a fixed size each, without a call.
        if (n > 32 && n <= 64) {
            std::memcpy(copy, from, 32);
            std::memcpy(copy + n - 32, from + n - 32, 32);
        } else if (n >= 16 && n <= 32) {
            std::memcpy(copy, from, 16);
            std::memcpy(copy + n - 16, from + n - 16, 16);
        } else if (n >= 8 && n < 16) {
            std::memcpy(copy, from, 8);
            std::memcpy(copy + n - 8, from + n - 8, 8);
        } else {
            std::memcpy(copy, from, n);
        }
        return {copy, n};
    }

    // A new default-initialised T (its member initialisers apply).
    template <typename T>
    T& New() {
        static_assert(std::is_trivially_destructible_v<T>);
        return *::new (allocate(sizeof(T), alignof(T))) T;
    }

    // Room for count values of T, default-initialised.
    template <typename T>
    T* NewArray(size_t count) {
        static_assert(std::is_trivially_destructible_v<T>);
        if (count == 0) return nullptr;
        T* values = static_cast<T*>(allocate(sizeof(T) * count, alignof(T)));
        std::uninitialized_default_construct_n(values, count);
        return values;
    }

  private:
    void* allocate(size_t bytes, size_t alignment) {
        const uintptr_t at = (reinterpret_cast<uintptr_t>(next_) + (alignment - 1)) &
                             ~static_cast<uintptr_t>(alignment - 1);
        if (at + bytes > reinterpret_cast<uintptr_t>(end_)) return grow(bytes, alignment);
        next_ = reinterpret_cast<std::byte*>(at + bytes);
        return reinterpret_cast<void*>(at);
    }
    void* grow(size_t bytes, size_t alignment);
    void addBlock(size_t size);

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
    // The size of every block together.
    size_t reserved_ = 0;
};

}  // namespace Halvorn::VazizuvIR
