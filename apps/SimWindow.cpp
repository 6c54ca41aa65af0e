/*
 * Shows a started simulation in an SDL window and lets the mouse and keyboard act on it. Each pass
 * of the loop in Run turns the waiting SDL events into pointer input, text or camera moves, steps
 * the simulation until simulated time has caught up with the wall clock, and draws when a draw is
 * due. Window owns the SDL objects and the one scale that both the picture and the mouse positions
 * depend on, while Walker holds the camera once keys drive it. Run stops the simulation at the end
 * but leaves ending it and reporting to the caller.
 */
#include "apps/SimWindow.hpp"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <ostream>
#include <vector>

#include "engine/core/Color32.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/ImageConversion.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Pose.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/ScreenCapture.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/core/Vector3.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Selectable.hpp"
#include "sim/Simulation.hpp"
#include "sim/Transcript.hpp"

namespace {

using Halvorn::Sim::Simulation;
using Halvorn::Sim::Transcript;
using Clock = std::chrono::steady_clock;

// Speeds are per second and get multiplied by the length of the pass, so the pace does not depend
// on how fast the loop turns: a pass of 0.05 s moves 0.04 m and turns 3 degrees.
constexpr float WalkMetresPerSecond = 0.8f;
constexpr float TurnDegreesPerSecond = 60.0f;
// Simulated frames run per pass at most, so that a slow frame does not snowball.
constexpr int MaxFramesPerPass = 30;

// Decides whether the letter keys type or walk. The fields are looked up afresh on each call, so
// no list has to be kept as the scene changes.
bool anyFieldFocused() {
    for (const Halvorn::engine::InputField* f :
         Halvorn::engine::GameObject::FindObjectsOfType<Halvorn::engine::InputField>())
        if (f->isFocused()) return true;
    return false;
}

void endEditing() {
    for (Halvorn::engine::InputField* f :
         Halvorn::engine::GameObject::FindObjectsOfType<Halvorn::engine::InputField>())
        if (f->isFocused()) f->DeactivateInputField();
}

// The text starts with a space so that it can be appended straight to the click note; where no
// control lies under the point it is empty and the note ends after the coordinates.
std::string controlName(Halvorn::engine::Vector2 at) {
    const Halvorn::engine::Selectable* control = Halvorn::engine::EventSystem::ControlAt(at);
    return control ? fmt::format(" on \"{}\"", control->gameObject().name()) : std::string();
}

// The camera as the person walks it: a position, a heading and a pitch.
struct Walker {
    Halvorn::engine::Vector3 position;
    // In degrees, and left to grow past 360 as the camera keeps turning.
    float yaw = 0.0f;
    // In degrees, from -85 to 85; positive looks down.
    float pitch = 0.0f;

