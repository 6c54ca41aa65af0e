#include "rack/hud/LayoutAdjustManagerBase.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/Transform.hpp"

#include <algorithm>

namespace Halvorn::VazizuvIR {

LayoutAdjustManagerBase::OrientationKind LayoutAdjustManagerBase::Classify(
    Halvorn::engine::ScreenOrientation o) {
    switch (o) {
        case Halvorn::engine::ScreenOrientation::Portrait:
        case Halvorn::engine::ScreenOrientation::PortraitUpsideDown:
            return OrientationKind::Portrait;
        case Halvorn::engine::ScreenOrientation::LandscapeLeft:
        case Halvorn::engine::ScreenOrientation::LandscapeRight:
            return OrientationKind::Landscape;
    }
    return OrientationKind::Other;
}

void LayoutAdjustManagerBase::MoveContent(const std::vector<Halvorn::engine::Transform*>& from,
                                          const std::vector<Halvorn::engine::Transform*>& to) {
    if (from.size() != to.size())
        Halvorn::engine::Debug::LogErrorFormat("Layout roots differ in length: {0} and {1}",
                                               from.size(), to.size());
    const size_t count = std::min(from.size(), to.size());
    for (size_t i = 0; i < count; ++i) {
        Halvorn::engine::Transform* source = from[i];
        Halvorn::engine::Transform* target = to[i];
        if (!source || !target || source == target) continue;
        while (source->childCount() > 0) {
            Halvorn::engine::Transform* child = source->GetChild(0);
            child->SetParent(target, true);
            child->SetAsLastSibling();
        }
    }
}

}  // namespace Halvorn::VazizuvIR
