// The phone's screen at three moments of the shipped visits (the calibration canvas, the set-up
// scan with two device panels, the inspection with the search modal), compared with the pictures
// in tests/sim/golden/ at a third of the screen's size. The comparison allows small differences
// everywhere (font rasterising and hinting differ between machines) and a few large ones.
//
// After an intended change of the look, write the pictures anew:
//   HALVORN_UPDATE_GOLDEN=1 build/tests/sim_tests --gtest_filter='ScreenGolden*'
#include <gtest/gtest.h>

#include "engine/core/ImageConversion.hpp"
#include "engine/core/ScreenCapture.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/ScopedAssetPath.hpp"
#include "sim/Scenario.hpp"
#include "sim/Simulation.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Halvorn::Sim;

namespace {

// The root for the assets, the scenarios and the stored pictures alike.
const fs::path kSource = fs::path(HALVORN_SOURCE_DIR);

// Averages blocks of k x k pixels.
Halvorn::engine::Texture2D shrink(const Halvorn::engine::Texture2D& in, int k) {
    // Integer division drops what does not fill a whole block: a width of 100 with k = 3 gives 33
    // columns, and the last source column is not read.
    Halvorn::engine::Texture2D out(in.width() / k, in.height() / k);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < k; ++dy)
                for (int dx = 0; dx < k; ++dx) {
                    const Halvorn::engine::Color32 c = in.GetPixel32(x * k + dx, y * k + dy);
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                    sum[3] += c.a;
                }
            const int n = k * k;
            out.SetPixel32(x, y,
                           {static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                            static_cast<uint8_t>(sum[2] / n), static_cast<uint8_t>(sum[3] / n)});
        }
    return out;
}

// One picture to check. The name serves as file name and as test name, so it must be unique and
// keep to letters, digits and underscores, which is what GoogleTest accepts.
struct Moment {
    const char* scenario;
    double time;
    const char* name;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Moment; without it, failures would print the raw bytes of the struct.
void PrintTo(const Moment& m, std::ostream* os) {
    *os << m.scenario << " at " << m.time << " s";
}

class ScreenGolden : public ::testing::TestWithParam<Moment> {};

TEST_P(ScreenGolden, MatchesThePicture) {
    const Moment m = GetParam();
    // Declared before the simulation and so destroyed after it: the asset path holds for the
    // simulation's whole life.
    Halvorn::engine::ScopedAssetPath assets((kSource / "assets").string());
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(Scenario::LoadFile(kSource / "assets" / "scenarios" / m.scenario, scenario, error))
        << error;
    // The simulation starts anew for each moment and steps until its clock reaches m.time. The
    // slack of 1e-9 keeps a sum of steps that ends a hair below the target from causing one step
    // more.
    Simulation sim(scenario, Simulation::Options{});
    ASSERT_TRUE(sim.Start(error)) << error;
    while (Halvorn::engine::Time::time() + 1e-9 < m.time) sim.Step();
    const Halvorn::engine::Texture2D screen =
        shrink(Halvorn::engine::ScreenCapture::CaptureScreenshotAsTexture(), 3);

    const fs::path golden = kSource / "tests" / "sim" / "golden" / (std::string(m.name) + ".png");
    // Being set is enough, whatever the value. The picture is written and the test counts as
    // skipped, since nothing was compared.
    if (std::getenv("HALVORN_UPDATE_GOLDEN")) {
        ASSERT_TRUE(Halvorn::engine::ImageConversion::WritePNGFile(screen, golden));
        GTEST_SKIP() << "wrote " << golden;
    }
    std::ifstream file(golden, std::ios::binary);
    ASSERT_TRUE(file) << golden << " is missing";
    // The extra parentheses around the first argument are needed: without them the line would
    // declare a function.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    // The 1 x 1 size is a placeholder that loading replaces with the size of the picture.
    Halvorn::engine::Texture2D expected(1, 1);
    ASSERT_TRUE(Halvorn::engine::ImageConversion::LoadImage(expected, bytes));
    // The loop below uses one index for both pictures, so different sizes must end the test here.
    ASSERT_EQ(expected.width(), screen.width());
    ASSERT_EQ(expected.height(), screen.height());

    double total = 0.0;
    int large = 0;
    const auto a = screen.GetPixels32(), b = expected.GetPixels32();
    // Compares red, green and blue; alpha is left out. The channels widen to int before the
    // subtraction, so a negative difference does not wrap around.
    for (size_t i = 0; i < a.size(); ++i) {
        const int d[3] = {std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g),
                          std::abs(a[i].b - b[i].b)};
        total += d[0] + d[1] + d[2];
        if (std::max({d[0], d[1], d[2]}) > 48) ++large;
    }
    // The mean is taken over channels, the share over pixels. With 100 pixels, one of them off by
    // 60 in red alone, the mean is 60 / 300 = 0.2 and the share 1 / 100 = 0.01; both are within
    // the limits.
    const double mean = total / (3.0 * static_cast<double>(a.size()));
    const double largeShare = static_cast<double>(large) / static_cast<double>(a.size());
    if (mean > 2.0 || largeShare > 0.01) {
        // Goes to the temporary folder, so a failed run leaves the stored picture as it is.
        const fs::path actual = fs::temp_directory_path() / (std::string(m.name) + "_actual.png");
        Halvorn::engine::ImageConversion::WritePNGFile(screen, actual);
        ADD_FAILURE() << m.name << ": mean difference " << mean << ", " << largeShare * 100.0
                      << "% of pixels far off; the picture drawn now is " << actual;
    }
}

INSTANTIATE_TEST_SUITE_P(Visits, ScreenGolden,
                         ::testing::Values(Moment{"rack_new.json", 2.0, "calibration"},
                                           Moment{"rack_new.json", 15.0, "setup"},
                                           Moment{"rack_return.json", 22.0, "search"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
