// The detector asks the inference engine for its fastest backend first. On arm64 that is the
// NEON one (CpuAcc); it must find what the reference backend finds, within the rounding of the
// quantised model.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ap/Interpreter.hpp"
#include "ap/SSD.hpp"

using namespace Halvorn::AP_RF_AR;

namespace {

const std::string kModelPath =
    std::string(HALVORN_SOURCE_DIR) + "/assets/models/ap_detector.tflite";

std::vector<uint8_t> readModel() {
    std::ifstream in(kModelPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outputs {
    std::vector<float> boxes, classes, scores, count;
};

Outputs run(Interpreter& runtime, const std::vector<uint8_t>& input) {
    EXPECT_TRUE(runtime.SetInputTensorData(0, input));
    EXPECT_TRUE(runtime.Invoke());
    Outputs o;
    std::vector<float>* outputs[] = {&o.boxes, &o.classes, &o.scores, &o.count};
    for (int i = 0; i < 4; ++i) {
        outputs[i]->resize(static_cast<size_t>(runtime.GetOutputTensorInfo(i).elementCount()));
        EXPECT_TRUE(runtime.GetOutputTensorData(i, *outputs[i]));
    }
    return o;
}

// A picture with some structure: a bright disc on a darker, graded ground.
std::vector<uint8_t> picture(int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float dx = static_cast<float>(x - width / 2),
                        dy = static_cast<float>(y - height / 3);
            const bool disc = dx * dx + dy * dy < static_cast<float>(width * width) / 36.0f;
            const auto ground = static_cast<uint8_t>(60 + (x + y) * 80 / (width + height));
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                        3 +
                    static_cast<size_t>(c)] = disc ? 240 : ground;
        }
    return rgb;
}

}  // namespace

TEST(BackendParity, TheFirstBackendFindsWhatTheReferenceBackendFinds) {
    const std::vector<uint8_t> bytes = readModel();
    ASSERT_FALSE(bytes.empty());
    std::unique_ptr<Interpreter> preferred = Interpreter::Create(bytes, SSD::DefaultOptions());
    InterpreterOptions referenceOnly = SSD::DefaultOptions();
    referenceOnly.backends = {"CpuRef"};
    std::unique_ptr<Interpreter> reference = Interpreter::Create(bytes, referenceOnly);
    ASSERT_TRUE(preferred && preferred->AllocateTensors());
    ASSERT_TRUE(reference && reference->AllocateTensors());
#if defined(__aarch64__)
    EXPECT_EQ(preferred->backend(), "CpuAcc");
#else
    // The NEON backend exists on Arm only.
    EXPECT_EQ(preferred->backend(), "CpuRef");
#endif
    EXPECT_EQ(reference->backend(), "CpuRef");

    const std::vector<int>& shape = preferred->GetInputTensorInfo(0).shape;
    ASSERT_EQ(shape.size(), 4u);
    const std::vector<uint8_t> input = picture(shape[2], shape[1]);
    const Outputs a = run(*preferred, input);
    const Outputs b = run(*reference, input);
    ASSERT_EQ(a.count, b.count);
    // The detections above a usable score are the same ones, in the same places.
    for (size_t i = 0; i < a.scores.size(); ++i) {
        EXPECT_NEAR(a.scores[i], b.scores[i], 0.1f) << "detection " << i;
        if (b.scores[i] < 0.3f) continue;
        EXPECT_EQ(a.classes[i], b.classes[i]) << "detection " << i;
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(a.boxes[i * 4 + k], b.boxes[i * 4 + k], 0.03f) << "detection " << i;
    }
}
