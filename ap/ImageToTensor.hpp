#pragma once
// The image-to-tensor step in front of a model with one 8-bit image input (1, height, width,
// channels): resize an RGBA image to the model's input size (aspect mode Fill: centre crop),
// read the result back and lay it out as the input tensor, top row first, with the raw byte
// values of red, green and blue (alpha dropped, no scaling).
//
// Built on the inference runtime: the model's input shape gives the size. Without a runtime (a
// model that failed to load) or with a model whose input is not such an image, the step is
// inert: ready() is false and nothing runs. The render target, the read-back image and the input
// buffer are created once and reused.

#include "ap/Interpreter.hpp"
#include "ap/TextureResizer.hpp"
#include "engine/core/Texture2D.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Halvorn::AP_RF_AR {

class ImageToTensor {
  public:
    // Takes the runtime of a loaded model (null: inert); checks and prepares its input 0.
    explicit ImageToTensor(std::unique_ptr<Interpreter> interpreter);
    // No runtime: only the image-to-tensor step, for a width x height x channels input.
    ImageToTensor(int width, int height, int channels);
    virtual ~ImageToTensor();
    ImageToTensor(const ImageToTensor&) = delete;
    ImageToTensor& operator=(const ImageToTensor&) = delete;

    // A model is loaded and takes images.
    bool ready() const { return interpreter != nullptr; }

    int width() const { return width_; }
    int height() const { return height_; }
    int channels() const { return channels_; }
    const ResizeOptions& resizeOptions() const { return resizeOptions_; }

    // Resizes the image and fills the input buffer (height x width x channels bytes).
    void ToTensor(const engine::Texture2D& inputTex);
    std::span<const uint8_t> inputBuffer() const { return inputBuffer_; }
    // The resized image as read back (width x height); null before the first ToTensor.
    const engine::Texture2D* resizedImage() const { return readback_.get(); }

    // Releases the runtime, the render target and the read-back image.
    virtual void Dispose();

  protected:
    std::unique_ptr<Interpreter> interpreter;

  private:
    void prepare(int width, int height, int channels);

    int width_ = 0;
    int height_ = 0;
    int channels_ = 0;
    std::vector<uint8_t> inputBuffer_;
    TextureResizer resizer_;
    std::unique_ptr<engine::Texture2D> readback_;
    ResizeOptions resizeOptions_;
};

}  // namespace Halvorn::AP_RF_AR
