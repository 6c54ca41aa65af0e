// The access-point detector: which detections qualify, the frames-in-a-row rule, the detected
// screen position, and whole camera frames through the shipped model.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ap/AP_Detector.hpp"
#include "ap/AppManager.hpp"
#include "ap/SSD.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Screen.hpp"
#include "engine/platform/AssetPath.hpp"
#include "engine/platform/MemoryCameraFrames.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "engine/ui/RawImage.hpp"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Halvorn::AP_RF_AR::AP_Detector;
using Halvorn::AP_RF_AR::SSD;

// Comes from the build as a macro, so the paths do not depend on the directory the tests are
// started in.
const std::string kSource = HALVORN_SOURCE_DIR;
// A model without training that reports near-white squares as "toilet", for whole camera frames.
const std::string kColourKeyModel = kSource + "/tests/ap/data/colour_key.tflite";
const std::string kColourKeyLabels = "???\ntv\ntoilet\n";

// A model stand-in: each Invoke takes the next scripted best detection.
class ScriptedSSD : public SSD {
  public:
    ScriptedSSD() : SSD(64, 64) {}
    std::deque<Result> script;
    int invocations = 0;

    // Results are cleared first, so once the script has run out an earlier hit cannot count again.
    // The call is counted even then.
    void Invoke(const Halvorn::engine::Texture2D&) override {
        ++invocations;
        results.fill(Result{});
        if (!script.empty()) {
            results[0] = script.front();
            script.pop_front();
        }
    }
    std::span<const Result> GetResults() override { return results; }
};

// The defaults qualify under the fixture's label map: class 1 is "toilet", and 0.9 is above the
// threshold. Tests spoil one argument to get a miss.
SSD::Result hit(float score = 0.9f, int classID = 1) {
    SSD::Result r;
    r.classID = classID;
    r.score = score;
    r.rect = Halvorn::engine::Rect(0.4f, 0.8f, 0.2f, 0.4f);
    return r;
}

// A detector whose start-up has run, with a scripted model and the shipped label map.
class DetectorFixture : public ::testing::Test {
  protected:
    // The order matters. Model name and label map are set before the step because start-up reads
    // them, and the scripted model goes in after it because start-up creates a model of its own,
    // which would replace an earlier one.
    void SetUp() override {
        Halvorn::engine::AssetPath::Set(kSource + "/assets");
        object = Halvorn::engine::GameObject::Create("AP_Detector");
        detector = object->AddComponent<AP_Detector>();
        detector->fileName = std::string(AP_Detector::ShippedModelFileName);
        detector->labelMap = "???\ntv\ntoilet\n";
        detector->OnAPDetected.Subscribe([this] { ++events; });
        player.Step();
        auto scripted = std::make_unique<ScriptedSSD>();
        // The detector owns the model; this raw pointer is only for scripting it. It dangles once
        // a test puts another model in, so frames() must not be called after that.
        ssd = scripted.get();
        detector->ssd = std::move(scripted);
    }
    // The asset path is global and would otherwise carry over into later tests.
    void TearDown() override { Halvorn::engine::AssetPath::Set(""); }

    // Runs n frames with the given best detection.
    void frames(int n, const SSD::Result& best) {
        // Each result is queued just before the call that takes it, so the script is empty again
        // after every frame.
        for (int i = 0; i < n; ++i) {
            ssd->script.push_back(best);
            detector->Detect(image, true);
        }
    }

    Halvorn::engine::Player player;
    Halvorn::engine::GameObject* object = nullptr;
    AP_Detector* detector = nullptr;
    ScriptedSSD* ssd = nullptr;
    Halvorn::engine::Texture2D image{8, 8};
    int events = 0;
};

