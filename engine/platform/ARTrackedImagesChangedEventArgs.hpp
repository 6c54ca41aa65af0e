#pragma once
// The tracked images that appeared, changed and went in one frame. Removed images are still alive
// during the notification and are destroyed at the end of the frame.

#include <vector>

namespace Halvorn::engine {

class ARTrackedImage;

struct ARTrackedImagesChangedEventArgs {
    std::vector<ARTrackedImage*> added;
    std::vector<ARTrackedImage*> updated;
    std::vector<ARTrackedImage*> removed;
};

}  // namespace Halvorn::engine
