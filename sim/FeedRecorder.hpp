#pragma once
// Writes what the simulated platform fed the module and what the host sent it, frame by frame, in
// the record format that a host replays through the C interface (examples/README.md describes it).
// Each frame's block lists what reaches the module in that frame: the host's messages and focus
// changes queued before it (answers sent during the frame before included), the user's touches,
// then what the platform gave: tracking, camera intrinsics, feature points, the camera frame,
// tracked images, and every raycast with the hits it got. Values that stand until changed
// (tracking, intrinsics, tracked images) are written when they change; feature points as what
// joined a cloud. A camera frame's pixels are written (as PNG, base64) only when the module read
// the frame during its frame; a frame it never read is written without them.
//
// The simulation calls the On* functions as things happen and BeginFrame/EndFrame around each
// step. Main thread only.

#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color32.hpp"
#include "engine/core/Pose.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/core/Vector3.hpp"
#include "engine/platform/ARRaycastHit.hpp"
#include "engine/platform/ARSessionState.hpp"
#include "engine/platform/NotTrackingReason.hpp"
#include "engine/platform/TrackableType.hpp"
#include "engine/platform/TrackedImageReport.hpp"

namespace Halvorn::engine {
class Button;
class FeaturePoints;
class ImageTracking;
class WorldTracking;
}  // namespace Halvorn::engine

namespace Halvorn::Sim {

class CountingCameraFrames;

class FeedRecorder {
  public:
    static constexpr std::string_view FormatLine = "halvorn-record 1";

    struct Start {
        std::string scenario, scene;
        uint32_t seed = 0;
        int64_t utcTicks = 0;
        int screenWidth = 0, screenHeight = 0, orientation = 0;
        std::string deviceModel, operatingSystem;
    };

    FeedRecorder(const engine::WorldTracking& tracking, const engine::FeaturePoints& points,
                 const engine::ImageTracking& images, const CountingCameraFrames& frames);
    // False, with the reason, when the file cannot be written.
    bool Open(const std::string& path, const Start& start, std::string& error);

    void OnHostMessage(std::string_view object, std::string_view entryPoint,
                       std::string_view argument);
    void OnFocus(bool focused);
    void OnTap(engine::Vector2 screenPoint);
    // Where a touch presses the button: the centre of its rectangle on the screen.
    static engine::Vector2 ButtonCentre(const engine::Button& button);
    void OnCameraFrame(int width, int height,
                       std::shared_ptr<const std::vector<engine::Color32>> pixels,
                       int64_t timestampNs);
    void OnFieldOfView(float degrees, int imageWidth, int imageHeight);
    void OnReports(const std::vector<engine::TrackedImageReport>& reports);
    void OnRaycast(engine::Vector2 screenPoint, engine::TrackableType types,
                   std::span<const engine::ARRaycastHit> hits);

    void BeginFrame(float deltaSeconds);
    void EndFrame();
    void End(std::string_view why);

  private:
    void writeTracking();
    void writePoints();
    void writeCamera();
    void writeImages();
    void flush();

    const engine::WorldTracking& tracking_;
    const engine::FeaturePoints& points_;
    const engine::ImageTracking& images_;
    const CountingCameraFrames& frames_;
    std::ofstream out_;
    bool open_ = false;
    int64_t frame_ = 0;
    std::string pending_;  // queued for the next frame
    std::string block_;    // the frame being recorded

    std::string lastTracking_, lastIntrinsics_, lastImages_;
    uint64_t lastCloud_ = 0;
    std::vector<engine::Vector3> lastPoints_;
    std::shared_ptr<const std::vector<engine::Color32>> framePixels_;
    int frameWidth_ = 0, frameHeight_ = 0;
    int64_t frameTimestamp_ = 0;
    uint64_t acquisitionsAtFrame_ = 0;
    std::string imagesLine_;
    std::string raycasts_;
};

}  // namespace Halvorn::Sim
