#include "rack/tracking/PatternGenerator.hpp"

#include <cfloat>
#include <climits>
#include <cmath>

#include "rack/tracking/PatternRasterizer.hpp"

// The dot positions are computed in single precision, and the results must be the ones the devices
// computed: every float expression is evaluated as float (no wider intermediates) and the build
// never contracts a product and a sum into one fused operation (-ffp-contract=off).
static_assert(FLT_EVAL_METHOD == 0, "float expressions must be evaluated in single precision");

namespace Halvorn::VazizuvIR {

namespace {
// The reference generator's seed when it is read before being seeded.
constexpr uint32_t kUnseededDefault = 5489u;
}  // namespace

std::vector<std::shared_ptr<Halvorn::engine::Texture2D>> PatternGenerator::GeneratePatterns(
    int seedCount) {
    // One block of pixels for the whole pool.
    std::vector<std::shared_ptr<Halvorn::engine::Texture2D>> patterns =
        Halvorn::engine::Texture2D::CreateBatch(seedCount, DimensionsX, DimensionsY,
                                                Halvorn::engine::TextureFormat::ARGB32, false,
                                                TrackerColorSet::BLACK.ToColor32());
    for (size_t i = 0; i < patterns.size(); ++i) draw(*patterns[i], static_cast<int>(i));
    return patterns;
}

std::shared_ptr<Halvorn::engine::Texture2D> PatternGenerator::GeneratePattern(int seed) {
    // The whole image starts BLACK, written once.
    auto texture = std::make_shared<Halvorn::engine::Texture2D>(
        DimensionsX, DimensionsY, Halvorn::engine::TextureFormat::ARGB32, false,
        TrackerColorSet::BLACK.ToColor32());
    draw(*texture, seed);
    return texture;
}

void PatternGenerator::draw(Halvorn::engine::Texture2D& texture, int seed) {
    texture.wrapMode = Halvorn::engine::TextureWrapMode::Clamp;

    rand = std::make_unique<MT19937>(static_cast<uint32_t>(seed));

    // The bound is drawn afresh before every pass, the first one included.
    for (int i = 0; i < distribution(60, 70); ++i) {
        fillCircle(texture, 50, 120, TrackerColorSet::LIGHT_BLUE, 1, 5);
        fillCircle(texture, 70, 130, TrackerColorSet::WHITE, 1, 6);
    }
    for (int i = 0; i < distribution(70, 80); ++i) {
        fillCircle(texture, 20, 65, TrackerColorSet::DARK_BLUE, 1, 2);
        fillCircle(texture, 40, 110, TrackerColorSet::PURPLE, 1, 3);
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

void PatternGenerator::fillCircle(Halvorn::engine::Texture2D& texture, int radiusMin, int radiusMax,
                                  Halvorn::engine::Color color, int sizeMin, int sizeMax) {
    const int r = distribution(radiusMin, radiusMax);
    const int a = distribution(1, 360);
    const int s = distribution(sizeMin, sizeMax);
    const Point centre = dotCentre(r, a);
    PatternRasterizer::DrawFilledCircle(texture, centre.x, centre.y, 2 * s, color.ToColor32());
}

PatternGenerator::Point PatternGenerator::dotCentre(int r, int angleDegrees) {
    const float theta = static_cast<float>(angleDegrees) * 3.14159274f / 180.0f;
    const float distance = static_cast<float>(r + r);
    const float cx = static_cast<float>(DimensionsX / 2);
    const float cy = static_cast<float>(DimensionsY / 2);
    const float x = distance * std::cos(theta) + cx;
    const float y = distance * std::sin(theta) + cy;
    return {roundHalfToEven(x), roundHalfToEven(y)};
}

int PatternGenerator::roundHalfToEven(float value) {
    // On the value widened to double, independent of the current floating-point rounding mode.
    const double v = static_cast<double>(value);
    if (std::isnan(v)) return 0;
    const double lower = std::floor(v);
    const double fraction = v - lower;
    double rounded = lower;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0)) rounded = lower + 1.0;
    if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(rounded);
}

}  // namespace Halvorn::VazizuvIR
