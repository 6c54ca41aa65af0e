/*
 * Alters a rendered picture in place through a chain of optional passes, each switched on by its
 * own setting. The constructor prepares a table of random values if noise is on; after that, each
 * call of Apply checks the buffer size and runs the passes in a fixed order, every one reading
 * what the one before left. Each pass rounds back to 8 bits, so highlights clipped by one are lost
 * to the next. Alpha is untouched throughout.
 */
#include "sim/CameraEffects.hpp"

#include <algorithm>
#include <cmath>
#include <random>

namespace Halvorn::Sim {

namespace {

// Must stay a power of two, since addNoise masks with kNormals - 1 to get an index, and even,
// since the constructor fills the table in pairs.
constexpr size_t kNormals = 1 << 16;

// Adding a half before the truncating cast rounds to nearest, 99.6 becoming 100. The clamp must
// come before the cast, because converting a float outside the byte range is undefined.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

// A 64-bit mix (splitmix64's finaliser): the noise of one pixel from its index and the frame.
uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Blurs one channel-interleaved float image along rows (dx = 1) or columns with `kernel`
// (odd length, centred), clamping at the borders.
void convolve(const std::vector<float>& in, std::vector<float>& out, int width, int height,
              const std::vector<float>& kernel, bool alongRows) {
    // Reads past an edge repeat the edge pixel, so the weights still add up to the kernel's full
    // sum and borders do not darken. `in` and `out` must be different vectors, or later pixels
    // would read blurred values.
    const int radius = static_cast<int>(kernel.size() / 2);
    out.resize(in.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float acc[3] = {0.0f, 0.0f, 0.0f};
            for (int k = -radius; k <= radius; ++k) {
                const int sx = alongRows ? std::clamp(x + k, 0, width - 1) : x;
                const int sy = alongRows ? y : std::clamp(y + k, 0, height - 1);
                const float w = kernel[static_cast<size_t>(k + radius)];
                const size_t i = (static_cast<size_t>(sy) * static_cast<size_t>(width) +
                                  static_cast<size_t>(sx)) *
                                 3;
                acc[0] += in[i] * w;
                acc[1] += in[i + 1] * w;
                acc[2] += in[i + 2] * w;
            }
            const size_t o =
                (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
            out[o] = acc[0];
            out[o + 1] = acc[1];
            out[o + 2] = acc[2];
        }
}

}  // namespace

CameraEffects::CameraEffects(const Scenario::CameraEffects& settings, uint32_t seed)
    : settings_(settings), seed_(seed) {
    // addNoise indexes this table without a check, so both must depend on the same condition,
    // noise above zero.
    if (settings_.noise > 0.0f) {
        std::mt19937 gen(seed);
        normals_.resize(kNormals);
        // Box-Muller on the generator's own output, so every platform draws the same values.
        for (size_t i = 0; i < kNormals; i += 2) {
            // The shift leaves 24 bits, which a float holds exactly. The added 1 keeps u1 above
            // zero, so the logarithm stays finite and r never exceeds about 5.8.
            const float u1 = (static_cast<float>(gen() >> 8) + 1.0f) * (1.0f / 16777217.0f);
            const float u2 = static_cast<float>(gen() >> 8) * (1.0f / 16777216.0f);
            const float r = std::sqrt(-2.0f * std::log(u1));
            normals_[i] = r * std::cos(6.28318530718f * u2);
            normals_[i + 1] = r * std::sin(6.28318530718f * u2);
        }
    }
}

// The shutter time is left out because its effect depends on each frame's motion; a caller that
// skips Apply when this is false must look at shutterSeconds too.
bool CameraEffects::any() const {
    return settings_.defocusPixels > 0.0f || settings_.noise > 0.0f ||
           settings_.exposureStops != 0.0f;
}

void CameraEffects::Apply(std::vector<engine::Color32>& pixels, int width, int height,
                          engine::Vector2 motion, uint64_t frame) {
    // The passes index by width and height alone, so a buffer of another size is left as it is
    // rather than read out of bounds.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return;
    if (settings_.shutterSeconds > 0.0f && motion.magnitude() >= 0.5f)
        motionBlur(pixels, width, height, motion);
    // Noise comes last so that it is neither smeared by the blurs nor scaled by the exposure gain.
    if (settings_.defocusPixels > 0.0f) defocus(pixels, width, height);
    if (settings_.exposureStops != 0.0f) expose(pixels);
    if (settings_.noise > 0.0f) addNoise(pixels, frame);
}

void CameraEffects::motionBlur(std::vector<engine::Color32>& pixels, int width, int height,
                               engine::Vector2 motion) {
    // The average of the picture shifted along the motion, one sample per pixel of travel (at
    // most 64), each sample bilinear.
    const int steps = std::clamp(static_cast<int>(std::ceil(motion.magnitude())) + 1, 2, 64);
    // Samples come from a copy, because the loop overwrites pixels that later ones still need
    // unblurred.
    const std::vector<engine::Color32> source = pixels;
    auto at = [&](int x, int y) -> const engine::Color32& {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return source[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float acc[3] = {0.0f, 0.0f, 0.0f};
            for (int s = 0; s < steps; ++s) {
                // f runs from -0.5 to 0.5, which centres the smear on the pixel. A motion of 10
                // pixels gives 11 steps, from 5 pixels before to 5 after, one pixel apart. The
                // minimum of 2 steps keeps the divisor above zero.
                const float f = static_cast<float>(s) / static_cast<float>(steps - 1) - 0.5f;
                const float sx = static_cast<float>(x) + motion.x * f;
                const float sy = static_cast<float>(y) + motion.y * f;
                // Floor, not truncation: for sx = -0.25 it gives ix = -1 and fx = 0.75, whereas
                // truncation would give a negative weight.
                const int ix = static_cast<int>(std::floor(sx)),
                          iy = static_cast<int>(std::floor(sy));
                const float fx = sx - static_cast<float>(ix), fy = sy - static_cast<float>(iy);
                const engine::Color32 &a = at(ix, iy), &b = at(ix + 1, iy), &c = at(ix, iy + 1),
                                      &d = at(ix + 1, iy + 1);
                const float wa = (1 - fx) * (1 - fy), wb = fx * (1 - fy), wc = (1 - fx) * fy,
                            wd = fx * fy;
                acc[0] += a.r * wa + b.r * wb + c.r * wc + d.r * wd;
                acc[1] += a.g * wa + b.g * wb + c.g * wc + d.g * wd;
                acc[2] += a.b * wa + b.b * wb + c.b * wc + d.b * wd;
            }
            engine::Color32& out = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                                          static_cast<size_t>(x)];
            const float inv = 1.0f / static_cast<float>(steps);
            out.r = toByte(acc[0] * inv);
            out.g = toByte(acc[1] * inv);
            out.b = toByte(acc[2] * inv);
        }
}

void CameraEffects::defocus(std::vector<engine::Color32>& pixels, int width, int height) {
    const float sigma = settings_.defocusPixels;
    // Three sigmas on each side hold nearly all of the Gaussian: a sigma of 1.5 gives radius 5 and
    // 11 weights.
    const int radius = std::max(1, static_cast<int>(std::ceil(sigma * 3.0f)));
    std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
    float sum = 0.0f;
    for (int k = -radius; k <= radius; ++k) {
        const float w = std::exp(-0.5f * static_cast<float>(k * k) / (sigma * sigma));
        kernel[static_cast<size_t>(k + radius)] = w;
        sum += w;
    }
    // Dividing by the sum makes up for the cut-off tails, so a flat area keeps its brightness.
    for (float& w : kernel) w /= sum;

    std::vector<float> image(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        image[i * 3] = pixels[i].r;
        image[i * 3 + 1] = pixels[i].g;
        image[i * 3 + 2] = pixels[i].b;
    }
    // A Gaussian splits into a row pass and a column pass, which costs two kernel lengths per
    // pixel instead of the length squared. scratch_ is a member so that its memory is reused
    // between frames.
    convolve(image, scratch_, width, height, kernel, true);
    convolve(scratch_, image, width, height, kernel, false);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i].r = toByte(image[i * 3]);
        pixels[i].g = toByte(image[i * 3 + 1]);
        pixels[i].b = toByte(image[i * 3 + 2]);
    }
}

