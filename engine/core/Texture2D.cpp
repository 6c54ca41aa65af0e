/*
 * Pixels lie in one row-major array reached through a span, while a shared pointer keeps the
 * memory behind it alive, be it a private vector or a slice of a batch mapping. Single-pixel
 * access goes through index, which applies the wrap mode; block writes check their bounds instead.
 * The write methods here set the dirty flag, which stays up until Apply clears it.
 */
#include "engine/core/Texture2D.hpp"

#include <sys/mman.h>

#include <algorithm>

namespace Halvorn::engine {

namespace {
// Brings a coordinate into 0..size-1; size must be at least 1. With size 4 in Repeat mode, 5
// becomes 1, and -1 leaves the remainder -1, which the last step lifts to 3.
int wrapCoordinate(int v, int size, TextureWrapMode mode) {
    if (mode == TextureWrapMode::Clamp) return std::clamp(v, 0, size - 1);
    const int m = v % size;
    return m < 0 ? m + size : m;
}
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture2D(width, height, format, mipChain, Color32{}) {}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, Color32 fill)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      format_(format),
      mipChain_(mipChain) {
    // The members already hold sizes raised to at least 1, so even a request for 0 x 0 gets one
    // pixel.
    own(std::vector<Color32>(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill));
}

// Takes size and pixels as given and fills nothing: CreateBatch has already raised the size to at
// least 1 and cut a matching slice.
Texture2D::Texture2D(Shared, int width, int height, TextureFormat format, bool mipChain,
                     std::shared_ptr<void> storage, std::span<Color32> pixels)
    : width_(width),
      height_(height),
      format_(format),
      mipChain_(mipChain),
      storage_(std::move(storage)),
      pixels_(pixels) {}

Texture2D::Texture2D(const Texture2D& other)
    : name(other.name),
      wrapMode(other.wrapMode),
      width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      mipChain_(other.mipChain_),
      uploadCount_(other.uploadCount_),
      dirty_(other.dirty_) {
    // Duplicating the pixels keeps writes to the copy out of the original, and a copied batch
    // texture does not hold the whole block in memory.
    own(std::vector<Color32>(other.pixels_.begin(), other.pixels_.end()));
}

Texture2D& Texture2D::operator=(const Texture2D& other) {
    if (this == &other) return *this;
    // The copy is completed before anything here changes, so a failed allocation leaves this
    // texture as it was.
    Texture2D copy(other);
    *this = std::move(copy);
    return *this;
}

// The span points into the vector's buffer, so that vector must not be resized afterwards. The
// shared pointer forgets the type but still destroys it as a vector.
void Texture2D::own(std::vector<Color32> pixels) {
    auto owned = std::make_shared<std::vector<Color32>>(std::move(pixels));
    pixels_ = std::span<Color32>(*owned);
    storage_ = std::move(owned);
}

std::vector<std::shared_ptr<Texture2D>> Texture2D::CreateBatch(int count, int width, int height,
                                                               TextureFormat format, bool mipChain,
                                                               Color32 fill) {
    std::vector<std::shared_ptr<Texture2D>> batch;
    if (count < 1) return batch;
    batch.reserve(static_cast<size_t>(count));
    width = std::max(width, 1);
    height = std::max(height, 1);
    const size_t each = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t bytes = each * sizeof(Color32) * static_cast<size_t>(count);
    constexpr size_t kHugePage = size_t{2} << 20;
    // Rounds up to whole 2 MiB pages: 5 MiB becomes 6 MiB, while 4 MiB stays as it is.
    const size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        // Without a mapping each texture gets pixels of its own.
        for (int i = 0; i < count; ++i)
            batch.push_back(std::make_shared<Texture2D>(width, height, format, mipChain, fill));
        return batch;
    }
#ifdef MADV_HUGEPAGE
    madvise(block, length, MADV_HUGEPAGE);  // advice only: small pages work as well
#endif
    // Each texture holds a copy of this pointer, so the block is unmapped when the last holder
    // goes. The deleter captures the rounded length because munmap needs it.
    std::shared_ptr<void> storage(block, [length](void* p) { munmap(p, length); });
    auto* pixels = static_cast<Color32*>(block);
    for (int i = 0; i < count; ++i) {
        // Slices lie end to end without overlap: at 64 x 64 pixels, texture 2 starts at pixel
        // 8192.
        const std::span<Color32> slice(pixels + each * static_cast<size_t>(i), each);
        // The mapping's pages start zeroed, which is transparent black already.
        if (fill != Color32{}) std::fill(slice.begin(), slice.end(), fill);
        // This constructor is private, out of reach for make_shared, hence the plain new.
        batch.push_back(std::shared_ptr<Texture2D>(
            new Texture2D(Shared{}, width, height, format, mipChain, storage, slice)));
    }
    return batch;
}

