#pragma once
// Screen size, orientation, safe area and sleep time-out.

#include "engine/core/Rect.hpp"

#include <optional>

namespace Halvorn::engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Screen {
  public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    static int width() { return width_; }
    static int height() { return height_; }
    static void SetResolution(int w, int h) {
        width_ = w;
        height_ = h;
    }
    static ScreenOrientation orientation() { return orientation_; }
    static void SetOrientation(ScreenOrientation o) { orientation_ = o; }
    static bool isPortrait() {
        return orientation_ == ScreenOrientation::Portrait ||
               orientation_ == ScreenOrientation::PortraitUpsideDown;
    }
    // The part of the screen not covered by notches and system bars, in pixels from the lower
    // left; the whole screen unless a platform set one.
    static Rect safeArea() {
        return safeArea_
                   ? *safeArea_
                   : Rect(0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_));
    }
    static void SetSafeArea(Rect area) { safeArea_ = area; }
    static int sleepTimeout() { return sleepTimeout_; }
    static void SetSleepTimeout(int t) { sleepTimeout_ = t; }
    static void Reset();

  private:
    static inline int width_ = 1080;
    static inline int height_ = 2340;
    static inline ScreenOrientation orientation_ = ScreenOrientation::Portrait;
    static inline int sleepTimeout_ = SystemSetting;
    static inline std::optional<Rect> safeArea_;
};

}  // namespace Halvorn::engine