void CameraEffects::expose(std::vector<engine::Color32>& pixels) const {
    const float gain = std::exp2(settings_.exposureStops);
    // A channel has just 256 possible values, so the gain is computed once for each. At one stop
    // the gain is 2: 100 becomes 200, and 140 would be 280 and clips to 255.
    uint8_t table[256];
    for (int v = 0; v < 256; ++v) table[v] = toByte(static_cast<float>(v) * gain);
    for (engine::Color32& c : pixels) {
        c.r = table[c.r];
        c.g = table[c.g];
        c.b = table[c.b];
    }
}

void CameraEffects::addNoise(std::vector<engine::Color32>& pixels, uint64_t frame) const {
    const float sigma = settings_.noise;
    // The seed fills the upper half and the frame number is mixed into the rest, so the noise
    // depends on seed, frame and pixel index alone, not on earlier calls.
    const uint64_t base = mix(frame ^ (uint64_t{seed_} << 32));
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint64_t h = mix(base + i);
        engine::Color32& c = pixels[i];
        // Each channel takes its own 16 bits of h, which is as many as the table index needs, so
        // the three do not move together. Sigma is in 8-bit levels.
        c.r = toByte(c.r + sigma * normals_[h & (kNormals - 1)]);
        c.g = toByte(c.g + sigma * normals_[(h >> 16) & (kNormals - 1)]);
        c.b = toByte(c.b + sigma * normals_[(h >> 32) & (kNormals - 1)]);
    }
}

}  // namespace Halvorn::Sim
