/*
 * Keeps the screen's size, orientation and sleep time-out as static state shared by the whole
 * program. The setters store what they are given without checks, and each group of values is
 * independent of the others.
 */
#pragma once
// Screen size, orientation and sleep time-out.

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Screen {
  public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    static int width() { return width_; }
    static int height() { return height_; }
    // Leaves orientation_ alone, just as SetOrientation leaves the size alone; a caller that turns
    // the screen has to set both.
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
    static int sleepTimeout() { return sleepTimeout_; }
    static void SetSleepTimeout(int t) { sleepTimeout_ = t; }
    static void Reset();

  private:
    // The default size is taller than wide, in keeping with the default Portrait orientation.
    static inline int width_ = 1080;
    static inline int height_ = 2340;
    static inline ScreenOrientation orientation_ = ScreenOrientation::Portrait;
    static inline int sleepTimeout_ = SystemSetting;
};

}  // namespace engine
