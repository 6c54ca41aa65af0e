// The detection model wrapper on the colour-key test model and on broken input; the shipped
// trained model's signature; the model generator.
#include <gtest/gtest.h>

#include "ap/SSD.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/Texture2D.hpp"

#include <unistd.h>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using Halvorn::AP_RF_AR::Interpreter;
using Halvorn::AP_RF_AR::InterpreterOptions;
using Halvorn::AP_RF_AR::SSD;

const std::string kSource = HALVORN_SOURCE_DIR;
// A model without training whose classes are colour keys (near-white: "toilet"), for the
// wrapper's plumbing.
const std::string kModelPath = kSource + "/tests/ap/data/colour_key.tflite";
const std::string kLabelsPath = kSource + "/tests/ap/data/colour_key_labelmap.txt";
const std::string kShippedModelPath = kSource + "/assets/models/ap_detector.tflite";
const std::string kShippedLabelsPath = kSource + "/assets/models/labelmap.txt";
// Class indices of the colour-key model (label map line = index + 1).
constexpr int kTvClass = 0;
constexpr int kToiletClass = 1;

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A picture of the given size (rows from the bottom, as textures are) on a dark grey ground,
// with a filled square whose top-left corner is (left, top) counted from the picture's top left.
Halvorn::engine::Texture2D picture(int width, int height, Halvorn::engine::Color32 colour = {},
                                   int left = 0, int top = 0, int side = 0) {
    Halvorn::engine::Texture2D tex(width, height);
    tex.wrapMode = Halvorn::engine::TextureWrapMode::Clamp;
    tex.Fill({40, 45, 50, 255});
    for (int y = top; y < top + side; ++y)
        for (int x = left; x < left + side; ++x) tex.SetPixel32(x, height - 1 - y, colour);
    return tex;
}

constexpr Halvorn::engine::Color32 kWhite{245, 245, 240, 255};
constexpr Halvorn::engine::Color32 kRed{230, 30, 20, 255};

class ColourKeyModel : public ::testing::Test {
  protected:
    SSD ssd{kModelPath};
};

TEST_F(ColourKeyModel, LoadsWithTheDocumentedSignature) {
    ASSERT_TRUE(ssd.ready());
    EXPECT_EQ(ssd.width(), 64);
    EXPECT_EQ(ssd.height(), 64);
    EXPECT_EQ(ssd.channels(), 3);
}

TEST_F(ColourKeyModel, FindsAWhiteSquareWhereItIs) {
    ASSERT_TRUE(ssd.ready());
    struct Case {
        int left, top, side;
    };
    // 4:3 pictures: the model sees the central 96 x 96 of 128 x 96 (columns 16..111).
    for (const Case c : {Case{24, 10, 24}, Case{70, 50, 30}, Case{40, 30, 48}}) {
        SCOPED_TRACE(::testing::Message() << c.left << "," << c.top << " side " << c.side);
        ssd.Invoke(picture(128, 96, kWhite, c.left, c.top, c.side));
        const SSD::Result best = ssd.GetResults()[0];
        EXPECT_EQ(best.classID, kToiletClass);
        EXPECT_GE(best.score, 0.5f);
        // The box centre, in the cropped picture's units with y up, lies on the square.
        const float cx = best.rect.x + best.rect.width * 0.5f;
        const float cy = best.rect.y - best.rect.height * 0.5f;
        const float squareX = (c.left - 16 + c.side * 0.5f) / 96.0f;
        const float squareY = 1.0f - (c.top + c.side * 0.5f) / 96.0f;
        const float halfSide = c.side * 0.5f / 96.0f;
        EXPECT_NEAR(cx, squareX, halfSide);
        EXPECT_NEAR(cy, squareY, halfSide);
        EXPECT_GT(best.rect.width, 0.0f);
        EXPECT_GT(best.rect.height, 0.0f);
        // Best first.
        const auto all = ssd.GetResults();
        for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i].score, all[i - 1].score);
    }
}