    // Takes over a pose without its roll. A pitch steeper than 85 degrees is pulled back to that
    // limit.
    static Walker From(const Halvorn::engine::Pose& pose) {
        const Halvorn::engine::Vector3 e = pose.rotation.eulerAngles();
        // Angles above 180 are brought to their negative form before the clamp: 350 becomes -10, a
        // look slightly upwards, where clamping 350 itself would give 85, almost straight down.
        float pitch = e.x > 180.0f ? e.x - 360.0f : e.x;
        return {pose.position, e.y, std::clamp(pitch, -85.0f, 85.0f)};
    }
    Halvorn::engine::Pose pose() const {
        return {position, Halvorn::engine::Quaternion::Euler(pitch, yaw, 0.0f)};
    }
};

// Moves the walker by the keys held (or pressed since the last pass, however briefly) for dt
// seconds; false when no camera key is down.
bool walk(Walker& w, const Uint8* keys, const std::vector<bool>& pressed, float dt) {
    // The key state shows what is down at this moment; the pressed list adds keys that went down
    // and up again since the last pass.
    auto held = [keys, &pressed](SDL_Scancode c) { return keys[c] != 0 || pressed[c]; };
    // Letters belong to the input field while one has the focus. The arrow and page keys keep
    // moving the camera even then.
    const bool typing = anyFieldFocused();
    float forward = 0.0f, side = 0.0f, up = 0.0f, turn = 0.0f, look = 0.0f;
    if (held(SDL_SCANCODE_UP) || (!typing && held(SDL_SCANCODE_W))) forward += 1.0f;
    if (held(SDL_SCANCODE_DOWN) || (!typing && held(SDL_SCANCODE_S))) forward -= 1.0f;
    if (!typing && held(SDL_SCANCODE_D)) side += 1.0f;
    if (!typing && held(SDL_SCANCODE_A)) side -= 1.0f;
    if (!typing && held(SDL_SCANCODE_R)) up += 1.0f;
    if (!typing && held(SDL_SCANCODE_F)) up -= 1.0f;
    if (held(SDL_SCANCODE_RIGHT)) turn += 1.0f;
    if (held(SDL_SCANCODE_LEFT)) turn -= 1.0f;
    if (held(SDL_SCANCODE_PAGEUP)) look -= 1.0f;
    if (held(SDL_SCANCODE_PAGEDOWN)) look += 1.0f;
    // Opposite keys cancel out, so W held together with S counts as no movement and the caller
    // leaves the camera pose alone.
    if (forward == 0.0f && side == 0.0f && up == 0.0f && turn == 0.0f && look == 0.0f) return false;
    w.yaw += turn * TurnDegreesPerSecond * dt;
    w.pitch = std::clamp(w.pitch + look * TurnDegreesPerSecond * dt, -85.0f, 85.0f);
    // Built from the yaw alone, so that walking stays level while the camera looks up or down;
    // height changes through R and F. The yaw is already this pass's, so a turn bends the step at
    // once.
    const Halvorn::engine::Quaternion heading =
        Halvorn::engine::Quaternion::Euler(0.0f, w.yaw, 0.0f);
    const Halvorn::engine::Vector3 step = heading * Halvorn::engine::Vector3::forward() * forward +
                                          heading * Halvorn::engine::Vector3::right() * side +
                                          Halvorn::engine::Vector3::up() * up;
    w.position = w.position + step * (WalkMetresPerSecond * dt);
    return true;
}

// Owns the SDL video subsystem, the window, its renderer and the texture that carries the phone's
// picture. Open has to succeed before the other methods are used; after a failed Open the object
// may still be destroyed.
class Window {
  public:
    // Releases in reverse order of creation, the texture ahead of the renderer it belongs to. The
    // checks cover an Open that stopped half way.
    ~Window() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(const std::string& title, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = fmt::format("no window can be opened: {}", SDL_GetError());
            return false;
        }
        started_ = true;
        // Without a display SDL falls back to drivers that draw nowhere.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver.empty() || driver == "offscreen" || driver == "dummy") {
            error = "no window can be opened: no display to show it on (is DISPLAY set?)";
            return false;
        }
        // At least 1, as both sizes are divisors in the scale below.
        screenW_ = std::max(1, Halvorn::engine::Screen::width());
        screenH_ = std::max(1, Halvorn::engine::Screen::height());
        SDL_Rect usable{0, 0, 1280, 800};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1280, 800};
        // Fits the screen into 90% of the desktop and does not enlarge it. A 1170 x 2532 screen on
        // a usable area of 1280 x 800 gets min(1, 0.985, 0.284), so the window is 333 x 720.
        scale_ = std::min({1.0, 0.9 * usable.w / screenW_, 0.9 * usable.h / screenH_});
        const int w = std::max(1, static_cast<int>(std::lround(screenW_ * scale_)));
        const int h = std::max(1, static_cast<int>(std::lround(screenH_ * scale_)));
        // The screen is drawn at the window's size: fewer pixels, the same picture.
        pictureW_ = w;
        pictureH_ = h;
        // SDL reads this hint when a texture is created, so it has to be set before
        // SDL_CreateTexture.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                   h, SDL_WINDOW_SHOWN);
        // Each object is created from the one before, so the single test of the texture below
        // catches a failure of all three. No vertical sync is asked for; Run paces the drawing
        // itself.
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_)
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STREAMING, pictureW_, pictureH_);
        if (!texture_) {
            error = fmt::format("no window can be opened: {}", SDL_GetError());
            return false;
        }
        // SDL_TEXTINPUT events, from which Run types into fields, arrive while text input is
        // switched on.
        SDL_StartTextInput();
        return true;
    }

    // Window pixels (origin top left) to screen pixels (origin lower left).
    Halvorn::engine::Vector2 ToScreen(int x, int y) const {
        // With a scale of 0.5 and a screen 1000 high, the window point (100, 100) becomes (200,
        // 800).
        return {static_cast<float>(x / scale_), static_cast<float>(screenH_ - y / scale_)};
    }

    void Draw() {
        const Halvorn::engine::Texture2D screen =
            Halvorn::engine::ScreenCapture::CaptureScreenshotAsTexture(pictureW_, pictureH_);
        // SDL_UpdateTexture reads as many pixels as the texture holds, so a picture of another
        // size must not reach it; the previous one is shown again instead.
        if (screen.width() == pictureW_ && screen.height() == pictureH_) {
            const auto pixels = screen.GetPixels32();
            SDL_UpdateTexture(texture_, nullptr, pixels.data(),
                              pictureW_ * static_cast<int>(sizeof(Halvorn::engine::Color32)));
        }
        SDL_RenderClear(renderer_);
        // Texture rows run from the bottom.
        SDL_RenderCopyEx(renderer_, texture_, nullptr, nullptr, 0.0, nullptr, SDL_FLIP_VERTICAL);
        SDL_RenderPresent(renderer_);
    }

    // The window's picture as a PNG file.
    bool Save(const std::filesystem::path& path, std::string& error) const {
        int w = 0, h = 0;
        // The buffer is sized from the renderer's output, the area that the read below fills, and
        // not from the picture size kept in Open.
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        std::vector<Halvorn::engine::Color32> rows(static_cast<size_t>(w) * static_cast<size_t>(h));
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rows.data(),
                                 w * static_cast<int>(sizeof(Halvorn::engine::Color32))) != 0) {
            error = SDL_GetError();
            return false;
        }
        Halvorn::engine::Texture2D picture(w, h);
        std::span<Halvorn::engine::Color32> out = picture.pixels();
        // The renderer's rows run from the top and the texture's from the bottom, so they are
        // copied in reverse: with h = 720, row 0 goes to row 719.
        for (int y = 0; y < h; ++y)
            std::copy_n(rows.begin() + static_cast<ptrdiff_t>(y) * w, w,
                        out.begin() + static_cast<ptrdiff_t>(h - 1 - y) * w);
        const std::vector<uint8_t> png = Halvorn::engine::ImageConversion::EncodeToPNG(picture);
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        // A stream that did not open fails this test too, so opening needs no check of its own.
        if (png.empty() || !file) {
            error = "cannot write " + path.string();
            return false;
        }
        return true;
    }

  private:
    // Set once the video subsystem is up, so that the destructor does not quit one that was not
    // started.
    bool started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int screenW_ = 1, screenH_ = 1;
    int pictureW_ = 1, pictureH_ = 1;
    // Window pixels per screen pixel, at most 1.
    double scale_ = 1.0;
};

}  // namespace

