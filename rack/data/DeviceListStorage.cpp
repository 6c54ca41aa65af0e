#include "rack/data/DeviceListStorage.hpp"

#include <algorithm>

namespace Halvorn::VazizuvIR {

namespace {
constexpr size_t SmallestBlock = size_t{16} << 10;
constexpr size_t LargestGrowth = size_t{8} << 20;
}  // namespace

DeviceListStorage::DeviceListStorage(size_t firstBlockBytes) {
    if (firstBlockBytes > 0) addBlock(firstBlockBytes);
}

void* DeviceListStorage::grow(size_t bytes, size_t alignment) {
    // Each new block doubles the storage (up to a limit per block), so a list that outgrows its
    // first guess takes few blocks.
    addBlock(std::max({bytes + alignment, SmallestBlock,
                       std::min(std::max(reserved_, SmallestBlock), LargestGrowth)}));
    return allocate(bytes, alignment);
}

void DeviceListStorage::addBlock(size_t size) {
    // Not zeroed: every record is initialised where it is made.
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    next_ = blocks_.back().get();
    end_ = next_ + size;
    reserved_ += size;
}

}  // namespace Halvorn::VazizuvIR
