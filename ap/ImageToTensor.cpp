/*
 * Turns a texture into the byte layout an image model reads. The constructor checks input 0 of the
 * model and allocates its tensors, and any failure drops the interpreter, so ready() stays false.
 * ToTensor then resizes on the render target, reads the pixels back and writes them flipped into
 * inputBuffer_; passing that buffer to the interpreter and running it is left to other code.
 */
#include "ap/ImageToTensor.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/Graphics.hpp"

#include <algorithm>

namespace Halvorn::AP_RF_AR {

namespace {
// Larger inputs are no image model we can feed on a phone's main thread.
constexpr int MaxInputSide = 4096;
}  // namespace

ImageToTensor::ImageToTensor(std::unique_ptr<Interpreter> runtime)
    : interpreter(std::move(runtime)) {
    if (!interpreter) return;
    if (interpreter->GetInputTensorCount() < 1) {
        engine::Debug::LogError("Detector model: the model has no input");
        interpreter.reset();
        return;
    }
    const TensorInfo& input = interpreter->GetInputTensorInfo(0);
    // Both references point into the interpreter, so they must not be used after a reset; the
    // error text below is built first for that reason.
    const std::vector<int>& s = input.shape;
    const bool image = s.size() == 4 && s[0] == 1 && s[1] > 0 && s[1] <= MaxInputSide && s[2] > 0 &&
                       s[2] <= MaxInputSide && s[3] == 3;
    if (!image || input.type != TensorType::UInt8) {
        engine::Debug::LogErrorFormat(
            "Detector model: input 0 must be an 8-bit image of shape (1, height, width, 3), not "
            "{0}{1}",
            input.ShapeText(), input.type == TensorType::UInt8 ? "" : " of another type");
        interpreter.reset();
        return;
    }
    // Every input keeps its reported shape.
    bool allocated = true;
    // Shapes are confirmed before AllocateTensors; after the first failure the && chain skips the
    // remaining calls.
    for (int i = 0; i < interpreter->GetInputTensorCount(); ++i)
        allocated = allocated &&
                    interpreter->ResizeInputTensor(i, interpreter->GetInputTensorInfo(i).shape);
    allocated = allocated && interpreter->AllocateTensors();
    if (!allocated) {
        engine::Debug::LogError("Detector model: the tensors could not be allocated");
        interpreter.reset();
        return;
    }
    // The shape is (1, height, width, channels), so width is s[2] and height s[1].
    prepare(s[2], s[1], s[3]);
}

ImageToTensor::ImageToTensor(int width, int height, int channels) {
    prepare(std::clamp(width, 1, MaxInputSide), std::clamp(height, 1, MaxInputSide),
            std::clamp(channels, 1, 4));
}

ImageToTensor::~ImageToTensor() = default;

void ImageToTensor::prepare(int width, int height, int channels) {
    width_ = width;
    height_ = height;
    channels_ = channels;
    inputBuffer_.assign(
        static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels),
        0);
    resizeOptions_ = ResizeOptions{width, height, AspectMode::Fill};
}

void ImageToTensor::ToTensor(const engine::Texture2D& inputTex) {
    // Width is zero only when the constructor gave up before prepare, so there is no buffer to
    // fill.
    if (width_ == 0) return;
    const engine::RenderTexture& resized = resizer_.Resize(inputTex, resizeOptions_);
    if (!readback_ || readback_->width() != width_ || readback_->height() != height_)
        readback_ = std::make_unique<engine::Texture2D>(width_, height_);
    engine::Graphics::ReadPixels(resized, *readback_);

    // Texture rows count from the bottom; tensor rows from the top.
    const std::span<const engine::Color32> pixels = readback_->GetPixels32();
    const auto w = static_cast<size_t>(width_);
    const auto c = static_cast<size_t>(channels_);
    for (int y = 0; y < height_; ++y) {
        const engine::Color32* src = pixels.data() + static_cast<size_t>(y) * w;
        // With height 4, width 2 and 3 channels, texture row 0 goes to tensor row 3, at byte 18.
        uint8_t* dst = inputBuffer_.data() + static_cast<size_t>(height_ - 1 - y) * w * c;
        for (size_t x = 0; x < w; ++x) {
            // Four bytes are the most a pixel can supply, which is why the constructors keep
            // channels at 4 or less.
            const uint8_t rgba[4] = {src[x].r, src[x].g, src[x].b, src[x].a};
            std::copy_n(rgba, c, dst + x * c);
        }
    }
}

void ImageToTensor::Dispose() {
    if (interpreter) interpreter->Dispose();
    interpreter.reset();
    resizer_.Dispose();
    readback_.reset();
}

}  // namespace Halvorn::AP_RF_AR
