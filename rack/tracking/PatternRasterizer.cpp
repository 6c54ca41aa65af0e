#include "rack/tracking/PatternRasterizer.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Halvorn::VazizuvIR {

void PatternRasterizer::Plot(engine::Texture2D& texture, int px, int py, engine::Color32 color) {
    const int w = texture.width();
    const int h = texture.height();
    if (px < 0 || py < 0 || px > w || py > h) return;
    // Column w and row h (py == 0) fall just outside the texture and clamp onto its edge.
    const int column = std::min(px, w - 1);
    const int row = std::min(h - py, h - 1);
    texture.SetPixel32(column, row, color);
}

void PatternRasterizer::DrawLine(engine::Texture2D& texture, int x0, int y0, int x1, int y1,
                                 engine::Color32 color) {
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int dx = x1 - x0;
    const int dy = std::abs(y1 - y0);
    int err = dx / 2;
    const int ystep = y0 < y1 ? 1 : -1;
    int y = y0;
    for (int x = x0; x < x1; ++x) {
        if (steep)
            Plot(texture, y, x, color);
        else
            Plot(texture, x, y, color);
        err -= dy;
        if (err < 0) {
            y += ystep;
            err += dx;
        }
    }
}

void PatternRasterizer::DrawFilledCircle(engine::Texture2D& texture, int cx, int cy, int radius,
                                         engine::Color32 color) {
    if (radius < 0) return;
    int ox = radius;
    int oy = 0;
    int err = 1 - radius;
    while (ox >= oy) {
        DrawLine(texture, cx + ox, cy + oy, cx - ox, cy + oy, color);
        DrawLine(texture, cx + oy, cy + ox, cx - oy, cy + ox, color);
        DrawLine(texture, cx - ox, cy - oy, cx + ox, cy - oy, color);
        DrawLine(texture, cx - oy, cy - ox, cx + oy, cy - ox, color);
        ++oy;
        if (err < 0) {
            err += 2 * oy + 1;
        } else {
            --ox;
            err += 2 * (oy - ox + 1);
        }
    }
}

}  // namespace Halvorn::VazizuvIR