// The events follow the counter. Nine hits raise none and a miss sets it back to 0; the tenth hit
// of a new run raises the first, the eleventh and twelfth one each, which makes 3. Another miss
// and nine hits then add nothing.
TEST_F(DetectorFixture, TenQualifyingFramesInARowRaiseTheEventEveryFrameFromThenOn) {
    frames(9, hit());
    EXPECT_EQ(detector->detectedTargetFramesInRow, 9);
    EXPECT_EQ(events, 0);
    frames(1, hit(0.1f));  // the tenth fails
    EXPECT_EQ(detector->detectedTargetFramesInRow, 0);
    EXPECT_EQ(events, 0);

    frames(10, hit());
    EXPECT_EQ(events, 1);
    frames(2, hit());
    EXPECT_EQ(detector->detectedTargetFramesInRow, 12);
    EXPECT_EQ(events, 3);
    frames(1, hit(0.9f, 0));  // another class
    EXPECT_EQ(detector->detectedTargetFramesInRow, 0);
    frames(9, hit());
    EXPECT_EQ(events, 3);
    // 9 + 1 + 10 + 2 + 1 + 9 frames: the model runs once per frame, whether or not the frame
    // qualifies.
    EXPECT_EQ(ssd->invocations, 32);
}

TEST_F(DetectorFixture, WhichDetectionsQualify) {
    struct Case {
        const char* name;
        std::string labelMap;
        float threshold;
        SSD::Result result;
        bool qualifies;
    };
    // The class ID selects the line one further down, so ID 0 means the second line and -1 would
    // land on the placeholder line, which must be refused even if it reads "toilet". The
    // comparison ignores case but not a trailing carriage return: "toilet\r" is another label.
    const Case cases[] = {
        {"score at the threshold", "???\ntv\ntoilet", 0.5f, hit(0.5f), true},
        {"score just below", "???\ntv\ntoilet", 0.5f, hit(0.49999f), false},
        {"threshold from the scene", "???\ntv\ntoilet", 0.95f, hit(0.9f), false},
        {"label in another case", "???\ntv\nToilet", 0.5f, hit(), true},
        {"CR LF label map", "???\r\ntv\r\ntoilet\r\n", 0.5f, hit(), false},
        {"last line without line feed", "???\ntoilet", 0.5f, hit(0.9f, 0), true},
        {"index past the labels", "???\ntv\ntoilet", 0.5f, hit(0.9f, 2), false},
        {"negative index", "toilet\ntoilet", 0.5f, hit(0.9f, -1), false},
        {"placeholder line is no label", "toilet\ntv", 0.5f, hit(0.9f, 0), false},
        {"empty label map", "", 0.5f, hit(0.9f, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detector->labels = AP_Detector::SplitLines(c.labelMap);
        detector->scoreThreshold = c.threshold;
        // Starting from 5 shows both outcomes. ParseResult counts by itself, so a qualifying
        // result goes to 6 there and to 7 with the frame after it, while a failing one drops to 0.
        // Both stay below ten, so no event is raised.
        detector->detectedTargetFramesInRow = 5;
        EXPECT_EQ(detector->ParseResult(c.result), c.qualifies);
        frames(1, c.result);
        EXPECT_EQ(detector->detectedTargetFramesInRow, c.qualifies ? 7 : 0);
    }
}

TEST_F(DetectorFixture, LabelsAreTheLinesOfTheLabelMap) {
    // The final line feed yields a fourth, empty line. That is why index 2 names an empty label
    // and only index 3 is out of range and gives "?".
    EXPECT_THAT(detector->labels, ::testing::ElementsAre("???", "tv", "toilet", ""));
    EXPECT_EQ(detector->GetLabelName(0), "tv");
    EXPECT_EQ(detector->GetLabelName(1), "toilet");
    EXPECT_EQ(detector->GetLabelName(2), "");  // the empty line after the last line feed
    EXPECT_EQ(detector->GetLabelName(3), "?");
    EXPECT_EQ(detector->GetLabelName(-1), "?");
    // Only line feeds split: a carriage return stays on its line, and blank lines are kept because
    // dropping one would shift the labels after it. Even an empty text gives one line.
    EXPECT_THAT(AP_Detector::SplitLines("a\n\nb\r\n"), ::testing::ElementsAre("a", "", "b\r", ""));
    EXPECT_THAT(AP_Detector::SplitLines(""), ::testing::ElementsAre(""));
}

TEST_F(DetectorFixture, PositionIsTheBoxCentreOnTheWholeScreen) {
    Halvorn::engine::Screen::SetResolution(1000, 2000);
    // Before the first qualifying frame the position is the origin.
    EXPECT_EQ(detector->LastDetectedScreenSpacePosition(), Halvorn::engine::Vector2(0.0f, 0.0f));

    // Top 0.2, left 0.4, bottom 0.6, right 0.6, through the wrapper's own conversion.
    class Box : public SSD {
      public:
        // The outputs are set once and Invoke leaves them alone, so every Detect sees the same
        // detection: class 1 with score 0.8.
        Box() : SSD(8, 8) {
            outputs0 = {0.2f, 0.4f, 0.6f, 0.6f};
            outputs1[0] = 1.0f;
            outputs2[0] = 0.8f;
        }
        void Invoke(const Halvorn::engine::Texture2D&) override {}
    };
    detector->ssd = std::make_unique<Box>();
    detector->Detect(image, true);
    EXPECT_EQ(detector->detectedTargetFramesInRow, 1);
    // The centre is (0.4 + 0.6) / 2 = 0.5 across, times 1000. Down it is (0.2 + 0.6) / 2 = 0.4
    // from the top; screen y grows upwards, so 0.6 times 2000 gives 1200.
    EXPECT_FLOAT_EQ(detector->LastDetectedScreenSpacePosition().x, 500.0f);
    EXPECT_FLOAT_EQ(detector->LastDetectedScreenSpacePosition().y, 1200.0f);

    // A frame that does not qualify leaves the position where it was.
    detector->scoreThreshold = 0.9f;
    // The same box with score 0.8 now falls below the threshold of 0.9.
    detector->Detect(image, true);
    EXPECT_EQ(detector->detectedTargetFramesInRow, 0);
    EXPECT_FLOAT_EQ(detector->LastDetectedScreenSpacePosition().x, 500.0f);
}

// Camera frames of a 4:3 picture (first row the top) through the colour-key model.
class CameraFixture : public ::testing::Test {
  protected:
    // The two colours lie far apart on either side of the limit of 150 by which WhiteFinder tells
    // white from ground.
    static constexpr Halvorn::engine::Color32 kGround{40, 45, 50, 255};
    static constexpr Halvorn::engine::Color32 kWhite{245, 245, 240, 255};

    void SetUp() override {
        Halvorn::engine::AssetPath::Set(kSource + "/assets");
        Halvorn::engine::Screen::SetResolution(1080, 2340);
        // Wired while inactive, as a scene composition does: enabling then finds the source.
        object = Halvorn::engine::GameObject::Create("AP_Detector");
        object->SetActive(false);
        detector = object->AddComponent<AP_Detector>();
        detector->fileName = kColourKeyModel;
        detector->labelMap = kColourKeyLabels;
        detector->cameraManager = camera;
        Halvorn::engine::GameObject* view =
            Halvorn::engine::GameObject::Create("CameraView", nullptr, true);
        detector->cameraView = view->AddComponent<Halvorn::engine::RawImage>();
        detector->OnAPDetected.Subscribe([this] { ++events; });
        // Activated only after every field is set, since enabling is when the detector hooks up to
        // the camera source.
        object->SetActive(true);
    }
    void TearDown() override { Halvorn::engine::AssetPath::Set(""); }

    // A picture with a white square at (left, top) from its top left, or without (side 0).
    static std::shared_ptr<std::vector<Halvorn::engine::Color32>> frame(int width, int height,
                                                                        int left, int top,
                                                                        int side) {
        // The buffer starts as plain ground, so side 0 leaves a picture with nothing to find. The
        // square must lie inside the picture, as the loops do not clip it.
        auto px = std::make_shared<std::vector<Halvorn::engine::Color32>>(
            static_cast<size_t>(width * height), kGround);
        for (int y = top; y < top + side; ++y)
            for (int x = left; x < left + side; ++x)
                (*px)[static_cast<size_t>(y * width + x)] = kWhite;
        return px;
    }
    void publish(int width, int height, int left, int top, int side) {
        camera->PublishFrame(width, height, frame(width, height, left, top, side));
    }

    Halvorn::engine::Player player;
    // Must be declared before install, which is initialised from it.
    std::shared_ptr<Halvorn::engine::MemoryCameraFrames> camera =
        std::make_shared<Halvorn::engine::MemoryCameraFrames>();
    Halvorn::engine::ScopedBackend<Halvorn::engine::CameraFrames> install{camera};
    Halvorn::engine::GameObject* object = nullptr;
    AP_Detector* detector = nullptr;
    int events = 0;
};

TEST_F(CameraFixture, AWhiteSquareSeenTenFramesInARowIsDetectedWhereItIsOnScreen) {
    Halvorn::engine::LogCapture cap;
    // Before start-up: the frame is shown but no model runs.
    publish(160, 120, 62, 10, 36);
    // The square was in view, but without a model the frame must not count. The feed texture
    // exists already, because showing the picture does not wait for start-up.
    EXPECT_EQ(detector->detectedTargetFramesInRow, 0);
    ASSERT_TRUE(detector->arFeedTexture);
    player.Step();
    ASSERT_TRUE(detector->ssd && detector->ssd->ready());

    // The square sits in the top middle of the picture (the model sees columns 20..139, the
    // phone's screen shows columns 53..107).
    for (int i = 0; i < 9; ++i) publish(160, 120, 62, 10, 36);
    // The model's columns are the centre square, (160 - 120) / 2 = 20 onwards. The screen's are
    // 120 * 1080 / 2340, about 55 columns, around the middle column 80.
    EXPECT_EQ(detector->detectedTargetFramesInRow, 9);
    EXPECT_EQ(events, 0);
    publish(160, 120, 62, 10, 36);
    EXPECT_EQ(events, 1);
    const Halvorn::engine::Vector2 p = detector->LastDetectedScreenSpacePosition();
    // The square's centre is at column 80 and row 28, so about x 540 and y 1794 on screen. The
    // bounds are wide because the box comes from a real model run and need not fit tightly.
    EXPECT_LT(p.x, 1080.0f * 0.8f);
    EXPECT_GT(p.x, 1080.0f * 0.2f);
    EXPECT_GT(p.y, 2340.0f * 0.6f);
    EXPECT_LT(p.y, 2340.0f);

    // The feed image is upright: its top row (the last) holds the picture's first row.
    const Halvorn::engine::Texture2D& feed = *detector->arFeedTexture;
    // Texture rows count from the bottom, so row 99 is picture row 20, inside the square's rows 10
    // to 45. Texture row 20 is picture row 99, below the square. A feed upside down would swap the
    // two colours.
    EXPECT_EQ(feed.GetPixel32(70, 119 - 20), kWhite);
    EXPECT_EQ(feed.GetPixel32(70, 20), kGround);
    EXPECT_EQ(detector->cameraView->texture2D(), detector->arFeedTexture);

    // No square: back to 0. No camera image: nothing changes.
    publish(160, 120, 0, 0, 0);
    EXPECT_EQ(detector->detectedTargetFramesInRow, 0);
    publish(160, 120, 62, 10, 36);
    // With the frame cleared, the event below arrives without an image. The count must stay at 1:
    // such an event is neither a hit nor a miss.
    camera->ClearFrame();
    Halvorn::engine::CameraFrames::FrameReceived().Raise({});
    EXPECT_EQ(detector->detectedTargetFramesInRow, 1);

    // Logged once for 13 published frames, so the line belongs to setting up the feed at a new
    // size and not to each frame.
    EXPECT_EQ(cap.count("Tex size: 160 / 120 -> 1080 2340"), 1u);
    EXPECT_EQ(cap.count(Halvorn::engine::LogLevel::Error), 0u);
    EXPECT_EQ(cap.count(Halvorn::engine::LogLevel::Warning), 0u);
}

// A model stand-in that reports the box of the white pixels of the input it was given (after the
// crop and resize), so that the mapping back to the screen is checked on real pictures.
class WhiteFinder : public SSD {
  public:
    WhiteFinder() : SSD(96, 96) {}
    // Fills the real input buffer through the wrapper's own crop and resize, then reads the first
    // of three bytes per pixel. Only the recognition is faked; the box still has to go back
    // through the wrapper's conversion.
    void Invoke(const Halvorn::engine::Texture2D& texture) override {
        ToTensor(texture);
        const std::span<const uint8_t> in = inputBuffer();
        // The limits start inside out so that the first white pixel sets all four. A bottom still
        // at -1 afterwards means none was found.
        int top = height(), left = width(), bottom = -1, right = -1;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                if (in[static_cast<size_t>((y * width() + x) * 3)] > 150) {
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                }
        // Clears the last picture's box and score, so a picture without white reports score 0 and
        // cannot qualify.
        outputs0.fill(0.0f);
        outputs2.fill(0.0f);
        if (bottom < 0) return;
        // Pixel edges, normalised.
        outputs0[0] = static_cast<float>(top) / static_cast<float>(height());
        outputs0[1] = static_cast<float>(left) / static_cast<float>(width());
        // The far edges take one pixel more. White rows 10 to 19 of 96 span 10/96 to 20/96 with
        // the centre at 15/96; without it the centre would be half a pixel off.
        outputs0[2] = static_cast<float>(bottom + 1) / static_cast<float>(height());
        outputs0[3] = static_cast<float>(right + 1) / static_cast<float>(width());
        outputs1[0] = 1.0f;  // "toilet"
        outputs2[0] = 0.9f;
    }
};

TEST_F(CameraFixture, TheDetectedPositionIsWhereTheObjectIsOnScreen) {
    // The model sees the centre square of the picture; its box goes back through that crop.
    struct Case {
        const char* name;
        int screenWidth, screenHeight, width, height;
        float across, down;  // the square's centre, as shares of the picture from its top left
    };
    const Case cases[] = {
        {"portrait, 30 % down", 1080, 2340, 240, 520, 0.5f, 0.3f},
        {"portrait, 70 % down", 1080, 2340, 240, 520, 0.35f, 0.7f},
        {"landscape, 30 % across", 2340, 1080, 520, 240, 0.3f, 0.6f},
        {"landscape, 70 % across", 2340, 1080, 520, 240, 0.7f, 0.4f},
        // A 4:3 camera on a taller screen: the screen shows the middle of the picture's width.
        {"4:3 picture on a phone screen", 1080, 2340, 480, 640, 0.55f, 0.35f},
    };
    player.Step();
    // Put in after the start-up step, which would otherwise replace it with the model from the
    // file.
    detector->ssd = std::make_unique<WhiteFinder>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Halvorn::engine::Screen::SetResolution(c.screenWidth, c.screenHeight);
        const int side = 16;
        const int left = static_cast<int>(c.across * static_cast<float>(c.width)) - side / 2;
        const int top = static_cast<int>(c.down * static_cast<float>(c.height)) - side / 2;
        publish(c.width, c.height, left, top, side);
        // At least 1, not exactly 1: the detector is shared by all cases, so its count keeps
        // growing as each one qualifies.
        ASSERT_GE(detector->detectedTargetFramesInRow, 1);
        // Where the square's centre is on screen (origin lower left).
        const float fx = (static_cast<float>(left) + side / 2.0f) / static_cast<float>(c.width);
        // Taken from the placed square rather than from the case's shares, because left and top
        // were cut to whole pixels.
        const float fy = (static_cast<float>(top) + side / 2.0f) / static_cast<float>(c.height);
        float shownWidth = 1.0f;  // the share of the picture's width the screen shows
        const float pictureAspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        const float screenAspect =
            static_cast<float>(c.screenWidth) / static_cast<float>(c.screenHeight);
        // Only the 4:3 case gets here: 0.75 against 0.4615 shows about 0.615 of the width. A
        // centre at 0.55 then lies at 0.05 / 0.615 + 0.5 = 0.581 of the screen, x about 628. The
        // other pictures have the screen's own shape and are shown whole.
        if (pictureAspect > screenAspect) shownWidth = screenAspect / pictureAspect;
        const float expectedX = ((fx - 0.5f) / shownWidth + 0.5f) * c.screenWidth;
        const float expectedY = (1.0f - fy) * c.screenHeight;
        const Halvorn::engine::Vector2 p = detector->LastDetectedScreenSpacePosition();
        // In the first case one pixel of the 96-pixel input covers 2.5 picture pixels, about 11
        // screen pixels, so the tolerance is roughly half an input pixel.
        EXPECT_NEAR(p.x, expectedX, 6.0f);
        EXPECT_NEAR(p.y, expectedY, 6.0f);
    }
}

TEST_F(CameraFixture, ANewFrameSizeReplacesTheFeedImageAndDetectionGoesOn) {
    player.Step();
    publish(160, 120, 60, 40, 40);
    // Holding the old texture keeps its address from being reused, so the comparison below really
    // tells a new object from the old one.
    const std::shared_ptr<Halvorn::engine::Texture2D> first = detector->arFeedTexture;
    EXPECT_EQ(detector->detectedTargetFramesInRow, 1);
    publish(120, 160, 40, 60, 40);
    ASSERT_NE(detector->arFeedTexture, first);
    EXPECT_EQ(detector->arFeedTexture->width(), 120);
    EXPECT_EQ(detector->arFeedTexture->height(), 160);
    // The run of hits goes on across the change of size: replacing the feed must not reset the
    // count.
    EXPECT_EQ(detector->detectedTargetFramesInRow, 2);
    publish(120, 160, 40, 60, 40);
    EXPECT_EQ(detector->arFeedTexture->width(), 120);
    EXPECT_EQ(detector->detectedTargetFramesInRow, 3);
}

TEST_F(CameraFixture, WithoutAUsableModelOrTargetLabelItLogsAndNeverDetects) {
    struct Case {
        const char* name;
        std::string fileName;
        std::string labelMap;
        Halvorn::engine::LogLevel level;
        std::string logged;
    };
    const Case cases[] = {
        {"missing model file", "no_such_model.tflite", "???\ntoilet",
         Halvorn::engine::LogLevel::Error,
         "Detector model: cannot open " + kSource + "/assets/no_such_model.tflite"},
        {"broken model bytes", "models/labelmap.txt", "???\ntoilet",
         Halvorn::engine::LogLevel::Error, "Inference runtime: "},
        {"label map without the target", kColourKeyModel, "???\ntv\nchair\n",
         Halvorn::engine::LogLevel::Warning,
         "AP detector: the label map has no \"toilet\" line, no access point will be detected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroyed at once, so that the earlier detector is gone before the next one is created
        // and started.
        Halvorn::engine::Object::DestroyImmediate(object);
        object = Halvorn::engine::GameObject::Create("AP_Detector");
        detector = object->AddComponent<AP_Detector>();
        detector->fileName = c.fileName;
        detector->labelMap = c.labelMap;
        detector->cameraManager = camera;
        // Capturing begins before the step because the message comes from start-up. Exactly one is
        // expected, so a failed model must not log again in other places.
        Halvorn::engine::LogCapture cap;
        player.Step();
        ASSERT_EQ(cap.count(c.level), 1u);
        // rfind from position 0 tests for a prefix, which leaves the inference runtime free in how
        // it words the rest of its message.
        EXPECT_EQ(cap.texts(c.level)[0].rfind(c.logged, 0), 0u) << cap.texts(c.level)[0];
        // Twelve frames are more than the ten a detection needs, and they show a square the
        // colour-key model can find. A count of 0 thus comes from the missing model or label, not
        // from too few frames.
        for (int i = 0; i < 12; ++i) publish(160, 120, 30, 10, 36);
        EXPECT_EQ(detector->detectedTargetFramesInRow, 0);
    }
}

TEST_F(CameraFixture, TheDocumentedModelIsUsedWhenTheAssetFolderHasIt) {
    detector->UseAvailableModel();
    // The project's own asset folder lacks the documented model, so the choice falls back to the
    // shipped one and its two-line label map.
    EXPECT_EQ(detector->fileName, AP_Detector::ShippedModelFileName);
    EXPECT_EQ(detector->labelMap, "???\ntoilet\n");

    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "halvorn_ap_documented_model";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kColourKeyModel, folder / AP_Detector::DefaultModelFileName,
                               std::filesystem::copy_options::overwrite_existing);
    // Binary mode keeps the line feeds as they are, since an added carriage return would spoil the
    // label match. The temporary stream closes at the end of the statement, so the file is
    // complete before it is read.
    std::ofstream(folder / "labelmap.txt", std::ios::binary) << "???\nbicycle\ntoilet\n";
    Halvorn::engine::AssetPath::Set(folder.string());
    detector->UseAvailableModel();
    EXPECT_EQ(detector->fileName, AP_Detector::DefaultModelFileName);
    // The "bicycle" line occurs only in the file written above, which proves that the labels were
    // read from the folder.
    EXPECT_EQ(detector->labelMap, "???\nbicycle\ntoilet\n");
    // The step comes after the choice because start-up loads whichever model is named by then.
    player.Step();
    ASSERT_TRUE(detector->ssd->ready());
    publish(160, 120, 30, 10, 36);
    EXPECT_EQ(detector->detectedTargetFramesInRow, 1);
}

TEST_F(CameraFixture, TheAppManagerListensToTheDetectorFromItsStartUp) {
    Halvorn::engine::GameObject* shell = Halvorn::engine::GameObject::Create("AppManager");
    auto* app = shell->AddComponent<Halvorn::AP_RF_AR::AppManager>();
    player.Step();
    EXPECT_TRUE(app->listensToDetector());
    // The test's own subscription is one of the two, so the app manager must have subscribed
    // exactly once.
    EXPECT_EQ(detector->OnAPDetected.Count(), 2u);  // the app manager and this test
}

TEST_F(CameraFixture, AFrameSourceFoundAtStartUpIsAttachedAndDisposeEndsDetection) {
    detector->cameraManager = nullptr;  // not set in the scene: looked up at start-up
    player.Step();
    EXPECT_EQ(detector->cameraManager, camera);
    publish(160, 120, 30, 10, 36);
    // One published frame counts once. A detector attached both on enabling and at start-up would
    // show 2.
    EXPECT_EQ(detector->detectedTargetFramesInRow, 1);

    EXPECT_EQ(AP_Detector::Instance(), detector);
    detector->Dispose();
    // The checks wait for a step so that the disposal has taken full effect. From here on the
    // detector pointer must not be used.
    player.Step();
    EXPECT_EQ(AP_Detector::Instance(), nullptr);
    // The frame event is shared by all sources, so a subscription left behind would call into a
    // destroyed detector at the publish below.
    EXPECT_EQ(Halvorn::engine::CameraFrames::FrameReceived().Count(), 0u);
    publish(160, 120, 30, 10, 36);  // nobody listens any more
}

}  // namespace
