#pragma once
// The virtual world of a scenario: flat surfaces (room planes, the rack's frame, each device's
// front, the access point's face), the feature points world tracking can pick up on them, and the
// patterns the devices show.
//
// Every surface is a rectangle (the access point a disc) seen from the side its normal points to.
// A device shows the pattern of its tracker number while the host has asked the devices to show
// their trackers: the number is the scenario's fixed one, else the one the host's tracker pairing
// assigned to its MAC. Pattern images are PatternGenerator's, drawn once per number.
//
// The access point (with its mounting plate) and the scenario's distractors are surfaces too;
// SurfaceShading draws what is on them and lights every surface with the scenario's lighting.
//
// The camera image is drawn with a pinhole camera of the scenario's vertical field of view:
// nearest surface per pixel, a faint 0.5 m checker on room planes, pattern pixels sampled
// trilinearly from a mipmap chain of the pattern (the level from the pixel's footprint on the
// pattern), so a pattern far away or seen at an angle is smooth rather than blocky. No shadows,
// no occlusion between the rack and its devices beyond depth order. The camera's optics and
// sensor (blur, noise, exposure) are CameraEffects', applied by the caller.
//
// Main thread only (PatternGenerator draws with one shared generator).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CameraProjection.hpp"
#include "engine/core/Color32.hpp"
#include "engine/core/Pose.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/core/Vector3.hpp"
#include "sim/CameraPath.hpp"
#include "sim/Scenario.hpp"
#include "sim/SurfaceShading.hpp"

namespace Halvorn::Sim {

class SimWorld {
  public:
    struct Surface {
        enum class Kind { Plane, Rack, Device, AccessPoint, Mount, Distractor };
        Kind kind = Kind::Plane;
        // Into the scenario's planes or the world's devices.
        int index = 0;
        engine::Vector3 center;
        // Unit axes: right and up in the surface, normal out of its front.
        engine::Vector3 right, up, normal;
        engine::Vector2 halfSize;
        bool disc = false;
        engine::Color32 color;
        // What is drawn on it (SurfaceShading).
        SurfaceLook look;
    };

    struct Device {
        Scenario::Device layout;
        engine::Vector3 faceCenter;
        engine::Vector3 patternCenter;
        // The front's axes (shared by the whole rack).
        engine::Vector3 right, up, normal;
        // From the host's pairing.
        std::optional<int> pairedPattern;
    };

    struct FeatureCandidate {
        engine::Vector3 position;
        engine::Vector3 normal;
        // The scenario plane it lies on, or -1 (a device's front).
        int plane = -1;
    };

    explicit SimWorld(const Scenario& scenario);

    const Scenario& scenario() const { return scenario_; }
    const std::vector<Surface>& surfaces() const { return surfaces_; }
    const std::vector<Device>& devices() const { return devices_; }
    const std::vector<FeatureCandidate>& featureCandidates() const { return candidates_; }
    // The device of that MAC, or -1.
    int FindDevice(std::string_view mac) const;

    // The host's tracker pairing: MAC -> tracker number. Devices not named lose their number.
    void SetPairing(const std::map<std::string, int>& trackerByMac);
    // "show_trackers" / "hide_trackers".
    void SetTrackersShown(bool shown) { trackersShown_ = shown; }
    bool trackersShown() const { return trackersShown_; }
    // The tracker number device `index` shows now, if any.
    std::optional<int> ShownPattern(size_t index) const;
    // The pattern image of a tracker number (drawn on first use) and a hash of its pixels.
    const std::shared_ptr<engine::Texture2D>& PatternTexture(int number);
    uint64_t PatternHash(int number);

    // The pose a tracked image of the device's pattern has: at the pattern's centre, its up axis
    // the front's normal, its forward axis the pattern's top.
    engine::Pose PatternPose(size_t index) const;

    // The scenario's camera keys as poses.
    CameraPath BuildCameraPath() const;

    // The camera of the scenario at a pose, for a picture of width x height pixels.
    engine::CameraProjection Projection(const engine::Pose& pose, int width, int height) const;
    // The camera image size for the scenario's screen and camera settings.
    static void ImageSize(const Scenario& scenario, int& width, int& height);

    // Draws what a camera at `pose` sees into `pixels` (width * height, first row the top).
    void Render(const engine::Pose& pose, int width, int height,
                std::vector<engine::Color32>& pixels);
    // The depth of each pixel of the last Render along the camera's forward axis (same layout as
    // its pixels; infinity where nothing was hit).
    const std::vector<float>& depth() const { return depth_; }
    // The depth (along the camera's forward axis) of pixel (col, row) of the last Render;
    // infinity where nothing was drawn.
    float DepthAt(int col, int row) const;

  private:
    void buildSurfaces();
    void buildAccessPoint();
    void buildDistractors();
    void buildFeatureCandidates();

    Scenario scenario_;
    SurfaceShading shading_;
    std::vector<Surface> surfaces_;
    std::vector<Device> devices_;
    std::vector<FeatureCandidate> candidates_;
    bool trackersShown_ = false;
    std::map<int, std::shared_ptr<engine::Texture2D>> patterns_;
    std::map<int, uint64_t> patternHashes_;
    // Each pattern's mipmap chain: level 0 is the texture, each next one half the size, down to
    // one texel (RGB, rows from the bottom like the texture).
    struct MipLevel {
        int width = 0, height = 0;
        std::vector<float> rgb;
    };
    const std::vector<MipLevel>& patternMips(int number);
    std::map<int, std::vector<MipLevel>> mips_;

    // Depth per pixel while drawing.
    std::vector<float> depth_;
    int depthWidth_ = 0;
};

}  // namespace Halvorn::Sim
