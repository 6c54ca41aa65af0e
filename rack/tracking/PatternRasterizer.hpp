#pragma once
// The rasteriser behind the tracker patterns: points, Bresenham lines and filled midpoint circles.
//
// Drawing coordinates are (px, py) with py counted the other way from texture rows: a point lands
// on texture column px and texture row height - py. Points with px < 0, py < 0, px > width or py >
// height are skipped; px == width and py == 0 (texture row == height) are clamped onto the last
// column and the top row. The patterns on the devices were drawn with exactly these rules.

#include "engine/core/Color32.hpp"
#include "engine/core/Texture2D.hpp"

namespace Halvorn::VazizuvIR {

class PatternRasterizer {
  public:
    PatternRasterizer() = delete;

    static void Plot(engine::Texture2D& texture, int px, int py, engine::Color32 color);

    // Bresenham line from (x0, y0) towards (x1, y1); the end point itself is not drawn, so a line
    // whose two ends coincide draws nothing.
    static void DrawLine(engine::Texture2D& texture, int x0, int y0, int x1, int y1,
                         engine::Color32 color);

    // Filled midpoint circle of the given radius as horizontal spans (nothing when radius < 0).
    static void DrawFilledCircle(engine::Texture2D& texture, int cx, int cy, int radius,
                                 engine::Color32 color);
};

}  // namespace Halvorn::VazizuvIR
