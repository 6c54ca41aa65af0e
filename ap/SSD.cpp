/*
 * Loads a detection model, feeds it textures and decodes its first three outputs into boxes with
 * class and score. Both constructors that load a model check the output layout and drop the
 * interpreter when it does not fit, after which Invoke returns at once. Invoke fills the output
 * buffers and GetResults decodes whatever they hold, so a frame's results need Invoke first.
 */
#include "ap/SSD.hpp"

#include "engine/core/Debug.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace Halvorn::AP_RF_AR {

namespace {

std::unique_ptr<Interpreter> loadModel(std::span<const uint8_t> bytes,
                                       const InterpreterOptions& options) {
    if (bytes.empty()) {
        engine::Debug::LogError("Detector model: the model is empty");
        return nullptr;
    }
    return Interpreter::Create(bytes, options);
}

std::unique_ptr<Interpreter> loadModelFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        engine::Debug::LogErrorFormat("Detector model: cannot open {0}", path);
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    if (file.bad()) {
        engine::Debug::LogErrorFormat("Detector model: cannot read {0}", path);
        return nullptr;
    }
    // The bytes are freed when this function returns, so the interpreter must not hold on to the
    // span.
    return loadModel(bytes, SSD::DefaultOptions());
}

// Box edges outside the image (the runtime does not clip them) and values that are no number
// become edges of the image.
float clip01(float v) {
    // NaN is tested first because clamp's comparisons are false for it and would let it through.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// Truncation toward zero; -1 (no label) for values no int can hold.
int32_t classIndex(float v) {
    // Written as a negated range test so that NaN, which fails both comparisons, also gives -1.
    // Casting a float outside the int range would be undefined.
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return -1;
    return static_cast<int32_t>(v);
}

}  // namespace

InterpreterOptions SSD::DefaultOptions() {
    InterpreterOptions options;
    options.useGpu = true;
    return options;
}

SSD::SSD(const std::string& modelPath) : ImageToTensor(loadModelFile(modelPath)) {
    checkOutputs();
}

SSD::SSD(std::span<const uint8_t> modelBytes, const InterpreterOptions& options)
    : ImageToTensor(loadModel(modelBytes, options)) {
    checkOutputs();
}

SSD::SSD(int width, int height) : ImageToTensor(width, height, 3) {}

SSD::~SSD() = default;

void SSD::checkOutputs() {
    if (!interpreter) return;
    // Four box edges, one class and one score per detection, in output order. The sizes must match
    // exactly, because GetOutputTensorData only copies an output as large as its destination.
    const int sizes[3] = {Detections * 4, Detections, Detections};
    if (interpreter->GetOutputTensorCount() < 3) {
        engine::Debug::LogErrorFormat("Detector model: 3 outputs needed, the model has {0}",
                                      interpreter->GetOutputTensorCount());
        // A null interpreter is the mark of an unusable model, which Invoke tests before doing any
        // work.
        interpreter.reset();
        return;
    }
    for (int i = 0; i < 3; ++i) {
        const TensorInfo& out = interpreter->GetOutputTensorInfo(i);
        if (out.type != TensorType::Float32 || out.elementCount() != sizes[i]) {
            engine::Debug::LogErrorFormat(
                "Detector model: output {0} must hold {1} floats, it has shape {2}{3}", i, sizes[i],
                out.ShapeText(), out.type == TensorType::Float32 ? "" : " (not float)");
            interpreter.reset();
            return;
        }
    }
}

void SSD::Invoke(const engine::Texture2D& inputTex) {
    if (!interpreter) return;
    ToTensor(inputTex);
    const bool ran = interpreter->SetInputTensorData(0, inputBuffer()) && interpreter->Invoke() &&
                     interpreter->GetOutputTensorData(0, outputs0) &&
                     interpreter->GetOutputTensorData(1, outputs1) &&
                     interpreter->GetOutputTensorData(2, outputs2);
    // The chain stops at its first failure, so some buffers may already be new while others are
    // old; hence all three are cleared together.
    if (!ran) {
        // A failed run detects nothing rather than repeating the last frame's detections.
        outputs0.fill(0.0f);
        outputs1.fill(0.0f);
        outputs2.fill(0.0f);
    }
}

// Fills one entry per detection slot, with no filtering. After a failed run each has class 0,
// score 0 and a box of zero size, so callers have to go by the score. The span views the member
// array, which the next call overwrites.
std::span<const SSD::Result> SSD::GetResults() {
    for (size_t i = 0; i < results.size(); ++i) {
        const float top = clip01(outputs0[i * 4 + 0]);
        const float left = clip01(outputs0[i * 4 + 1]);
        const float bottom = clip01(outputs0[i * 4 + 2]);
        const float right = clip01(outputs0[i * 4 + 3]);
        Result& r = results[i];
        r.classID = classIndex(outputs1[i]);
        // NaN would make comparisons and sorting by score unreliable, so it counts as 0.
        r.score = std::isnan(outputs2[i]) ? 0.0f : outputs2[i];
        r.rect = engine::Rect(left, 1.0f - top, right - left, (1.0f - top) - (1.0f - bottom));
    }
    return results;
}

}  // namespace Halvorn::AP_RF_AR