TEST_F(ColourKeyModel, NothingWithoutTheTargetAndAnotherClassForRed) {
    ASSERT_TRUE(ssd.ready());
    ssd.Invoke(picture(128, 96));
    for (const SSD::Result& r : ssd.GetResults()) EXPECT_LT(r.score, 0.5f);
    Halvorn::engine::Texture2D lightGrey(128, 96);
    lightGrey.Fill({200, 200, 200, 255});
    ssd.Invoke(lightGrey);
    for (const SSD::Result& r : ssd.GetResults()) EXPECT_LT(r.score, 0.5f);

    ssd.Invoke(picture(128, 96, kRed, 40, 20, 40));
    const SSD::Result best = ssd.GetResults()[0];
    EXPECT_EQ(best.classID, kTvClass);
    EXPECT_GE(best.score, 0.5f);

    for (const SSD::Result& r : ssd.GetResults()) EXPECT_NE(r.classID, kToiletClass);
}

// A wrapper whose outputs the test writes, to check the conversion of raw outputs.
class RawOutputs : public SSD {
  public:
    RawOutputs() : SSD(8, 8) {}
};

TEST(SSDResults, BoxesBecomeUpwardRectsClippedToTheImage) {
    RawOutputs ssd;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float rows[][6] = {
        // top, left, bottom, right, class, score
        {0.2f, 0.4f, 0.6f, 0.6f, 61.9f, 0.75f}, {-0.1f, -0.2f, 1.3f, 1.1f, 3.0f, 0.6f},
        {nan, 0.5f, 0.5f, nan, nan, nan},       {0.0f, 0.0f, 0.0f, 0.0f, -1.5f, 0.1f},
        {0.0f, 0.0f, 0.0f, 0.0f, 1e20f, 0.1f},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        for (int k = 0; k < 4; ++k) ssd.outputs0[i * 4 + k] = rows[i][k];
        ssd.outputs1[i] = rows[i][4];
        ssd.outputs2[i] = rows[i][5];
    }
    const auto r = ssd.GetResults();
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(r[0].classID, 61);
    EXPECT_FLOAT_EQ(r[0].score, 0.75f);
    EXPECT_FLOAT_EQ(r[0].rect.x, 0.4f);
    EXPECT_FLOAT_EQ(r[0].rect.y, 0.8f);
    EXPECT_FLOAT_EQ(r[0].rect.width, 0.2f);
    EXPECT_FLOAT_EQ(r[0].rect.height, 0.4f);
    // Out-of-image edges are clipped.
    EXPECT_EQ(r[1].rect, Halvorn::engine::Rect(0.0f, 1.0f, 1.0f, 1.0f));
    // No numbers: edges at 0, no label, no score.
    EXPECT_EQ(r[2].rect, Halvorn::engine::Rect(0.5f, 1.0f, -0.5f, 0.5f));
    EXPECT_EQ(r[2].classID, -1);
    EXPECT_EQ(r[2].score, 0.0f);
    EXPECT_EQ(r[3].classID, -1);  // truncation toward zero
    EXPECT_EQ(r[4].classID, -1);  // too large for an int
    // Untouched slots: class 0, score 0.
    EXPECT_EQ(r[9].classID, 0);
    EXPECT_EQ(r[9].score, 0.0f);
}

// Models that cannot run leave an inert wrapper and a log line; nothing throws.
TEST(SSDFailures, UnusableModelsAreLoggedAndDetectNothing) {
    const std::vector<uint8_t> good = readFile(kModelPath);
    ASSERT_FALSE(good.empty());
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 3);
    std::vector<uint8_t> garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        InterpreterOptions options;
        const char* logged;
    };
    InterpreterOptions gpuOnly;
    gpuOnly.backends = {"GpuAcc"};
    const Case cases[] = {
        {"empty", {}, SSD::DefaultOptions(), "Detector model: the model is empty"},
        {"truncated", truncated, SSD::DefaultOptions(), "Inference runtime: "},
        {"garbage", garbage, SSD::DefaultOptions(), "Inference runtime: "},
        {"no backend fits", good, gpuOnly,
         "Inference runtime: no backend can run the model (tried GpuAcc)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Halvorn::engine::LogCapture cap;
        SSD ssd(c.bytes, c.options);
        EXPECT_FALSE(ssd.ready());
        ASSERT_EQ(cap.count(Halvorn::engine::LogLevel::Error), 1u);
        EXPECT_EQ(cap.texts(Halvorn::engine::LogLevel::Error)[0].rfind(c.logged, 0), 0u)
            << cap.texts(Halvorn::engine::LogLevel::Error)[0];
        ssd.Invoke(picture(64, 64, kWhite, 10, 10, 30));
        for (const SSD::Result& r : ssd.GetResults()) {
            EXPECT_EQ(r.score, 0.0f);
            EXPECT_EQ(r.classID, 0);
        }
    }
}

