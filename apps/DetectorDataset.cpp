/*
 * Renders one seeded room per picture, passes it through the module's image-to-tensor step and
 * appends the tensor bytes and one label line to two parallel files. The pixel buffer and the
 * converter are reused from picture to picture. Both files grow in the same order, so a picture's
 * index finds its tensor as well as its line.
 */
#include "apps/DetectorDataset.hpp"

#include <fmt/format.h>

#include <fstream>
#include <vector>

#include "ap/ImageToTensor.hpp"
#include "engine/core/ImageConversion.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Texture2D.hpp"
#include "sim/DetectorRoom.hpp"

namespace Halvorn::Apps {

namespace {

// The upright texture of a picture whose first row is its top.
void toTexture(const std::vector<engine::Color32>& pixels, int width, int height,
               engine::Texture2D& texture) {
    // Texture rows count upward from the bottom, so row 0 goes to y = height - 1. With a height of
    // 4, row 3 lands at y = 0.
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            texture.SetPixel32(col, height - 1 - row,
                               pixels[static_cast<size_t>(row) * static_cast<size_t>(width) +
                                      static_cast<size_t>(col)]);
}

}  // namespace

// Whether a room gets an access point comes from a hash of its seed, reduced to 0..999 and
// compared with the negative share in thousandths. Seed 1 hashes to 283, which is below 350 at the
// default share of 0.35, so its room holds distractors only.
bool DetectorDataset::Write(const Options& options, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(options.folder, ec);
    if (ec) {
        error = fmt::format("cannot create {}: {}", options.folder.string(), ec.message());
        return false;
    }
    std::ofstream images(options.folder / "images.u8", std::ios::binary | std::ios::trunc);
    std::ofstream labels(options.folder / "labels.csv", std::ios::trunc);
    if (!images || !labels) {
        error = fmt::format("cannot write into {}", options.folder.string());
        return false;
    }
    if (options.previews > 0) std::filesystem::create_directories(options.folder / "preview", ec);
    labels << "index,seed,has_ap,ymin,xmin,ymax,xmax,visible,distance,tilt,landscape\n";

    engine::Player player;
    AP_RF_AR::ImageToTensor tensor(options.size, options.size, 3);
    std::vector<engine::Color32> pixels;
    for (int i = 0; i < options.count; ++i) {
        // Seeds run on from the first one, so two runs with adjoining seed ranges give the
        // pictures of one longer run.
        const uint32_t seed = options.firstSeed + static_cast<uint32_t>(i);
        Sim::DetectorRoom::Options room;
        room.landscapeShare = options.landscapeShare;
        room.shortSide = options.shortSide;
        room.minDistance = options.minDistance;
        room.maxDistance = options.maxDistance;
        room.distractorKinds = options.distractorKinds;
        // Every picture draws its kind from its own seed, so that any range of seeds is a data
        // set of the same mix.
        room.accessPoint = (seed * 2246822519u >> 16) % 1000u >=
                           static_cast<uint32_t>(options.negativeShare * 1000.0f);
        const Sim::DetectorRoom::Sample sample = Sim::DetectorRoom::Draw(seed, room);
        Sim::DetectorRoom::Render(sample, pixels);
        engine::Texture2D texture(sample.width, sample.height);
        texture.wrapMode = engine::TextureWrapMode::Clamp;
        toTexture(pixels, sample.width, sample.height, texture);
        tensor.ToTensor(texture);
        const auto input = tensor.inputBuffer();
        // Tensors are written without headers or padding. At a size of 96 each takes 96 x 96 x 3 =
        // 27,648 bytes, so picture i starts at byte i x 27,648.
        images.write(reinterpret_cast<const char*>(input.data()),
                     static_cast<std::streamsize>(input.size()));
        // The has_ap column takes three values: 1 when at least half of the access point is
        // visible, 2 when it is in view but less visible than that, and 0 when it is not in view.
        // The box is stored as left, top, right, bottom, and its indices are swapped for the
        // y-first columns.
        const bool has = sample.apInView && sample.visible >= 0.5f;
        labels << fmt::format("{},{},{},{:.5f},{:.5f},{:.5f},{:.5f},{:.3f},{:.3f},{:.2f},{}\n", i,
                              seed, has ? 1 : (sample.apInView ? 2 : 0), sample.cropBox[1],
                              sample.cropBox[0], sample.cropBox[3], sample.cropBox[2],
                              sample.visible, sample.distance, sample.tiltDegrees,
                              sample.landscape ? 1 : 0);
        if (i < options.previews) {
            engine::ImageConversion::WritePNGFile(
                texture, options.folder / "preview" / fmt::format("{:05}.png", i));
            // The second picture shows what the converter made of the first, so crop and resize
            // can be checked by eye.
            if (const engine::Texture2D* seen = tensor.resizedImage())
                engine::ImageConversion::WritePNGFile(
                    *seen, options.folder / "preview" / fmt::format("{:05}_model.png", i));
        }
    }
    // A stream stays failed after a bad write, so one test after the loop covers the writes before
    // it.
    if (!images || !labels) {
        error = fmt::format("cannot write into {}", options.folder.string());
        return false;
    }
    return true;
}

}  // namespace Halvorn::Apps
