// `halvorn-ar sim SCENARIO --window` on a virtual X display (Xvfb): the window opens at the size
// that fits the phone's screen, a held key walks the camera, a mouse click at the quit button's
// place presses that button (the host leaves AR and the run ends early), and the window's picture
// is written as it closes.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Color32.hpp"
#include "engine/core/ImageConversion.hpp"
#include "engine/core/Texture2D.hpp"
#include "tests/apps/TranscriptLines.hpp"

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A child process, ended (if still running) when it goes.
struct Child {
    pid_t pid = -1;
    ~Child() { Stop(); }
    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    // The exit status once it ends within the time; -1 when it did not (it is then ended).
    int Wait(std::chrono::seconds limit) {
        const auto until = Clock::now() + limit;
        while (Clock::now() < until) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Stop();
        return -1;
    }
};

// Xvfb on a display it picks itself (-displayfd); the display's number, or -1.
int startXvfb(Child& xvfb) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    xvfb.pid = fork();
    if (xvfb.pid == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDERR_FILENO);
        dup2(devnull, STDOUT_FILENO);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    return number.empty() ? -1 : std::atoi(number.c_str());
}

// Windows can go between listing and asking about them (SDL makes short-lived ones as it starts):
// an error about one is not the test's failure.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The first viewable top-level window of the display, waited for; false when none comes.
bool findWindow(Display* display, XWindowAttributes& found, Window& window) {
    XSetErrorHandler(&ignoreXError);
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i) {
                XWindowAttributes a;
                if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
                    a.width > 100 && a.height > 100) {
                    found = a;
                    window = children[i];
                    XFree(children);
                    return true;
                }
            }
            if (children) XFree(children);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(SimWindow, KeysWalkTheCameraAClickPressesTheButtonThereAndThePictureIsWritten) {
    if (system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    const fs::path folder =
        fs::path(::testing::TempDir()) / ("halvorn-sim-window-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path scenario = folder / "window.json";
    std::ofstream(scenario) << R"({"name": "window", "scene": "APRFARScene", "duration": 60,
        "world": {"room": {"size": [4, 2.7, 4]}},
        "path": [{"t": 0, "position": [0, 1.5, -1], "look_at": [0, 1.5, 1]}],
        "host": {"ap_info_file": ")"
                            << HALVORN_SOURCE_DIR << R"(/assets/ap_info_sample.json"}})";
    const fs::path shot = folder / "window.png";
    const fs::path transcript = folder / "transcript.txt";

    Child xvfb;
    const int number = startXvfb(xvfb);
    ASSERT_GE(number, 0) << "Xvfb did not start";
    const std::string displayName = ":" + std::to_string(number);

    Child sim;
    sim.pid = fork();
    if (sim.pid == 0) {
        const int out = open(transcript.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        setenv("DISPLAY", displayName.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // X libraries keep caches of their own until the process ends.
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        const std::string program = std::string(HALVORN_BINARY_DIR) + "/apps/halvorn-ar";
        execl(program.c_str(), program.c_str(), "sim", scenario.c_str(), "--window",
              "--window-seconds", "30", "--window-shot", shot.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }

    Display* display = XOpenDisplay(displayName.c_str());
    ASSERT_NE(display, nullptr);
    XWindowAttributes a{};
    Window window = 0;
    ASSERT_TRUE(findWindow(display, a, window)) << "no window appeared";
    // The phone's 1080 x 2340 screen, scaled to fit 90% of the 1024-pixel height.
    EXPECT_NEAR(a.height, 0.9 * 1024, 1.5);
    EXPECT_NEAR(static_cast<double>(a.width) / a.height, 1080.0 / 2340.0, 0.01);

    // Let the scene come up; walk forward a little with W (the pointer over the window, which
    // then has the keyboard), then click the quit button: its screen centre is (100, 1980).
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const double scale = a.width / 1080.0;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), a.width / 2, a.height / 2,
                          &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    const KeyCode w = XKeysymToKeycode(display, XK_w);
    XTestFakeKeyEvent(display, w, True, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XTestFakeKeyEvent(display, w, False, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XTranslateCoordinates(display, window, DefaultRootWindow(display),
                          static_cast<int>(std::lround(100 * scale)),
                          static_cast<int>(std::lround((2340 - 1980) * scale)), &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);

    EXPECT_EQ(sim.Wait(std::chrono::seconds(25)), 0);
    XCloseDisplay(display);
    xvfb.Stop();

    std::ifstream in(transcript);
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::string> all = lines(out);
    EXPECT_THAT(matching(all, "click at"), Contains(HasSubstr("on \"Quit Button\""))) << out;
    EXPECT_THAT(matching(all, "stopped:"), Contains(HasSubstr("the host left AR"))) << out;
    EXPECT_THAT(matching(all, "world"), Contains(HasSubstr("the user walks the camera"))) << out;

    // The picture: the window's size, and the camera's view of the room (not one flat colour).
    std::ifstream png(shot, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(png)),
                                     std::istreambuf_iterator<char>());
    Halvorn::engine::Texture2D picture(1, 1);
    ASSERT_TRUE(Halvorn::engine::ImageConversion::LoadImage(picture, bytes)) << shot;
    EXPECT_EQ(picture.width(), a.width);
    EXPECT_EQ(picture.height(), a.height);
    std::set<uint32_t> colours;
    for (const Halvorn::engine::Color32& c : picture.GetPixels32())
        colours.insert(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b);
    EXPECT_GT(colours.size(), 4u);
    fs::remove_all(folder);
}

}  // namespace
