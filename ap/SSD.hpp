#pragma once
// The single-shot detection model: feeds one image, runs the model and turns its first three
// outputs (10 boxes as top, left, bottom, right; 10 class indices; 10 scores; best first) into
// 10 results. The model's fourth output (the number of detections) is not read.
//
// A model that cannot be read, loaded or run, or whose outputs are not of that shape, is logged
// once at construction; the wrapper then stays inert: Invoke does nothing and every result keeps
// class 0 with score 0, which no score threshold above 0 accepts.

#include "ap/ImageToTensor.hpp"
#include "engine/core/Rect.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace Halvorn::AP_RF_AR {

class SSD : public ImageToTensor {
  public:
    static constexpr int Detections = 10;

    struct Result {
        int32_t classID = 0;
        float score = 0.0f;
        // Normalised model-image units with y pointing up: x = left, y = the box's top edge
        // (1 - top), width = right - left, height = bottom - top (the box extends down from y).
        engine::Rect rect;
    };

    // Loads the model file (read completely, blocking) with GPU acceleration requested.
    explicit SSD(const std::string& modelPath);
    // The same from the model's bytes, with the runtime options given.
    SSD(std::span<const uint8_t> modelBytes, const InterpreterOptions& options);
    ~SSD() override;

    // Converts the image to the input tensor, runs the model and copies outputs 0, 1 and 2.
    virtual void Invoke(const engine::Texture2D& inputTex);
    // Fills and returns the 10 results from the last outputs (the array is reused).
    virtual std::span<const Result> GetResults();

    std::array<float, Detections * 4> outputs0{};
    std::array<float, Detections> outputs1{};
    std::array<float, Detections> outputs2{};
    std::array<Result, Detections> results{};

    // The options the file constructor uses: GPU acceleration requested.
    static InterpreterOptions DefaultOptions();

  protected:
    // A wrapper without a model (input size width x height), for stand-ins that supply their own
    // outputs.
    SSD(int width, int height);

  private:
    void checkOutputs();
};

}  // namespace Halvorn::AP_RF_AR
