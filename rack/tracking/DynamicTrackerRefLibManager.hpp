#pragma once
// Adds version-2 patterns drawn by the module itself to the image-tracking library at run time,
// and logs the library. Neither operation is part of the rack flow; both are tools for the scene.

#include "common/Singleton.hpp"
#include "engine/platform/ImageTracking.hpp"

#include <string>

namespace Halvorn::VazizuvIR {

class DynamicTrackerRefLibManager : public AR::Common::Singleton<DynamicTrackerRefLibManager> {
  public:
    // Version-2 patterns that come with the prebuilt library (tracker numbers 0 to 19).
    static constexpr int PreLoadedV2PatternCount = 20;
    // The real-world width of a pattern as a device shows it, metres (the image is square).
    static constexpr float PatternPhysicalWidth = 0.02335f;
    // The first tracker number that generateDynamicRefLibPattern adds.
    static constexpr int FirstDynamicPattern = 19;

    // The image tracking whose current library is read and extended; set in the scene.
    engine::ImageTracking* manager = nullptr;

    // Schedules the addition of the patterns of tracker numbers 19 to count - 1 to the current
    // library, when it can be changed at run time, as background jobs that are not awaited: the
    // images become trackable frames later, as each job completes. Nothing for count <= 19.
    void generateDynamicRefLibPattern(int count);
    // Logs the current library: its image count, then per entry "-------" and a line with the
    // name, " | " and the physical size.
    void logRefLib();

    // The library name of a version-2 pattern: "v2_tr-" + the number in at least two digits.
    static std::string PatternName(int trackerNumber);
};

}  // namespace Halvorn::VazizuvIR
