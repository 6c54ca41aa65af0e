#pragma once
// What a phone camera's optics and sensor do to the drawn picture, in this order: motion blur (the
// picture smeared along the image-space motion over the shutter time), defocus (a Gaussian blur),
// exposure (a brightness gain in stops) and sensor noise (Gaussian, per channel, the same for the
// same frame number on every machine). All of them are off by default.
//
// Not thread-safe; one instance per camera.

#include <cstdint>
#include <vector>

#include "engine/core/Color32.hpp"
#include "engine/core/Vector2.hpp"
#include "sim/Scenario.hpp"

namespace Halvorn::Sim {

class CameraEffects {
  public:
    explicit CameraEffects(const Scenario::CameraEffects& settings, uint32_t seed = 1);

    const Scenario::CameraEffects& settings() const { return settings_; }
    // Whether Apply changes anything but through motion blur.
    bool any() const;

    // pixels: width * height, first row the top. `motion`: how far, in pixels, the picture moved
    // during the shutter time (used only when the shutter time is set). `frame` numbers the
    // frame for the noise.
    void Apply(std::vector<engine::Color32>& pixels, int width, int height, engine::Vector2 motion,
               uint64_t frame);

  private:
    void motionBlur(std::vector<engine::Color32>& pixels, int width, int height,
                    engine::Vector2 motion);
    void defocus(std::vector<engine::Color32>& pixels, int width, int height);
    void expose(std::vector<engine::Color32>& pixels) const;
    void addNoise(std::vector<engine::Color32>& pixels, uint64_t frame) const;

    Scenario::CameraEffects settings_;
    uint32_t seed_;
    // Standard normal values the noise draws from.
    std::vector<float> normals_;
    std::vector<float> scratch_;
};

}  // namespace Halvorn::Sim
