#pragma once
// Version-2 tracker patterns: a 480 x 480 image of coloured dots on black, a pure function of the
// tracker number. Devices show the same images, so the order of the random draws, the constants,
// the single-precision arithmetic and the drawing rules must stay exactly as they are.
//
// Main thread only: `rand` is one shared generator, so two patterns are never drawn at once.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/Color32.hpp"
#include "engine/core/Texture2D.hpp"
#include "rack/tracking/MT19937.hpp"

namespace Halvorn::VazizuvIR {

class PatternGenerator {
  public:
    PatternGenerator() = delete;

    static constexpr int DimensionsX = 480;
    static constexpr int DimensionsY = 480;

    // The dot colours (byte / 255 per channel; the texture stores the same bytes back).
    class TrackerColorSet {
      public:
        TrackerColorSet() = delete;
        static constexpr engine::Color BLACK{0.0f, 0.0f, 0.0f, 1.0f};
        static constexpr engine::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
        static constexpr engine::Color LIGHT_BLUE{72.0f / 255.0f, 222.0f / 255.0f, 250.0f / 255.0f,
                                                  1.0f};
        static constexpr engine::Color DARK_BLUE{1.0f / 255.0f, 93.0f / 255.0f, 250.0f / 255.0f,
                                                 1.0f};
        static constexpr engine::Color PURPLE{209.0f / 255.0f, 122.0f / 255.0f, 240.0f / 255.0f,
                                              1.0f};
    };

    // The generator of the pattern being drawn; replaced at the start of every pattern.
    static inline std::unique_ptr<MT19937> rand;

    // Element i is GeneratePattern(i); empty for a count below 1.
    static std::vector<std::shared_ptr<engine::Texture2D>> GeneratePatterns(int seedCount);
    // The pattern of one tracker number: 480 x 480, ARGB32, no mipmaps, clamp wrap, uploaded once.
    static std::shared_ptr<engine::Texture2D> GeneratePattern(int seed);
    // Draws the pattern of a tracker number on a black texture of the pattern's size.
    static void draw(engine::Texture2D& texture, int seed);

    // min + (next output mod (max - min + 1)), on unsigned 32-bit values: one draw from `rand`
    // (seeded with the generator's customary default, 5489, if no pattern has been drawn yet).
    static int distribution(int min, int max);

    // One dot at a random angle on a ring around the centre: draws radius r, angle in degrees and
    // size s (in that order), then fills a circle of radius 2 * s at distance 2 * r.
    static void fillCircle(engine::Texture2D& texture, int radiusMin, int radiusMax,
                           engine::Color color, int sizeMin, int sizeMax);
    // The same with the colour as the texture stores it.
    static void fillCircle(engine::Texture2D& texture, int radiusMin, int radiusMax,
                           engine::Color32 color, int sizeMin, int sizeMax);

    // The dot centre for ring radius r and angle a (degrees), in single precision, each coordinate
    // rounded half to even.
    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };
    static Point dotCentre(int r, int angleDegrees);

    // Rounds to the nearest integer, a value exactly halfway going to the even neighbour.
    static int roundHalfToEven(float value);

  private:
    // A dot as placed: centre, circle radius and colour.
    struct PlacedDot {
        Point centre;
        int radius = 0;
        engine::Color32 color;
    };
    // Asks the processor for the texture memory of the rows the dot's circle will cover.
    static void prefetchRows(engine::Texture2D& texture, const PlacedDot& dot);
};

}  // namespace Halvorn::VazizuvIR
