#pragma once
// How a surface of the simulated world looks at a point of it: its outline (rectangle, disc or
// rounded rectangle), the drawing on it (the access point's body, status LED ring, logo and
// mounting plate; the writing on a whiteboard or a sheet of paper, a ceiling light's diffuser and
// frame, a smoke detector's vents, a cable tray's slots, a poster's blocks) and the room's light
// on it (ambient level, a gradient over the world, a specular highlight on glossy surfaces).
//
// Points are given in the surface's own metres from its centre: a along its right axis, b along
// its up axis. Pure functions of their arguments and the lighting.

#include <cstdint>

#include "engine/core/Color32.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/core/Vector3.hpp"
#include "sim/Scenario.hpp"

namespace Halvorn::Sim {

// What is drawn on a surface besides its flat colour.
struct SurfaceLook {
    enum class Pattern {
        Flat,
        AccessPoint,
        Mount,
        Whiteboard,
        Paper,
        CeilingLightRound,
        CeilingLightSquare,
        SmokeDetector,
        CableTray,
        Poster
    };
    Pattern pattern = Pattern::Flat;
    // Corners of a rectangle rounded with this radius (metres); 0: sharp.
    float cornerRadius = 0.0f;
    // Takes the specular highlight.
    bool glossy = false;
    // Gives light: ambient level and gradient do not darken it.
    bool emissive = false;
    // The access point's status LED ring and logo.
    bool ledOn = false;
    engine::Color32 accent{};
    bool logo = false;
    // Varies the writing and the blocks.
    uint32_t variant = 0;
};

class SurfaceShading {
  public:
    explicit SurfaceShading(const Scenario::Lighting& lighting);

    // True when (a, b) lies inside the outline.
    static bool Covers(bool disc, float cornerRadius, engine::Vector2 halfSize, float a, float b);

    // The colour seen at (a, b) of a surface with this look and flat colour: `point` is that
    // spot in the world, `normal` the surface's normal, `eye` the camera's position.
    engine::Color32 Shade(const SurfaceLook& look, engine::Color32 color, engine::Vector2 halfSize,
                          float a, float b, engine::Vector3 point, engine::Vector3 normal,
                          engine::Vector3 eye) const;

    // The flat drawing without light.
    static engine::Color32 Pattern(const SurfaceLook& look, engine::Color32 color,
                                   engine::Vector2 halfSize, float a, float b);

  private:
    Scenario::Lighting lighting_;
    bool neutral_ = true;
};

}  // namespace Halvorn::Sim
