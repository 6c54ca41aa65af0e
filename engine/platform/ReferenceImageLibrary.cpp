/*
 * Stores images in order and gives those without a guid a repeatable one. The constructor feeds
 * each image through append, which calls MakeGuid with the library name and the current position.
 * Reordering or renaming such entries therefore changes their guids.
 */
#include "engine/platform/ReferenceImageLibrary.hpp"

#include <fmt/format.h>

#include <cstdint>

namespace Halvorn::engine {

namespace {
// FNV-1a, 64 bits, from a given offset basis.
uint64_t fnv1a(uint64_t hash, std::string_view bytes) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}
}  // namespace

ReferenceImageLibrary::ReferenceImageLibrary(std::string name, std::vector<ReferenceImage> images)
    : name_(std::move(name)) {
    images_.reserve(images.size());
    for (auto& image : images) append(std::move(image));
}

const ReferenceImage* ReferenceImageLibrary::FindByGuid(std::string_view guid) const {
    // Linear search in library order; with duplicate guids the first entry wins.
    for (const auto& image : images_)
        if (image.guid == guid) return &image;
    return nullptr;
}

std::string ReferenceImageLibrary::MakeGuid(std::string_view libraryName, size_t index,
                                            std::string_view imageName) {
    // The newlines keep the fields apart: without them, library "a" at index 11 and library "a1"
    // at index 1 would both begin "a11".
    const std::string key = fmt::format("{}\n{}\n{}", libraryName, index, imageName);
    const uint64_t hi = fnv1a(0xcbf29ce484222325ull, key);
    uint64_t lo = fnv1a(0x84222325cbf29ce4ull, key);
    // Shaped as a name-based identifier: version 8 (custom), variant 10.
    const uint64_t hiShaped = (hi & ~0xF000ull) | 0x8000ull;
    // Clears the top two bits and sets them to 10, so the fourth group starts with 8, 9, a or b.
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", hiShaped >> 32,
                       (hiShaped >> 16) & 0xFFFF, hiShaped & 0xFFFF, lo >> 48,
                       lo & 0xFFFFFFFFFFFFull);
}

void ReferenceImageLibrary::append(ReferenceImage image) {
    if (image.guid.empty()) image.guid = MakeGuid(name_, images_.size(), image.name);
    images_.push_back(std::move(image));
}

}  // namespace Halvorn::engine
