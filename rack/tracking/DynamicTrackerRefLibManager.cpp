/*
 * Extends the current image-tracking library with generated patterns and lists its contents in the
 * log. Both operations ask the manager for the library on each call, and stop with a warning if
 * there is no manager or it returns none.
 */
#include "rack/tracking/DynamicTrackerRefLibManager.hpp"

#include "engine/core/Debug.hpp"
#include "rack/tracking/PatternGenerator.hpp"

#include <fmt/format.h>

#include <memory>

namespace Halvorn::VazizuvIR {

std::string DynamicTrackerRefLibManager::PatternName(int trackerNumber) {
    // Two digits are a minimum: 7 gives "v2_tr-07" and 123 gives "v2_tr-123".
    return fmt::format("v2_tr-{:02d}", trackerNumber);
}

// count is the exclusive upper bound of the tracker numbers, not the number of images added: 22
// adds 19, 20 and 21.
void DynamicTrackerRefLibManager::generateDynamicRefLibPattern(int count) {
    engine::Debug::LogFormat("Generating {0} patterns on demand.", count);
    const std::shared_ptr<engine::MutableReferenceImageLibrary> library =
        manager ? manager->mutableReferenceLibrary() : nullptr;
    if (!library) {
        engine::Debug::LogWarning(
            "The current reference library cannot be changed at run time: no pattern added.");
        return;
    }
    // The patterns below FirstDynamicPattern come with the prebuilt library and are not added, so
    // they are not drawn either (a pattern depends on its tracker number alone).
    for (int number = FirstDynamicPattern; number < count; ++number)
        library->ScheduleAddImageJob(PatternGenerator::GeneratePattern(number), PatternName(number),
                                     PatternPhysicalWidth);
}

void DynamicTrackerRefLibManager::logRefLib() {
    const std::shared_ptr<const engine::ReferenceImageLibrary> library =
        manager ? manager->referenceLibrary() : nullptr;
    if (!library) {
        engine::Debug::LogWarning("There is no reference library to log.");
        return;
    }
    engine::Debug::Log(std::to_string(library->count()));
    for (const engine::ReferenceImage& image : library->images())
        engine::Debug::Log("-------\n" + image.name + " | " + image.size.ToString());
}

}  // namespace Halvorn::VazizuvIR
