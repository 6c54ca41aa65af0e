#pragma once
// A CPU texture of 8-bit RGBA pixels. Rows are numbered from the bottom (row 0 is the bottom row),
// columns from the left. Pixel writes go to the CPU copy; Apply uploads them (here: counts uploads
// and marks the texture clean).

#include "engine/core/Color.hpp"
#include "engine/core/Color32.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Halvorn::engine {

enum class TextureFormat { RGBA32, ARGB32 };
enum class TextureWrapMode { Repeat, Clamp };

class Texture2D {
  public:
    // Pixels start transparent black.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32,
              bool mipChain = false);
    // Pixels start in `fill`, written once.
    Texture2D(int width, int height, TextureFormat format, bool mipChain, Color32 fill);
    // `count` textures like the one above whose pixels share one block of memory, freed with the
    // last of them: one mapping (with transparent huge pages where the system offers them)
    // instead of a page fault for every 4 KiB of every texture. Empty for a count below 1.
    // A copy has pixels of its own.
    Texture2D(const Texture2D& other);
    Texture2D& operator=(const Texture2D& other);
    Texture2D(Texture2D&&) noexcept = default;
    Texture2D& operator=(Texture2D&&) noexcept = default;

    static std::vector<std::shared_ptr<Texture2D>> CreateBatch(int count, int width, int height,
                                                               TextureFormat format, bool mipChain,
                                                               Color32 fill);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }

    std::string name;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    // Coordinates outside the texture wrap as the wrap mode says (clamp: to the last row/column).
    void SetPixel(int x, int y, Color color);
    void SetPixel32(int x, int y, Color32 color);
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;

    // Block writes of width*height colours, row by row from the bottom; false (nothing written)
    // when the block leaves the texture or the colour count is wrong.
    bool SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);
    bool SetPixels32(std::span<const Color32> colors);
    void Fill(Color32 color);

    std::span<const Color32> GetPixels32() const { return pixels_; }
    // FNV-1a over the size and the RGBA bytes: equal for equal pictures, on every machine.
    uint64_t ContentHash() const;
    std::span<Color32> pixels() { return pixels_; }
    // Raw bytes, RGBA per pixel, bottom row first.
    std::span<const uint8_t> GetRawTextureData() const;

    // Replaces size and content (used by image decoding).
    void Reinitialize(int width, int height, std::vector<Color32> pixels);

    void Apply() {
        ++uploadCount_;
        dirty_ = false;
    }
    int uploadCount() const { return uploadCount_; }
    bool dirty() const { return dirty_; }

  private:
    struct Shared {};
    // A texture on pixels that `storage` keeps alive.
    Texture2D(Shared, int width, int height, TextureFormat format, bool mipChain,
              std::shared_ptr<void> storage, std::span<Color32> pixels);
    size_t index(int x, int y) const;
    void own(std::vector<Color32> pixels);

    int width_;
    int height_;
    TextureFormat format_;
    bool mipChain_;
    // The pixels: a vector of the texture's own, or a slice of a block shared with the other
    // textures of its batch; `storage_` keeps either alive.
    std::shared_ptr<void> storage_;
    std::span<Color32> pixels_;
    int uploadCount_ = 0;
    bool dirty_ = false;
};

}  // namespace Halvorn::engine
