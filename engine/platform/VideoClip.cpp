/*
 * Replaces unusable lengths and sizes with 0 on construction, so playback can clamp and wrap
 * against a finite length.
 */
#include "engine/platform/VideoClip.hpp"

#include <cmath>

namespace Halvorn::engine {

VideoClip::VideoClip(std::string name_, double length, int width, int height)
    : name(std::move(name_)),
      length_(std::isfinite(length) && length > 0.0 ? length : 0.0),
      width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0) {}

}  // namespace Halvorn::engine
