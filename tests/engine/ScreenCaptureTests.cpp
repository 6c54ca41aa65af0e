// Screenshots: what the default renderer shows, custom renderers, and the PNG files.
#include <gtest/gtest.h>

#include "engine/core/Application.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/ImageConversion.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/ScreenCapture.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Halvorn::engine::Color32;
using Halvorn::engine::ScreenCapture;
namespace fs = std::filesystem;

namespace {

// What a test sets on ScreenCapture is static state that outlives the test, so the fixture resets
// it on both sides of the test and removes the folder as well. The 8 x 4 screen keeps the pixel
// positions easy to work out.
struct ScreenCaptureTest : ::testing::Test {
    ScreenCaptureTest() {
        ScreenCapture::Reset();
        Halvorn::engine::Screen::SetResolution(8, 4);
        fs::remove_all(folder);
    }
    ~ScreenCaptureTest() override {
        ScreenCapture::Reset();
        fs::remove_all(folder);
    }
    static Halvorn::engine::ImageConversion::Image readPng(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        Halvorn::engine::ImageConversion::Image image;
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot
        // be used in a function that returns an image.
        EXPECT_TRUE(Halvorn::engine::ImageConversion::DecodePNG(bytes, image));
        return image;
    }

    Halvorn::engine::Player player;
    // One folder per test: ctest runs the tests of this fixture in parallel processes.
    fs::path folder = fs::path(::testing::TempDir()) /
                      (std::string("halvorn-screencapture-") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(ScreenCaptureTest, BlackScreenBeforeAnyFrameThenTheLastPresentedFrame) {
    Halvorn::engine::Texture2D shot = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_EQ(shot.width(), 8);
    ASSERT_EQ(shot.height(), 4);
    // Nothing has been presented yet, so the capture gives opaque black at screen size rather than
    // failing.
    for (Color32 c : shot.GetPixels32()) EXPECT_EQ(c, (Color32{0, 0, 0, 255}));

    Halvorn::engine::Texture2D frame(8, 4);
    frame.Fill(Color32{10, 20, 30, 255});
    // Marks a single corner, so a flipped or shifted copy would show up.
    frame.SetPixel32(7, 3, Color32{200, 0, 0, 255});
    ScreenCapture::PresentFrame(frame);
    frame.Fill(Color32{});  // the capture keeps its own copy
    shot = ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_EQ(shot.GetPixel32(0, 0), (Color32{10, 20, 30, 255}));
    EXPECT_EQ(shot.GetPixel32(7, 3), (Color32{200, 0, 0, 255}));

    // A frame of another size is resampled to the screen.
    Halvorn::engine::Texture2D small(2, 2);
    // A uniform colour makes the result independent of how pixels are blended when 2 x 2 is
    // stretched to 8 x 4.
    small.Fill(Color32{50, 60, 70, 255});
    ScreenCapture::PresentFrame(small);
    shot = ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_EQ(shot.width(), 8);
    EXPECT_EQ(shot.GetPixel32(5, 2), (Color32{50, 60, 70, 255}));
}

TEST_F(ScreenCaptureTest, RelativeNamesGoToTheCaptureFolderAndOverwrite) {
    // With no capture folder set, relative names resolve against this path. The fixture has
    // removed the directory, so it has to be created before the file can be written.
    Halvorn::engine::Application::SetPersistentDataPath(folder.string());
    ScreenCapture::SetRenderer([](Halvorn::engine::Texture2D& screen) {
        screen.Fill(Color32{1, 2, 3, 255});
        screen.SetPixel32(0, 3, Color32{9, 9, 9, 255});  // top left
    });
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot("shot.png"));
    auto image = readPng(folder / "shot.png");
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(image.height, 4);
    // Rows are stored bottom first, so index 3 * 8 + 0 = 24 is the left end of the top row, pixel
    // (0, 3).
    EXPECT_EQ(image.pixels[3 * 8], (Color32{9, 9, 9, 255}));

    ScreenCapture::SetRenderer([](Halvorn::engine::Texture2D& s) {
        s.Fill(Color32{4, 4, 4, 255});
    });
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot("shot.png"));
    EXPECT_EQ(readPng(folder / "shot.png").pixels[0], (Color32{4, 4, 4, 255}));

    // An explicit folder takes precedence over the persistent data path; the absolute name below
    // bypasses both.
    ScreenCapture::SetCaptureFolder(folder / "elsewhere");
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot("shot.png"));
    EXPECT_TRUE(fs::exists(folder / "elsewhere" / "shot.png"));
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot((folder / "abs.png").string()));
    EXPECT_TRUE(fs::exists(folder / "abs.png"));
}

TEST_F(ScreenCaptureTest, UnwritableTargetIsAFailure) {
    fs::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file is on disk before it is
    // named as the folder.
    std::ofstream(folder / "file") << "x";
    ScreenCapture::SetCaptureFolder(folder / "file");  // a file, not a folder
    Halvorn::engine::LogCapture cap;
    EXPECT_FALSE(ScreenCapture::CaptureScreenshot("shot.png"));
    EXPECT_GE(cap.count(Halvorn::engine::LogLevel::Error), 1u);
}

}  // namespace
