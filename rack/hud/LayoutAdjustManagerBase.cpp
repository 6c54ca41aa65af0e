/*
 * Sorts screen orientations into portrait, landscape or other, and moves UI children between
 * matching lists of layout slots.
 */
#include "rack/hud/LayoutAdjustManagerBase.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/Transform.hpp"

#include <algorithm>

namespace Halvorn::VazizuvIR {

LayoutAdjustManagerBase::OrientationKind LayoutAdjustManagerBase::Classify(
    engine::ScreenOrientation o) {
    switch (o) {
        case engine::ScreenOrientation::Portrait:
        case engine::ScreenOrientation::PortraitUpsideDown:
            return OrientationKind::Portrait;
        case engine::ScreenOrientation::LandscapeLeft:
        case engine::ScreenOrientation::LandscapeRight:
            return OrientationKind::Landscape;
    }
    // Reached by values outside the four cases above; Inspect_OrientationManager ignores this
    // kind.
    return OrientationKind::Other;
}

void LayoutAdjustManagerBase::MoveContent(const std::vector<engine::Transform*>& from,
                                          const std::vector<engine::Transform*>& to) {
    if (from.size() != to.size())
        engine::Debug::LogErrorFormat("Layout roots differ in length: {0} and {1}", from.size(),
                                      to.size());
    const size_t count = std::min(from.size(), to.size());
    for (size_t i = 0; i < count; ++i) {
        engine::Transform* source = from[i];
        engine::Transform* target = to[i];
        // Equal slots must be skipped: moving a child to its own parent never lowers the child
        // count, so the loop below would not end.
        if (!source || !target || source == target) continue;
        // Moving a child takes it out of the source, so the next one is again at index 0. Children
        // A, B, C arrive in that order because each is appended last.
        while (source->childCount() > 0) {
            engine::Transform* child = source->GetChild(0);
            child->SetParent(target, true);
            child->SetAsLastSibling();
        }
    }
}

}  // namespace Halvorn::VazizuvIR
