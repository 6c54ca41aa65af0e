/*
 * Compares points and rectangles with edges derived from the corner and size, so a point on a
 * shared edge belongs to the neighbour that starts there.
 */
#include "engine/core/Rect.hpp"

#include <algorithm>

namespace Halvorn::engine {

bool Rect::Contains(Vector2 point) const {
    return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
}

bool Rect::Contains(Vector2 point, bool allowInverse) const {
    if (!allowInverse) return Contains(point);
    // x 10 with width -4 becomes the span 6 to 10: 6 is inside, 10 is not.
    const Rect r = MinMaxRect(std::min(xMin(), xMax()), std::min(yMin(), yMax()),
                              std::max(xMin(), xMax()), std::max(yMin(), yMax()));
    return r.Contains(point);
}

bool Rect::Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
}

}  // namespace Halvorn::engine
