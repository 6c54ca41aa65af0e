#pragma once
// A video asset as the player sees it: a name, a length in seconds and a picture size in pixels.

#include <string>

namespace Halvorn::engine {

class VideoClip {
  public:
    VideoClip() = default;
    // A negative or non-finite length counts as 0; sizes below 0 as 0.
    VideoClip(std::string name, double length, int width = 0, int height = 0);

    std::string name;

    double length() const { return length_; }
    int width() const { return width_; }
    int height() const { return height_; }

    bool operator==(const VideoClip&) const = default;

  private:
    double length_ = 0.0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace Halvorn::engine
