/*
 * Inverts the linear part through its determinant, then sends the negated offset through that
 * inverse: scale 2, offset 3 gives 0.5 and -1.5.
 */
#include "engine/ui/Affine2D.hpp"

#include <cmath>

namespace Halvorn::engine {

bool Affine2D::Invert(Affine2D& out) const {
    const float d = determinant();
    if (d == 0.0f || !std::isfinite(d)) return false;
    const float ixx = yy / d, ixy = -xy / d, iyx = -yx / d, iyy = xx / d;
    out = {ixx, iyx, ixy, iyy, -(ixx * x0 + ixy * y0), -(iyx * x0 + iyy * y0)};
    return true;
}

}  // namespace Halvorn::engine
