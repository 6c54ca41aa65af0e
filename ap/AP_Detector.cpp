/*
 * Runs camera frames through a detection model and counts consecutive hits on one label.
 * OnCameraFrameReceived converts the picture into a reused texture, shows it and passes it to
 * Detect, which invokes the model and gives the leading result to ParseResult. The frame
 * subscription follows enabling and disabling; Start tries again because the camera source may be
 * resolved only there. Start also loads the model and splits the label map, without which no class
 * id can be named.
 */
#include "ap/AP_Detector.hpp"

#include "ap/AppManager.hpp"
#include "ap/TextureResizer.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/platform/AssetPath.hpp"
#include "engine/platform/CpuImage.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

namespace Halvorn::AP_RF_AR {

namespace {

// The conversion writes raw bytes over the Color32 pixels, which works only if a pixel is exactly
// four bytes.
static_assert(sizeof(engine::Color32) == 4, "textures hold RGBA bytes");

std::string toLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::vector<std::string> AP_Detector::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The index runs one past the last character so that the end of the text closes the final
    // line: "a\nb" gives two lines, "a\n" gives "a" and an empty one, and empty text gives one
    // empty line.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

std::string AP_Detector::ReadAssetText(std::string_view fileName) {
    const std::string path = engine::AssetPath::Resolve(fileName);
    // Binary mode keeps the bytes as stored, without line-end translation.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        engine::Debug::LogErrorFormat("Cannot read asset {0}", path);
        return {};
    }
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void AP_Detector::UseAvailableModel() {
    std::error_code error;
    // With the error code argument a failed lookup counts as "not there" instead of throwing.
    // Model name and label map are switched together, since class ids index into the matching map.
    // Start reads both, so a call after it does not change the running model.
    if (std::filesystem::is_regular_file(engine::AssetPath::Resolve(DefaultModelFileName), error)) {
        fileName = DefaultModelFileName;
        labelMap = ReadAssetText(DefaultLabelMapFileName);
    } else {
        fileName = ShippedModelFileName;
        labelMap = ReadAssetText(ShippedLabelMapFileName);
    }
}

void AP_Detector::OnEnable() {
    if (cameraManager) attach();
}

void AP_Detector::OnDisable() {
    detach();
}

void AP_Detector::Start() {
    // The path is taken from fileName at this moment.
    ssd = std::make_unique<SSD>(engine::AssetPath::Resolve(fileName));
    // The scene's camera-frame source is the installed camera backend.
    if (std::shared_ptr<engine::CameraFrames> installed = engine::CameraFrames::InstalledBackend())
        cameraManager = std::move(installed);
    // A source found only now still gets the frame handler.
    if (cameraManager && isActiveAndEnabled()) attach();

    // The app manager starts calibration on the detections it listens to.
    if (AppManager* app = AppManager::Instance()) app->ConnectDetector(*this, OnAPDetected);

    labels = SplitLines(labelMap);
    const bool hasTarget = std::any_of(labels.begin(), labels.end(), [](const std::string& l) {
        return toLower(l) == TargetLabel;
    });
    if (!hasTarget)
        engine::Debug::LogWarningFormat(
            "AP detector: the label map has no \"{0}\" line, no access point will be detected",
            TargetLabel);
}

void AP_Detector::OnDestroy() {
    Singleton::OnDestroy();
    // The frame handler goes before the model, so no frame arrives while the model is being
    // released.
    detach();
    if (ssd) ssd->Dispose();
    ssd.reset();
}

void AP_Detector::attach() {
    // OnEnable and Start may both get here; the flag keeps it to one subscription.
    if (attached_) return;
    engine::CameraFrames::FrameReceived().Subscribe(this, &AP_Detector::OnCameraFrameReceived);
    attached_ = true;
}

void AP_Detector::detach() {
    if (!attached_) return;
    engine::CameraFrames::FrameReceived().Unsubscribe(this, &AP_Detector::OnCameraFrameReceived);
    attached_ = false;
}

void AP_Detector::Dispose() {
    engine::Object::Destroy(&gameObject());
}

void AP_Detector::OnCameraFrameReceived(engine::ARCameraFrameEventArgs /*args*/) {
    if (!cameraManager) return;
    std::unique_ptr<engine::CpuImage> image;
    if (!cameraManager->TryAcquireLatestCpuImage(image) || !image) return;

    engine::CpuImageConversionParams params;
    params.inputRect = engine::RectInt(0, 0, image->width(), image->height());
    // The whole picture is converted; with a factor of 1 a 640 x 480 image stays 640 x 480.
    params.outputWidth = image->width() / TextureDownSampling;
    params.outputHeight = image->height() / TextureDownSampling;
    params.outputFormat = engine::TextureFormat::RGBA32;
    params.transformation = FeedTransformation;
    const int64_t size = image->GetConvertedDataSize(params);
    if (size <= 0) {
        image->Dispose();
        return;
    }

    // The texture is rebuilt only when the frame size changes; otherwise its pixels are
    // overwritten in place.
    if (!arFeedTexture || arFeedTexture->width() != params.outputWidth ||
        arFeedTexture->height() != params.outputHeight) {
        arFeedTexture = std::make_shared<engine::Texture2D>(params.outputWidth, params.outputHeight,
                                                            engine::TextureFormat::RGBA32, false);
        // The resize step samples at the edges: repeat would blend in the opposite edge.
        arFeedTexture->wrapMode = engine::TextureWrapMode::Clamp;
    }
    // The converted rows go straight into the feed image: the first one becomes its row 0.
    const std::span<engine::Color32> pixels = arFeedTexture->pixels();
    // The size test comes first, so Convert runs only when the buffer matches exactly: 640 x 480
    // pixels need 1228800 bytes.
    const bool converted =
        static_cast<int64_t>(pixels.size_bytes()) == size &&
        image->Convert(params, std::span<uint8_t>(reinterpret_cast<uint8_t*>(pixels.data()),
                                                  pixels.size_bytes()));
    image->Dispose();
    // A failed conversion ends the frame here, before the view, the model or the hit count is
    // touched.
    if (!converted) return;
    arFeedTexture->Apply();

    PrintTextureSize();
    // Set on every frame because the texture may have just been replaced by one of another size.
    if (cameraView) cameraView->SetTexture(arFeedTexture);
    Detect(*arFeedTexture, true);
}

void AP_Detector::PrintTextureSize() {
    if (printedTextureSize || !arFeedTexture) return;
    printedTextureSize = true;
    engine::Debug::LogFormat("Tex size: {0} / {1} -> {2} {3}", arFeedTexture->width(),
                             arFeedTexture->height(), engine::Screen::width(),
                             engine::Screen::height());
}

void AP_Detector::Detect(const engine::Texture2D& texture, bool /*ar*/) {
    // Frames before start-up have no model to run.
    if (!ssd) return;
    // Stored before parsing, because the box of a hit is mapped to the screen with the size of the
    // image it was found in.
    detectedWidth_ = texture.width();
    detectedHeight_ = texture.height();
    ssd->Invoke(texture);
    const std::span<const SSD::Result> results = ssd->GetResults();
    // Results is 1, so only the leading entry is examined; the minimum keeps the loop in range
    // when the model returns none.
    const size_t examined = std::min(results.size(), static_cast<size_t>(Results));
    for (size_t i = 0; i < examined; ++i)
        if (!ParseResult(results[i])) detectedTargetFramesInRow = 0;
}

bool AP_Detector::ResultOverTreshold(const SSD::Result& result) const {
    // The threshold is inclusive: with 0.5, a score of exactly 0.5 passes.
    return result.score >= scoreThreshold;
}

// Returns false when the score or the label fails and leaves resetting the count to Detect. The
// position is updated before the event is raised, so a listener that reads it gets the point of
// this very hit.
bool AP_Detector::ParseResult(const SSD::Result& result) {
    if (!ResultOverTreshold(result)) return false;
    if (toLower(GetLabelName(result.classID)) != TargetLabel) return false;
    UpdateLastDetectedAPPos(result.rect);
    ++detectedTargetFramesInRow;
    if (detectedTargetFramesInRow >= DetectedTargetFramesTreshold) OnAPDetected.Raise();
    return true;
}

std::string AP_Detector::GetLabelName(int id) const {
    // Line 0 of the label map is a placeholder.
    if (id < 0) return "?";
    if (static_cast<size_t>(id) + 1 < labels.size()) return labels[static_cast<size_t>(id) + 1];
    return "?";
}

void AP_Detector::UpdateLastDetectedAPPos(const engine::Rect& rect) {
    // The box's y is its upper edge and the height runs down from it, hence the minus: y 0.8 with
    // height 0.4 spans 0.8 to 0.4 and has its centre at 0.6. In x the box runs to the right from
    // its left edge.
    const engine::Vector2 centre((rect.x + (rect.x + rect.width)) * 0.5f,
                                 (rect.y + (rect.y - rect.height)) * 0.5f);
    lastDetectedScreenSpacePosition_ = ModelToScreen(centre, detectedWidth_, detectedHeight_);
}

// Goes from model to feed to screen. With a 640 x 480 feed and a square model input, the crop
// starts at 0.125 and is 0.75 wide, so model point (0, 0.5) becomes feed point (0.125, 0.5). On a
// 1280 x 960 screen, which shows the whole feed, that is pixel (160, 480).
engine::Vector2 AP_Detector::ModelToScreen(engine::Vector2 modelPoint, int feedWidth,
                                           int feedHeight) const {
    const float screenWidth = static_cast<float>(engine::Screen::width());
    const float screenHeight = static_cast<float>(engine::Screen::height());
    // The part of the feed image the model saw, in the feed's normalised coordinates (y up).
    engine::Rect seen(0.0f, 0.0f, 1.0f, 1.0f);
    // Without a model or a feed size the full image is assumed, so the point passes through
    // unscaled.
    if (ssd && feedWidth > 0 && feedHeight > 0)
        seen = TextureResizer::SourceRect(feedWidth, feedHeight, ssd->width(), ssd->height(),
                                          ssd->resizeOptions().aspectMode);
    float u = seen.x + modelPoint.x * seen.width;
    float v = seen.y + modelPoint.y * seen.height;
    // Without the row reversal the feed image would hold the picture upside down.
    if constexpr (FeedTransformation != engine::CpuImageTransformation::MirrorAcrossHorizontalAxis)
        v = 1.0f - v;
    // The part of the feed the screen shows.
    engine::Rect shown(0.0f, 0.0f, 1.0f, 1.0f);
    if (feedWidth > 0 && feedHeight > 0 && screenWidth > 0.0f && screenHeight > 0.0f)
        shown = TextureResizer::SourceRect(feedWidth, feedHeight, engine::Screen::width(),
                                           engine::Screen::height(), AspectMode::Fill);
    // The inverse of the crop step above. Nothing is clamped: a point in a part of the feed that
    // the screen cuts off comes out below 0 or beyond the screen size.
    u = (u - shown.x) / shown.width;
    v = (v - shown.y) / shown.height;
    return engine::Vector2(u * screenWidth, v * screenHeight);
}

}  // namespace Halvorn::AP_RF_AR
