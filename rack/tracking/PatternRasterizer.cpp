#include "rack/tracking/PatternRasterizer.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <utility>

namespace Halvorn::VazizuvIR {

namespace {

// count pixels of one colour from first on, four at a time.
void fillSpan(engine::Color32* first, size_t count, engine::Color32 color) {
    const engine::Color32 four[4] = {color, color, color, color};
    for (; count >= 4; count -= 4, first += 4) std::memcpy(first, four, sizeof four);
    for (; count > 0; --count) *first++ = color;
}

}  // namespace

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
    if (y0 == y1) {
        // A horizontal line: every point of [min, max) on one texture row, with Plot's rules.
        const int w = texture.width();
        const int h = texture.height();
        if (y0 < 0 || y0 > h) return;
        const int lo = std::max(std::min(x0, x1), 0);
        const int hi = std::min(std::max(x0, x1) - 1, w);  // px == w lands on column w - 1
        if (lo > hi) return;
        const int row = std::min(h - y0, h - 1);
        const std::span<engine::Color32> pixels = texture.pixels();
        const size_t start = static_cast<size_t>(row) * static_cast<size_t>(w);
        fillSpan(pixels.data() + start + static_cast<size_t>(std::min(lo, w - 1)),
                 static_cast<size_t>(std::min(hi, w - 1) - std::min(lo, w - 1)) + 1, color);
        return;
    }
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
    // DrawLine's horizontal lines, with what they share worked out once for the circle.
    const int w = texture.width();
    const int h = texture.height();
    engine::Color32* const pixels = texture.pixels().data();
    const engine::Color32 four[4] = {color, color, color, color};
    const auto line = [&](int x0, int y, int x1) {
        if (y < 0 || y > h) return;
        const int lo = std::max(std::min(x0, x1), 0);
        const int hi = std::min(std::max(x0, x1) - 1, w);  // px == w lands on column w - 1
        if (lo > hi) return;
        const int row = std::min(h - y, h - 1);
        engine::Color32* first = pixels + static_cast<size_t>(row) * static_cast<size_t>(w) +
                                 static_cast<size_t>(std::min(lo, w - 1));
        size_t count = static_cast<size_t>(std::min(hi, w - 1) - std::min(lo, w - 1)) + 1;
        for (; count >= 4; count -= 4, first += 4) std::memcpy(first, four, sizeof four);
        for (; count > 0; --count) *first++ = color;
    };
    int ox = radius;
    int oy = 0;
    int err = 1 - radius;
    // Every span is centred on cx and all have one colour, so a row takes only its widest span:
    // rows cy +- oy get one span per step; rows cy +- ox get theirs at the last step before ox
    // changes, where oy is largest. The pixels are those of all four spans at every step.
    while (ox >= oy) {
        const int x = ox;
        const int y = oy;
        line(cx + x, cy + y, cx - x);
        line(cx - x, cy - y, cx + x);
        ++oy;
        bool oxChanges = false;
        if (err < 0) {
            err += 2 * oy + 1;
        } else {
            --ox;
            err += 2 * (oy - ox + 1);
            oxChanges = true;
        }
        if (oxChanges || ox < oy) {
            line(cx + y, cy + x, cx - y);
            line(cx - y, cy - x, cx + y);
        }
    }
}

}  // namespace Halvorn::VazizuvIR