// Returns true once a window was open, even if the closing screenshot fails; that is reported on
// err and does not change the result.
bool SimWindow::Run(Simulation& simulation, const Options& options, std::ostream& err) {
    Window window;
    std::string error;
    if (!window.Open("halvorn-ar: " + simulation.scenario().name, error)) {
        err << "halvorn-ar sim: " << error << '\n';
        return false;
    }
    Transcript& transcript = simulation.transcript();
    using Kind = Transcript::Kind;

    const auto opened = Clock::now();
    auto last = opened;
    // An hour in the past, so that the first pass draws at once.
    auto lastDraw = opened - std::chrono::hours(1);
    double drawCost = 0.0;  // seconds the last draw took
    double lag = 0.0;       // wall seconds the simulation has fallen behind for good
    // Game time need not be 0 here, so the loop compares the time since this point with the wall
    // clock.
    const double simStart = Halvorn::engine::Time::time();
    // Between a press and its release pressed is true; moves and releases outside such a pair are
    // not passed on.
    bool pressed = false, closed = false;
    Halvorn::engine::Vector2 pressedAt;
    Walker walker = Walker::From(simulation.cameraPose());
    std::vector<bool> keysPressed(SDL_NUM_SCANCODES, false);
    bool walking = false;

    while (!simulation.Done()) {
        SDL_Event e;
        // The list covers one pass: a key left set would go on walking after its release.
        std::fill(keysPressed.begin(), keysPressed.end(), false);
        bool anyPressed = false;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) closed = true;
            // Stands apart from the chain below, so the same key event can also edit a field.
            // Auto-repeat is left out because a held key is already seen in the key state, and the
            // range check guards the index.
            if (e.type == SDL_KEYDOWN && e.key.repeat == 0 &&
                e.key.keysym.scancode < SDL_NUM_SCANCODES) {
                keysPressed[e.key.keysym.scancode] = true;
                anyPressed = true;
            }
            if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
                pressed = true;
                pressedAt = window.ToScreen(e.button.x, e.button.y);
                transcript.Add(Kind::World, fmt::format("click at ({:.0f}, {:.0f}){}", pressedAt.x,
                                                        pressedAt.y, controlName(pressedAt)));
                Halvorn::engine::Input::QueuePointerDown(pressedAt);
            } else if (e.type == SDL_MOUSEMOTION && pressed) {
                Halvorn::engine::Input::QueuePointerMove(window.ToScreen(e.motion.x, e.motion.y));
            } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT &&
                       pressed) {
                pressed = false;
                const Halvorn::engine::Vector2 at = window.ToScreen(e.button.x, e.button.y);
                // Measured in screen pixels, straight from press to release. At a scale of 0.284
                // the limit of 10 is about 3 pixels in the window; below it the click note stands
                // alone.
                if ((at - pressedAt).magnitude() >= 10.0f)
                    transcript.Add(Kind::World,
                                   fmt::format("drag from ({:.0f}, {:.0f}) to ({:.0f}, {:.0f})",
                                               pressedAt.x, pressedAt.y, at.x, at.y));
                // The move brings the pointer to the release point first, in case no motion event
                // reported it.
                Halvorn::engine::Input::QueuePointerMove(at);
                Halvorn::engine::Input::QueuePointerUp(at);
            } else if (e.type == SDL_TEXTINPUT && anyFieldFocused()) {
                simulation.TypeIntoFocusedField(e.text.text);
            } else if (e.type == SDL_KEYDOWN && anyFieldFocused()) {
                if (e.key.keysym.sym == SDLK_BACKSPACE) simulation.BackspaceInFocusedField();
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_ESCAPE)
                    endEditing();
            }
        }
        if (closed) {
            transcript.Add(Kind::World, "the window is closed");
            break;
        }

        const auto now = Clock::now();
        // A key pressed and let go within one pass still moves the camera by a frame's step.
        float dt = std::chrono::duration<float>(now - last).count();
        // Without this, a tap of a key in a pass of 2 ms would move the camera by 1.6 mm.
        if (anyPressed) dt = std::max(dt, simulation.scenario().frameSeconds);
        last = now;
        // Until the first camera key the walker follows the scenario's path, so walking starts
        // from where the camera is at that moment. Afterwards the walker's own pose counts and is
        // no longer read back.
        if (!walking) walker = Walker::From(simulation.cameraPose());
        if (walk(walker, SDL_GetKeyboardState(nullptr), keysPressed, dt)) {
            walking = true;
            simulation.SetCameraPose(walker.pose());
        }

        // Simulated time follows the wall clock; when the frames cannot keep up, it slips
        // rather than racing to catch up.
        const double wall = std::chrono::duration<double>(now - opened).count();
        int frames = 0;
        while (Halvorn::engine::Time::time() - simStart < wall - lag && frames < MaxFramesPerPass &&
               !simulation.Done()) {
            simulation.Step();
            ++frames;
        }
        // Writes off what could not be caught up: with 10.0 s of wall time and 8.5 s simulated,
        // lag becomes 1.5 and the next pass starts level instead of owing 1.5 s of frames.
        if (frames == MaxFramesPerPass) lag = wall - (Halvorn::engine::Time::time() - simStart);

        // Drawing takes at most about a quarter of the time, so that the visit keeps real time.
        const double interval = std::max(1.0 / options.drawsPerSecond, 3.0 * drawCost);
        if (std::chrono::duration<double>(now - lastDraw).count() >= interval) {
            window.Draw();
            lastDraw = Clock::now();
            drawCost = std::chrono::duration<double>(lastDraw - now).count();
        }
        if (options.maxSeconds > 0.0 && wall >= options.maxSeconds) {
            transcript.Add(Kind::World, "the window closes after its time");
            break;
        }
        // The simulation is level with the clock, so the loop rests briefly instead of spinning.
        if (frames == 0) SDL_Delay(2);
    }
    // Frames may have been stepped since the last timed draw; this one brings the window, and the
    // screenshot taken from it, up to the final state.
    window.Draw();
    simulation.Stop();
    if (!options.screenshotOnClose.empty()) {
        if (!window.Save(options.screenshotOnClose, error)) {
            err << "halvorn-ar sim: window screenshot: " << error << '\n';
        } else {
            transcript.Add(Kind::World, "window screenshot " + options.screenshotOnClose.string());
        }
    }
    return true;
}