TEST(SSDFailures, MissingFileIsLoggedWithItsPath) {
    Halvorn::engine::LogCapture cap;
    SSD ssd(kSource + "/assets/no_such_model.tflite");
    EXPECT_FALSE(ssd.ready());
    EXPECT_TRUE(
        cap.contains(Halvorn::engine::LogLevel::Error,
                     "Detector model: cannot open " + kSource + "/assets/no_such_model.tflite"));
    ssd.Invoke(picture(64, 64, kWhite, 10, 10, 30));
    EXPECT_EQ(ssd.GetResults()[0].score, 0.0f);
}

TEST(SSDFailures, DisposedWrapperStopsRunning) {
    SSD ssd(kModelPath);
    ASSERT_TRUE(ssd.ready());
    ssd.Dispose();
    EXPECT_FALSE(ssd.ready());
    ssd.Invoke(picture(64, 64, kWhite, 10, 10, 30));
    EXPECT_EQ(ssd.GetResults()[0].score, 0.0f);
}

// Runs of one network never overlap, whichever thread asks.
TEST(SSDRuntime, InvokesFromSeveralThreadsAreSerialised) {
    const std::vector<uint8_t> bytes = readFile(kModelPath);
    // The reference backend on every machine, so the scores below are its own.
    InterpreterOptions options = SSD::DefaultOptions();
    options.backends = {"CpuRef"};
    std::unique_ptr<Interpreter> runtime = Interpreter::Create(bytes, options);
    ASSERT_TRUE(runtime && runtime->AllocateTensors());
    EXPECT_EQ(runtime->backend(), "CpuRef");
    const std::vector<uint8_t> input(64 * 64 * 3, 250);
    ASSERT_TRUE(runtime->SetInputTensorData(0, input));
    std::atomic<int> succeeded{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5; ++i)
                if (runtime->Invoke()) ++succeeded;
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(succeeded.load(), 20);
    std::vector<float> scores(10);
    ASSERT_TRUE(runtime->GetOutputTensorData(2, scores));
    EXPECT_GT(scores[0], 0.9f);  // all near-white
    EXPECT_FALSE(runtime->GetOutputTensorData(2, std::span<float>(scores).first(9)));

    runtime->Dispose();
    EXPECT_FALSE(runtime->Invoke());
}

TEST(ShippedModel, TakesA96PixelSquareAndReportsTheAccessPointAsToilet) {
    SSD ssd(kShippedModelPath);
    ASSERT_TRUE(ssd.ready());
    EXPECT_EQ(ssd.width(), 96);
    EXPECT_EQ(ssd.height(), 96);
    EXPECT_EQ(ssd.channels(), 3);
    const std::vector<uint8_t> bytes = readFile(kShippedLabelsPath);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "???\ntoilet\n");
}

// Both models and label maps are what the generator makes of their descriptions.
TEST(DetectorModelGenerator, ReproducesTheModelFilesByteForByte) {
    // One folder per run: other checkouts may run this test at the same time.
    const std::filesystem::path out = std::filesystem::path(::testing::TempDir()) /
                                      ("halvorn_ap_model_generator_" + std::to_string(getpid()));
    std::filesystem::create_directories(out);
    struct Case {
        const char* description;  // empty: the default, the trained weights
        std::string model, labels;
    };
    const Case cases[] = {
        {"", kShippedModelPath, kShippedLabelsPath},
        {"colour_key.json", kModelPath, kLabelsPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const std::string model = (out / "model.tflite").string();
        const std::string labels = (out / "labelmap.txt").string();
        std::filesystem::remove(model);
        std::filesystem::remove(labels);
        const std::string tool = kSource + "/tools/detector_model/";
        const std::string description = *c.description ? tool + c.description : "";
        const std::string command = "/usr/bin/python3 " + tool + "make_detector_model.py " +
                                    description + " --model " + model + " --labels " + labels +
                                    " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0)
            << command << " (the generator needs Debian's python3-flatbuffers)";
        EXPECT_TRUE(readFile(model) == readFile(c.model)) << "regenerate the model";
        EXPECT_TRUE(readFile(labels) == readFile(c.labels));
    }
    std::filesystem::remove_all(out);
}

}  // namespace
