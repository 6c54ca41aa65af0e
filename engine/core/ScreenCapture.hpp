#pragma once
// Screenshots of the current screen, written as PNG files.
//
// What the screen shows comes from a renderer: by default the frame last presented by the display
// backend (resampled to the screen size when it differs), or opaque black while nothing has been
// presented. A backend that draws the screen itself installs its own renderer.
//
// Relative file names are placed in the capture folder, which is the application's persistent
// data folder unless set otherwise; the folder is created when missing.

#include "engine/core/Texture2D.hpp"

#include <filesystem>
#include <functional>
#include <string_view>

namespace Halvorn::engine {

class ScreenCapture {
  public:
    // Draws the current screen into `screen`, a texture of Screen::width() x Screen::height() or
    // of a smaller size of the same picture (a window showing the screen scaled down).
    using Renderer = std::function<void(Texture2D& screen)>;

    static void SetRenderer(Renderer renderer);
    static void ResetRenderer();

    // The display backend hands over each frame it shows; the default renderer uses the last one.
    static void PresentFrame(const Texture2D& frame);
    static void ClearPresentedFrame();
    static bool HasPresentedFrame();

    // The screen as a texture of the screen's size (at least 1 x 1).
    static Texture2D CaptureScreenshotAsTexture();
    // The screen drawn at width x height pixels (each at least 1).
    static Texture2D CaptureScreenshotAsTexture(int width, int height);
    // Writes the screen as a PNG file; false (with an error log) when encoding or writing fails.
    // Each capture to the same name overwrites the previous file.
    static bool CaptureScreenshot(std::string_view filename);

    static std::filesystem::path captureFolder();
    // An empty path returns to the default (the persistent data folder).
    static void SetCaptureFolder(std::filesystem::path folder);
    // Where a capture of this name goes.
    static std::filesystem::path ResolvePath(std::string_view filename);

    // Default renderer, no presented frame, default folder.
    static void Reset();
};

}  // namespace Halvorn::engine
