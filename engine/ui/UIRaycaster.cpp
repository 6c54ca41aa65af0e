/*
 * Finds the graphics under a screen point by testing each one in drawing order and then sorting
 * the hits from topmost down. It takes canvases, graphics and clips from UIDrawOrder and
 * placements from RectPlacement, so hits follow the same geometry.
 */
#include "engine/ui/UIRaycaster.hpp"

#include "engine/core/RectTransform.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectPlacement.hpp"
#include "engine/ui/UIDrawOrder.hpp"

#include <algorithm>

namespace Halvorn::engine {

bool UIRaycaster::InsideClips(const Graphic& graphic, Vector2 screenPoint) {
    // The first clip that misses the point decides; with no clips the answer is true.
    for (const RectTransform* clip : UIDrawOrder::Clips(graphic.transform()))
        if (!RectPlacement::Of(*clip).Contains(screenPoint)) return false;
    return true;
}

std::vector<UIRaycaster::Hit> UIRaycaster::RaycastAll(Vector2 screenPoint) {
    struct Ranked {
        Hit hit;
        size_t drawIndex;
    };
    std::vector<Ranked> found;
    size_t index = 0;
    for (const Canvas* canvas : UIDrawOrder::Canvases()) {
        for (Graphic* g : UIDrawOrder::Graphics(*canvas)) {
            // The index runs on across canvases, so a later canvas outranks an earlier one in the
            // sort.
            ++index;
            if (!g->raycastTarget) continue;
            const RectTransform* rect = g->rectTransform();
            if (!rect || !CanvasGroup::GroupsBlockRaycasts(g->transform())) continue;
            const RectPlacement placement = RectPlacement::Of(*rect);
            float distance = 0.0f;
            if (!placement.Contains(screenPoint, &distance)) continue;
            // This test climbs the parents, so it comes after the graphic's own rectangle is known
            // to be hit.
            if (!InsideClips(*g, screenPoint)) continue;
            found.push_back({{g, distance, placement.worldSpace()}, index});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Ranked& a, const Ranked& b) {
        if (a.hit.worldSpace != b.hit.worldSpace) return !a.hit.worldSpace;
        if (a.hit.worldSpace && a.hit.distance != b.hit.distance)
            return a.hit.distance < b.hit.distance;
        // A higher index was drawn later and lies on top: 7 comes before 3.
        return a.drawIndex > b.drawIndex;
    });
    std::vector<Hit> hits;
    hits.reserve(found.size());
    for (const Ranked& r : found) hits.push_back(r.hit);
    return hits;
}

}  // namespace Halvorn::engine
