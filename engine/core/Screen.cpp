/*
 * Puts the screen values back to the same defaults their declarations carry.
 */
#include "engine/core/Screen.hpp"

namespace Halvorn::engine {

void Screen::Reset() {
    width_ = 1080;
    height_ = 2340;
    orientation_ = ScreenOrientation::Portrait;
    sleepTimeout_ = SystemSetting;
    safeArea_.reset();
}

}  // namespace Halvorn::engine
