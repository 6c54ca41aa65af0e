/*
 * Produces a screenshot texture and can write it as a PNG. The pixels come from an installed
 * renderer, else from the last presented frame, else they are opaque black. CaptureScreenshot
 * resolves the path and creates its folder before capturing, so a folder failure costs no capture.
 * The renderer, frame and folder are shared static state.
 */
#include "engine/core/ScreenCapture.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/Graphics.hpp"
#include "engine/core/ImageConversion.hpp"
#include "engine/core/RenderTexture.hpp"
#include "engine/core/Screen.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>

namespace Halvorn::engine {

namespace {
struct CaptureState {
    ScreenCapture::Renderer renderer;
    std::optional<Texture2D> presented;
    std::filesystem::path folder;
};
CaptureState& state() {
    static CaptureState s;
    return s;
}

void renderPresentedFrame(Texture2D& screen) {
    const auto& presented = state().presented;
    if (!presented) {
        screen.Fill(Color32{0, 0, 0, 255});
        return;
    }
    // Equal sizes copy the pixels directly, with no drawing pass.
    if (presented->width() == screen.width() && presented->height() == screen.height()) {
        screen.SetPixels32(presented->GetPixels32());
        return;
    }
    // A frame of another size is drawn into a target of the requested size, then read back from it
    // into screen.
    RenderTexture target(screen.width(), screen.height());
    Graphics::Blit(*presented, target);
    Graphics::ReadPixels(target, screen);
}
}  // namespace

void ScreenCapture::SetRenderer(Renderer renderer) {
    state().renderer = std::move(renderer);
}

void ScreenCapture::ResetRenderer() {
    // An empty function tests false, which sends captures back to the presented frame.
    state().renderer = nullptr;
}

void ScreenCapture::PresentFrame(const Texture2D& frame) {
    state().presented = frame;
}

void ScreenCapture::ClearPresentedFrame() {
    state().presented.reset();
}

bool ScreenCapture::HasPresentedFrame() {
    return state().presented.has_value();
}

Texture2D ScreenCapture::CaptureScreenshotAsTexture() {
    return CaptureScreenshotAsTexture(Screen::width(), Screen::height());
}

Texture2D ScreenCapture::CaptureScreenshotAsTexture(int width, int height) {
    // A request for 0 by -5 yields a 1 by 1 texture.
    Texture2D screen(std::max(1, width), std::max(1, height));
    screen.name = "Screenshot";
    if (state().renderer)
        state().renderer(screen);
    else
        renderPresentedFrame(screen);
    screen.Apply();
    return screen;
}

bool ScreenCapture::CaptureScreenshot(std::string_view filename) {
    const std::filesystem::path path = ResolvePath(filename);
    if (path.has_parent_path()) {
        // With an error code, a failure is reported here instead of thrown; a folder that already
        // exists isn't an error.
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            Debug::LogError("Screenshot couldn't be saved: folder '" + path.parent_path().string() +
                            "' couldn't be created: " + ec.message());
            return false;
        }
    }
    const Texture2D screen = CaptureScreenshotAsTexture();
    if (!ImageConversion::WritePNGFile(screen, path)) {
        Debug::LogError("Screenshot couldn't be saved to '" + path.string() + "'");
        return false;
    }
    return true;
}

std::filesystem::path ScreenCapture::captureFolder() {
    const auto& folder = state().folder;
    // The data path is looked up on each call until a folder is set.
    return folder.empty() ? std::filesystem::path(Application::persistentDataPath()) : folder;
}

void ScreenCapture::SetCaptureFolder(std::filesystem::path folder) {
    state().folder = std::move(folder);
}

std::filesystem::path ScreenCapture::ResolvePath(std::string_view filename) {
    std::filesystem::path name(filename);
    // With the folder /data, shots/a.png becomes /data/shots/a.png, whereas an absolute path
    // ignores the folder.
    if (name.is_absolute()) return name;
    return captureFolder() / name;
}

void ScreenCapture::Reset() {
    auto& s = state();
    s.renderer = nullptr;
    s.presented.reset();
    s.folder.clear();
}

}  // namespace Halvorn::engine
