#pragma once
// Finds the access point in the camera feed.
//
// Every camera frame is converted to an RGBA image (the feed image, kept and shown in
// cameraView), run through the detection model, and its best detection is checked: a detection
// of the label "toilet" (compared in lower case; the class under which the model reports the
// access point) with at least scoreThreshold qualifies. Each qualifying frame moves
// LastDetectedScreenSpacePosition to the centre of its box on screen; from the 10th qualifying
// frame in a row on, each one raises OnAPDetected. A frame that does not qualify sets the count
// back to 0; a frame without a camera image changes nothing.
//
// The feed image is upright: its row 0 is the bottom row of the camera picture, so the model sees
// the picture the way it appears on screen. The model sees only the centre crop of the feed image
// that fits its input's aspect (aspect mode Fill), so a box is mapped back through that crop to
// the feed image, and from the feed image to the screen, which shows the feed filling it (the
// central part of the feed when their aspects differ; the whole feed when they match).
//
// At start-up the detector hands OnAPDetected to the scene's app manager, if there is one. The
// model is loaded at start-up from the asset folder; a model that cannot be loaded is logged
// and detects nothing. Frames that arrive before start-up are shown but not run through a model.
// Destroying the detector releases the model.

#include "ap/SSD.hpp"
#include "common/Singleton.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/platform/ARCameraFrameEventArgs.hpp"
#include "engine/platform/CameraFrames.hpp"
#include "engine/platform/CpuImageConversionParams.hpp"
#include "engine/ui/RawImage.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::AP_RF_AR {

class AP_Detector : public AR::Common::Singleton<AP_Detector> {
  public:
    engine::Event<> OnAPDetected;

    static constexpr int TextureDownSampling = 1;
    static constexpr int Results = 1;
    static constexpr int DetectedTargetFramesTreshold = 10;

    // The documented model; a user who has it puts it into the asset folder.
    static constexpr std::string_view DefaultModelFileName = "coco_ssd_mobilenet_quant.tflite";
    static constexpr std::string_view DefaultLabelMapFileName = "labelmap.txt";
    // The small model the repository ships, and its label map (asset folder paths).
    static constexpr std::string_view ShippedModelFileName = "models/ap_detector.tflite";
    static constexpr std::string_view ShippedLabelMapFileName = "models/labelmap.txt";
    static constexpr std::string_view TargetLabel = "toilet";
    // Rows reversed: the camera picture's first row is its top, a texture's row 0 its bottom.
    static constexpr engine::CpuImageTransformation FeedTransformation =
        engine::CpuImageTransformation::MirrorAcrossHorizontalAxis;

    // Set in the scene.
    std::string fileName{DefaultModelFileName};
    float scoreThreshold = 0.5f;
    // The label map's text, one label per line (line 0 a placeholder).
    std::string labelMap;
    std::shared_ptr<engine::CameraFrames> cameraManager;
    engine::RawImage* cameraView = nullptr;
    engine::Transform* frameParent = nullptr;
    const engine::Template* frameTemplate = nullptr;

    std::unique_ptr<SSD> ssd;
    std::vector<std::string> labels;
    int detectedTargetFramesInRow = 0;
    std::shared_ptr<engine::Texture2D> arFeedTexture;
    bool printedTextureSize = false;

    engine::Vector2 LastDetectedScreenSpacePosition() const {
        return lastDetectedScreenSpacePosition_;
    }

    // For the scene: the documented model with the label map beside it when the asset folder has
    // that model, else the shipped model and its label map.
    void UseAvailableModel();

    // Destroys the detector's object (ending detection and releasing the model).
    void Dispose();
    void Detect(const engine::Texture2D& texture, bool ar);
    bool ParseResult(const SSD::Result& result);
    bool ResultOverTreshold(const SSD::Result& result) const;
    std::string GetLabelName(int id) const;
    void UpdateLastDetectedAPPos(const engine::Rect& rect);
    // The screen point (pixels, origin lower left) of a point of the model's image (normalised,
    // y up) when the model saw a feed image of feedWidth x feedHeight.
    engine::Vector2 ModelToScreen(engine::Vector2 modelPoint, int feedWidth, int feedHeight) const;
    void PrintTextureSize();

    // The label map text split at every line feed; empty lines and carriage returns stay.
    static std::vector<std::string> SplitLines(std::string_view text);
    // The text of a file of the asset folder; empty (and logged) when it cannot be read.
    static std::string ReadAssetText(std::string_view fileName);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void OnCameraFrameReceived(engine::ARCameraFrameEventArgs args);
    void attach();
    void detach();

    engine::Vector2 lastDetectedScreenSpacePosition_;
    // The size of the image the last detection ran on.
    int detectedWidth_ = 0, detectedHeight_ = 0;
    bool attached_ = false;
};

}  // namespace Halvorn::AP_RF_AR
