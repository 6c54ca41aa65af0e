/*
 * Computes the colour of one point of a simulated surface from its look, its size and the room's
 * light. Shade first asks Pattern for the unlit drawing, then scales it by the ambient level and
 * gradient and last blends in the highlight. Pattern picks a drawing by the look's kind and leaves
 * the larger ones to helpers. Whatever seems random comes from a hash of the look's variant and a
 * cell's position, so a point gets the same colour in every frame and from every side. Covers
 * tests the outline separately; the drawing code does not call it.
 */
#include "sim/SurfaceShading.hpp"

#include <algorithm>
#include <cmath>

namespace Halvorn::Sim {

namespace {

using engine::Color32;
using engine::Vector2;
using engine::Vector3;

// Brightens or darkens the three colour channels and keeps alpha. The clamp comes before the cast
// because converting a float outside 0 to 255 to a byte is undefined: 200 scaled by 1.5 gives 255.
Color32 scale(Color32 c, float f) {
    auto s = [f](uint8_t v) {
        return static_cast<uint8_t>(std::clamp(static_cast<float>(v) * f, 0.0f, 255.0f));
    };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

// Blends from a (t = 0) to b (t = 1) and keeps a's alpha: 100 and 200 at t = 0.25 give 125.
Color32 mix(Color32 a, Color32 b, float t) {
    auto m = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(
            std::clamp(static_cast<float>(x) + (static_cast<float>(y) - x) * t, 0.0f, 255.0f));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), a.a};
}

// A well-mixed 32-bit hash of a few integers.
uint32_t hash(uint32_t a, uint32_t b = 0, uint32_t c = 0) {
    // Multiplication binds tighter than ^, so this is the xor of three products. The offsets let a
    // zero b or c still contribute. Overflow simply wraps, as the type is unsigned.
    uint32_t h =
        a * 0x9e3779b1u ^ (b + 0x7f4a7c15u) * 0x85ebca6bu ^ (c + 0x165667b1u) * 0xc2b2ae35u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// Maps a hash to 0 up to but not including 1. The top 24 bits fit a float exactly, so no rounding
// can reach 1; 0x80000000 gives 0.5.
float unitOf(uint32_t h) {
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

// Distance from the centre in units of the outline: 0 at the centre, 1 on the edge (an ellipse
// for discs, a rounded rectangle's offset curves otherwise).
float outlineRadius(bool disc, float corner, Vector2 half, float a, float b) {
    if (disc) {
        const float ea = a / half.x, eb = b / half.y;
        return std::sqrt(ea * ea + eb * eb);
    }
    // How far the point lies beyond the start of the rounding on each axis. Only when both are
    // positive is it in a corner, where distance is measured from the centre of the arc. On a
    // square with half size 0.1 and corner 0.03 the rounding starts at 0.07, and a point on the
    // arc gives (0.03 + 0.1 - 0.03) / 0.1 = 1.
    const float qa = std::fabs(a) - (half.x - corner), qb = std::fabs(b) - (half.y - corner);
    if (qa > 0.0f && qb > 0.0f) {
        const float d = std::sqrt(qa * qa + qb * qb) + std::min(half.x, half.y) - corner;
        return d / std::min(half.x, half.y);
    }
    return std::max(std::fabs(a) / half.x, std::fabs(b) / half.y);
}

// Later steps paint over earlier ones: dome, bevel, ring, then logo. A corner radius of 0 or less
// means a disc here, not a sharp-cornered square.
Color32 accessPoint(const SurfaceLook& look, Color32 body, Vector2 half, float a, float b) {
    const bool disc = look.cornerRadius <= 0.0f;
    const float r = outlineRadius(disc, look.cornerRadius, half, a, b);
    const float side = std::min(half.x, half.y);
    // A shallow dome: the face darkens towards its bevelled edge.
    Color32 out = scale(body, 1.0f - 0.10f * r * r);
    if (r > 0.92f) out = scale(body, 0.80f);
    // The status LED ring: a thin ring near the edge of a disc, a circle around the middle of a
    // square.
    const float ringAt = disc ? 0.64f : 0.34f;
    // Ring and logo use plain distance over the shorter half side, so they stay round even if the
    // outline is not.
    const float d = std::sqrt(a * a + b * b) / side;
    if (std::fabs(d - ringAt) < 0.03f)
        out = look.ledOn ? look.accent : Color32{214, 216, 218, 255};
    else if (look.ledOn && std::fabs(d - ringAt) < 0.06f)
        out = mix(out, look.accent, 0.35f);
    if (look.logo) {
        // A small grey mark: a ring and a dot, in the middle of a disc, below the ring on a square.
        const float lb = disc ? b : b + 0.62f * side;
        const float ld = std::sqrt(a * a + lb * lb) / side;
        if ((ld > 0.09f && ld < 0.14f) || ld < 0.04f) out = Color32{150, 152, 156, 255};
    }
    return out;
}

// Draws lines of pretend text as bars, decided separately for each point. u runs right from the
// left margin and v down from the top one. Each line is a cell `spacing` high with ink in its
// first `stroke` metres.
Color32 writing(uint32_t variant, Color32 ground, Color32 ink, Vector2 half, float a, float b,
                float margin, float spacing, float stroke) {
    const float u = a + half.x - margin, v = half.y - margin - b;
    if (u < 0.0f || v < 0.0f || u > 2.0f * (half.x - margin) || v > 2.0f * (half.y - margin))
        return ground;
    // v is not negative after the check above, so the cast rounds down to the line's number.
    const int line = static_cast<int>(v / spacing);
    if (v - static_cast<float>(line) * spacing > stroke) return ground;
    // One hash settles the whole line: its low three bits leave about one line in eight blank, its
    // upper 24 bits choose a length of 35 to 100 % of the width. The two uses share no bits.
    const uint32_t h = hash(variant, static_cast<uint32_t>(line));
    if ((h & 7u) == 0u) return ground;  // a blank line
    const float length = (0.35f + 0.65f * unitOf(h)) * 2.0f * (half.x - margin);
    if (u > length) return ground;
    // Words: gaps every few centimetres.
    const int word = static_cast<int>(u / (spacing * 1.7f));
    if ((hash(h, static_cast<uint32_t>(word)) & 3u) == 0u &&
        u - static_cast<float>(word) * spacing * 1.7f < spacing * 0.3f)
        return ground;
    return ink;
}

}  // namespace

// Marks lighting that would change nothing, so that Shade can return the drawing as it is. The
// comparisons are exact: an ambient level of 0.999 already takes the full path.
SurfaceShading::SurfaceShading(const Scenario::Lighting& lighting) : lighting_(lighting) {
    neutral_ = lighting.ambient == 1.0f && lighting.gradient == 0.0f && lighting.specular == 0.0f;
}

// Points on the edge count as inside. A disc ignores the corner radius and becomes an ellipse when
// its half sizes differ.
bool SurfaceShading::Covers(bool disc, float cornerRadius, Vector2 half, float a, float b) {
    if (disc) {
        const float ea = a / half.x, eb = b / half.y;
        return ea * ea + eb * eb <= 1.0f;
    }
    const float fa = std::fabs(a), fb = std::fabs(b);
    if (fa > half.x || fb > half.y) return false;
    if (cornerRadius <= 0.0f) return true;
    // Only a point past both straight sides is tested against the arc. With half size 0.1 and
    // radius 0.03, (0.095, 0.095) is 0.025 past each: 0.00125 exceeds 0.0009, so it is outside.
    const float qa = fa - (half.x - cornerRadius), qb = fb - (half.y - cornerRadius);
    return qa <= 0.0f || qb <= 0.0f || qa * qa + qb * qb <= cornerRadius * cornerRadius;
}

Color32 SurfaceShading::Pattern(const SurfaceLook& look, Color32 color, Vector2 half, float a,
                                float b) {
    using P = SurfaceLook::Pattern;
    switch (look.pattern) {
        case P::Flat:
            return color;
        case P::AccessPoint:
            return accessPoint(look, color, half, a, b);
        case P::Mount: {
            // The plate's edge and the shadow the access point casts on it.
            const float r = outlineRadius(look.cornerRadius <= 0.0f, look.cornerRadius, half, a, b);
            // Darkest in the middle, at 0.72, and rising to 0.90 just inside the rim, which has a
            // flat 0.86.
            return r > 0.9f ? scale(color, 0.86f) : scale(color, 0.72f + 0.2f * r);
        }
        case P::Whiteboard: {
            const float frame = 0.025f;
            if (std::fabs(a) > half.x - frame || std::fabs(b) > half.y - frame)
                return Color32{176, 178, 182, 255};
            // Odd variants write in blue, even ones in red.
            const Color32 ink =
                (look.variant & 1u) ? Color32{40, 60, 150, 255} : Color32{160, 40, 40, 255};
            return writing(look.variant, color, ink, half, a, b, 0.12f, 0.07f, 0.012f);
        }
        case P::Paper:
            return writing(look.variant, color, Color32{90, 90, 96, 255}, half, a, b, 0.02f, 0.009f,
                           0.0025f);
        case P::CeilingLightRound: {
            const float r = outlineRadius(true, 0.0f, half, a, b);
            if (r > 0.9f) return Color32{205, 205, 208, 255};
            return scale(color, 1.0f - 0.06f * r);
        }
        case P::CeilingLightSquare: {
            const float frame = 0.02f;
            if (std::fabs(a) > half.x - frame || std::fabs(b) > half.y - frame)
                return Color32{212, 212, 214, 255};
            // Louvres on every other variant.
            if ((look.variant & 1u) && (std::fmod(std::fabs(a), half.x / 2.0f) < 0.006f ||
                                        std::fmod(std::fabs(b), half.y / 2.0f) < 0.006f))
                return Color32{220, 220, 224, 255};
            return color;
        }
        case P::SmokeDetector: {
            const float r = outlineRadius(true, 0.0f, half, a, b);
            if (r > 0.45f && r < 0.62f) {
                // Vent slots around the middle.
                const float angle = std::atan2(b, a);
                // atan2 returns -pi to pi; adding 3.2 makes the angle positive, as fmod would
                // otherwise keep a minus sign. A slot every 0.35 rad gives about 18 around the
                // ring.
                if (std::fmod(angle + 3.2f, 0.35f) < 0.17f) return scale(color, 0.62f);
            }
            if (r < 0.1f && std::fabs(a) < 0.1f * half.x && b > 0.0f) return {200, 40, 30, 255};
            return scale(color, 1.0f - 0.12f * r * r);
        }
        case P::CableTray: {
            // Slots across the tray every 5 cm, and its raised sides.
            if (std::fabs(b) > half.y * 0.82f) return scale(color, 0.88f);
            // Measured from the left end so that the value is not negative within the tray. The
            // first 12 mm of each 50 mm are the slot.
            const float along = std::fmod(a + half.x, 0.05f);
            if (along < 0.012f && std::fabs(b) < half.y * 0.6f) return scale(color, 0.45f);
            return color;
        }
        case P::Poster: {
            const float border = 0.03f;
            if (std::fabs(a) > half.x - border || std::fabs(b) > half.y - border) return color;
            const int cols = 3, rows = 4;
            const int ci = std::clamp(
                static_cast<int>((a + half.x) / (2.0f * half.x) * static_cast<float>(cols)), 0,
                cols - 1);
            const int ri = std::clamp(
                static_cast<int>((b + half.y) / (2.0f * half.y) * static_cast<float>(rows)), 0,
                rows - 1);
            // ci / 2 gives columns 0 and 1 the same value, so each row shows one double-width
            // block and one single block. The factor 7 keeps the rows' values apart.
            const uint32_t h = hash(look.variant, static_cast<uint32_t>(ci / 2 + ri * 7),
                                    static_cast<uint32_t>(ri / 2));
            // Each channel takes its own byte of the hash and is squeezed into 40 to 240, away
            // from black and white.
            return Color32{static_cast<uint8_t>(40 + (h & 0xffu) * 200 / 255),
                           static_cast<uint8_t>(40 + ((h >> 8) & 0xffu) * 200 / 255),
                           static_cast<uint8_t>(40 + ((h >> 16) & 0xffu) * 200 / 255), 255};
        }
    }
    return color;
}

Color32 SurfaceShading::Shade(const SurfaceLook& look, Color32 color, Vector2 half, float a,
                              float b, Vector3 point, Vector3 normal, Vector3 eye) const {
    Color32 out = Pattern(look, color, half, a, b);
    if (neutral_) return out;
    if (!look.emissive) {
        // The gradient works on the point's world position, so neighbouring surfaces are lit
        // without a step between them. The clamp keeps dark corners at a tenth of their colour and
        // limits brightening to 2.5 times.
        const float level = lighting_.ambient +
                            lighting_.gradient * Vector3::Dot(lighting_.gradientDirection, point);
        out = scale(out, std::clamp(level, 0.1f, 2.5f));
    }
    if (look.glossy && lighting_.specular > 0.0f) {
        const Vector3 toLight = (lighting_.light - point).normalized();
        const Vector3 toEye = (eye - point).normalized();
        const Vector3 half3 = (toLight + toEye).normalized();
        // The highlight depends on the angle between the normal and the direction halfway between
        // light and eye. The power of 60 makes it small: at a cosine of 0.99 about 55 % of its
        // strength is left. It is blended after the ambient scaling, so a dark room does not dim
        // it.
        const float highlight =
            lighting_.specular * std::pow(std::max(0.0f, Vector3::Dot(normal, half3)), 60.0f);
        out = mix(out, Color32{255, 255, 255, 255}, std::clamp(highlight, 0.0f, 1.0f));
    }
    return out;
}

}  // namespace Halvorn::Sim