// Wraps each axis by itself, then counts whole rows from the bottom. In a 4 x 4 Repeat texture,
// (5, -1) becomes (1, 3), which is index 3 * 4 + 1 = 13.
size_t Texture2D::index(int x, int y) const {
    const int cx = wrapCoordinate(x, width_, wrapMode);
    const int cy = wrapCoordinate(y, height_, wrapMode);
    return static_cast<size_t>(cy) * static_cast<size_t>(width_) + static_cast<size_t>(cx);
}

void Texture2D::SetPixel(int x, int y, Color color) {
    SetPixel32(x, y, color.ToColor32());
}

void Texture2D::SetPixel32(int x, int y, Color32 color) {
    pixels_[index(x, y)] = color;
    dirty_ = true;
}

Color Texture2D::GetPixel(int x, int y) const {
    return Color::FromColor32(GetPixel32(x, y));
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    return pixels_[index(x, y)];
}

bool Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight,
                          std::span<const Color> colors) {
    // Everything is checked before the first write, so a rejected block leaves both the pixels and
    // the dirty flag alone.
    if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || x + blockWidth > width_ ||
        y + blockHeight > height_ ||
        colors.size() != static_cast<size_t>(blockWidth) * static_cast<size_t>(blockHeight))
        return false;
    for (int row = 0; row < blockHeight; ++row) {
        for (int col = 0; col < blockWidth; ++col) {
            // The target advances by the texture's width, the source by the block's. For a 2-wide
            // block at (3, 1) in an 8-wide texture, colour 2 opens the block's second row and
            // lands at pixel 2 * 8 + 3 = 19.
            pixels_[static_cast<size_t>(y + row) * static_cast<size_t>(width_) +
                    static_cast<size_t>(x + col)] =
                colors[static_cast<size_t>(row) * static_cast<size_t>(blockWidth) +
                       static_cast<size_t>(col)]
                    .ToColor32();
        }
    }
    dirty_ = true;
    return true;
}

bool Texture2D::SetPixels32(std::span<const Color32> colors) {
    if (colors.size() != pixels_.size()) return false;
    std::copy(colors.begin(), colors.end(), pixels_.begin());
    dirty_ = true;
    return true;
}

void Texture2D::Fill(Color32 color) {
    std::fill(pixels_.begin(), pixels_.end(), color);
    dirty_ = true;
}

std::span<const uint8_t> Texture2D::GetRawTextureData() const {
    // This is a view, not a copy: Reinitialize or an assignment can free the memory it points to.
    return {reinterpret_cast<const uint8_t*>(pixels_.data()), pixels_.size() * sizeof(Color32)};
}

void Texture2D::Reinitialize(int width, int height, std::vector<Color32> pixels) {
    width_ = width;
    height_ = height;
    // Makes the pixel count fit the new size: missing pixels are added in the default colour,
    // surplus ones dropped.
    pixels.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    own(std::move(pixels));
    dirty_ = true;
}

uint64_t Texture2D::ContentHash() const {
    uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    };
    // Hashing the size first separates pictures with equal pixel bytes but different shapes, such
    // as 2 x 8 and 4 x 4 in one colour. Shifting the bytes out, lowest first, makes the result
    // independent of the machine's byte order.
    for (int v : {width(), height()})
        for (int shift = 0; shift < 32; shift += 8) mix(static_cast<uint8_t>(v >> shift));
    for (const Color32& c : GetPixels32()) {
        mix(c.r);
        mix(c.g);
        mix(c.b);
        mix(c.a);
    }
    return hash;
}

}  // namespace Halvorn::engine
