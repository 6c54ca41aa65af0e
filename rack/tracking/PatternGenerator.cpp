#include "rack/tracking/PatternGenerator.hpp"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "rack/tracking/PatternRasterizer.hpp"

// The dot positions are computed in single precision, and the results must be the ones the devices
// computed: every float expression is evaluated as float (no wider intermediates) and the build
// never contracts a product and a sum into one fused operation (-ffp-contract=off).
static_assert(FLT_EVAL_METHOD == 0, "float expressions must be evaluated in single precision");

namespace Halvorn::VazizuvIR {

namespace {
// The reference generator's seed when it is read before being seeded.
constexpr uint32_t kUnseededDefault = 5489u;

// cos and sin of every whole angle a dot can take (1..360 degrees), each computed once with the
// same single-precision expression as a dot's own.
struct AngleTable {
    float cosine[361];
    float sine[361];
    AngleTable() {
        for (int a = 0; a <= 360; ++a) {
            const float theta = static_cast<float>(a) * 3.14159274f / 180.0f;
            cosine[a] = std::cos(theta);
            sine[a] = std::sin(theta);
        }
    }
};

const AngleTable& angles() {
    static const AngleTable table;
    return table;
}

// The colours as the texture stores them.
struct DotColors {
    engine::Color32 lightBlue = PatternGenerator::TrackerColorSet::LIGHT_BLUE.ToColor32();
    engine::Color32 white = PatternGenerator::TrackerColorSet::WHITE.ToColor32();
    engine::Color32 darkBlue = PatternGenerator::TrackerColorSet::DARK_BLUE.ToColor32();
    engine::Color32 purple = PatternGenerator::TrackerColorSet::PURPLE.ToColor32();
};

const DotColors& dotColors() {
    static const DotColors colors;
    return colors;
}
}  // namespace

std::vector<std::shared_ptr<engine::Texture2D>> PatternGenerator::GeneratePatterns(int seedCount) {
    // One block of pixels for the whole pool.
    std::vector<std::shared_ptr<engine::Texture2D>> patterns = engine::Texture2D::CreateBatch(
        seedCount, DimensionsX, DimensionsY, engine::TextureFormat::ARGB32, false,
        TrackerColorSet::BLACK.ToColor32());
    for (size_t i = 0; i < patterns.size(); ++i) draw(*patterns[i], static_cast<int>(i));
    return patterns;
}

std::shared_ptr<engine::Texture2D> PatternGenerator::GeneratePattern(int seed) {
    // The whole image starts BLACK, written once.
    auto texture =
        std::make_shared<engine::Texture2D>(DimensionsX, DimensionsY, engine::TextureFormat::ARGB32,
                                            false, TrackerColorSet::BLACK.ToColor32());
    draw(*texture, seed);
    return texture;
}

void PatternGenerator::draw(engine::Texture2D& texture, int seed) {
    texture.wrapMode = engine::TextureWrapMode::Clamp;

    rand = std::make_unique<MT19937>(static_cast<uint32_t>(seed));

    // Every dot is placed first (the same draws from `rand` in the same order as fillCircle's),
    // then drawn in that order, each while the rows of the dot three places on are fetched: in a
    // batch the image was filled a while before and has left the cache, and a dot's rows lie far
    // apart in memory.
    thread_local std::vector<PlacedDot> dots;
    dots.clear();
    const auto place = [&](int radiusMin, int radiusMax, engine::Color32 color, int sizeMin,
                           int sizeMax) {
        const int r = distribution(radiusMin, radiusMax);
        const int a = distribution(1, 360);
        const int s = distribution(sizeMin, sizeMax);
        dots.push_back({dotCentre(r, a), 2 * s, color});
    };
    const DotColors& colors = dotColors();
    // The bound is drawn afresh before every pass, the first one included.
    for (int i = 0; i < distribution(60, 70); ++i) {
        place(50, 120, colors.lightBlue, 1, 5);
        place(70, 130, colors.white, 1, 6);
    }
    for (int i = 0; i < distribution(70, 80); ++i) {
        place(20, 65, colors.darkBlue, 1, 2);
        place(40, 110, colors.purple, 1, 3);
    }
    constexpr size_t FetchAhead = 3;
    for (size_t i = 0; i < dots.size(); ++i) {
        if (i + FetchAhead < dots.size()) prefetchRows(texture, dots[i + FetchAhead]);
        const PlacedDot& dot = dots[i];
        PatternRasterizer::DrawFilledCircle(texture, dot.centre.x, dot.centre.y, dot.radius,
                                            dot.color);
    }

    texture.Apply();
}

int PatternGenerator::distribution(int min, int max) {
    if (!rand) rand = std::make_unique<MT19937>(kUnseededDefault);
    const uint32_t u = rand->genrand_int32();
    // Unsigned throughout: a span of 0 is the full 32-bit range.
    const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    const uint32_t offset = span == 0u ? u : u % span;
    return static_cast<int>(static_cast<uint32_t>(min) + offset);
}

void PatternGenerator::fillCircle(engine::Texture2D& texture, int radiusMin, int radiusMax,
                                  engine::Color color, int sizeMin, int sizeMax) {
    fillCircle(texture, radiusMin, radiusMax, color.ToColor32(), sizeMin, sizeMax);
}

void PatternGenerator::fillCircle(engine::Texture2D& texture, int radiusMin, int radiusMax,
                                  engine::Color32 color, int sizeMin, int sizeMax) {
    const int r = distribution(radiusMin, radiusMax);
    const int a = distribution(1, 360);
    const int s = distribution(sizeMin, sizeMax);
    const Point centre = dotCentre(r, a);
    PatternRasterizer::DrawFilledCircle(texture, centre.x, centre.y, 2 * s, color);
}

void PatternGenerator::prefetchRows(engine::Texture2D& texture, const PlacedDot& dot) {
    const int w = texture.width();
    const int h = texture.height();
    const size_t left = static_cast<size_t>(std::clamp(dot.centre.x - dot.radius, 0, w - 1));
    const engine::Color32* pixels = texture.pixels().data();
    for (int y = std::max(dot.centre.y - dot.radius, 0);
         y <= std::min(dot.centre.y + dot.radius, h); ++y) {
        const size_t row = static_cast<size_t>(std::min(h - y, h - 1));
        __builtin_prefetch(pixels + row * static_cast<size_t>(w) + left, 1);
    }
}

PatternGenerator::Point PatternGenerator::dotCentre(int r, int angleDegrees) {
    float cosine = 0.0f;
    float sine = 0.0f;
    if (angleDegrees >= 0 && angleDegrees <= 360) {
        cosine = angles().cosine[angleDegrees];
        sine = angles().sine[angleDegrees];
    } else {
        const float theta = static_cast<float>(angleDegrees) * 3.14159274f / 180.0f;
        cosine = std::cos(theta);
        sine = std::sin(theta);
    }
    const float distance = static_cast<float>(r + r);
    const float cx = static_cast<float>(DimensionsX / 2);
    const float cy = static_cast<float>(DimensionsY / 2);
    const float x = distance * cosine + cx;
    const float y = distance * sine + cy;
    return {roundHalfToEven(x), roundHalfToEven(y)};
}

int PatternGenerator::roundHalfToEven(float value) {
    // On the value widened to double, independent of the current floating-point rounding mode.
    const double v = static_cast<double>(value);
    if (std::isnan(v)) return 0;
    // Beyond the int range (where every float is a whole number) the result is clamped.
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    // floor through a conversion that truncates towards zero; both are exact here.
    int64_t lower = static_cast<int64_t>(v);
    if (static_cast<double>(lower) > v) --lower;
    const double fraction = v - static_cast<double>(lower);
    const bool up = fraction > 0.5 || (fraction == 0.5 && (lower & 1) != 0);
    const int64_t rounded = lower + (up ? 1 : 0);
    if (rounded <= INT_MIN) return INT_MIN;
    if (rounded >= INT_MAX) return INT_MAX;
    return static_cast<int>(rounded);
}

}  // namespace Halvorn::VazizuvIR
