// The sprite loader against a local picture server: downloads, the cache by key, retries with the
// fallback between them, time-outs, Base64 pictures, and addresses that must not be fetched.
#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/core/BackgroundWorker.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/ImageConversion.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Base64.hpp"
#include "engine/platform/CurlWebTransport.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "engine/platform/WebTransport.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprite.hpp"
#include "rack/overlay/SpriteLoader.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Halvorn::VazizuvIR::SpriteLoader;

// Engine seconds per frame, so waits in engine time turn into frame counts: driveFor(1.0) runs
// about 10 frames, and the 3000 frames that driveUntil allows cover 300 s. Downloads run in real
// time, which this step does not speed up or slow down.
constexpr float kFrame = 0.1f;

// Paints a picture in which red changes by column, green by row, and blue is the tint, so a
// shifted, mirrored or swapped picture fails a pixel comparison. With tint 10, the first row of a
// 3 x 2 picture has red 10, 40, 70 and green 5; the second row has green 75. On wide pictures the
// casts to uint8_t wrap modulo 256, so the colours repeat along x.
Halvorn::engine::Texture2D makePicture(int width, int height, uint8_t tint) {
    Halvorn::engine::Texture2D tex(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            tex.SetPixel32(
                x, y,
                {static_cast<uint8_t>(30 * x + tint), static_cast<uint8_t>(70 * y + 5), tint, 255});
    return tex;
}

// Takes the length from the iterators, so zero bytes inside a PNG are kept and the string can
// serve as a binary response body.
std::string asString(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// True when the sprite shows `expected`, pixel for pixel, as the loader makes its sprites: the
// whole texture, pivot at the centre, 100 pixels per unit.
::testing::AssertionResult showsPicture(const std::shared_ptr<Halvorn::engine::Sprite>& sprite,
                                        const Halvorn::engine::Texture2D& expected) {
    if (!sprite || !sprite->texture()) return ::testing::AssertionFailure() << "no sprite";
    const Halvorn::engine::Texture2D& tex = *sprite->texture();
    // Sizes are compared before pixels, so the loop below reads both textures inside their bounds.
    if (tex.width() != expected.width() || tex.height() != expected.height())
        return ::testing::AssertionFailure() << "size " << tex.width() << "x" << tex.height();
    for (int y = 0; y < tex.height(); ++y)
        for (int x = 0; x < tex.width(); ++x)
            if (!(tex.GetPixel32(x, y) == expected.GetPixel32(x, y)))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
    // Exact float comparison is enough here: texture sizes, 0.5 and 100 are whole numbers or
    // halves that a float holds exactly.
    const Halvorn::engine::Rect r = sprite->rect();
    if (r.x != 0.0f || r.y != 0.0f || r.width != static_cast<float>(tex.width()) ||
        r.height != static_cast<float>(tex.height()) || sprite->normalizedPivot().x != 0.5f ||
        sprite->normalizedPivot().y != 0.5f || sprite->pixelsPerUnit() != 100.0f)
        return ::testing::AssertionFailure() << "not a whole-texture centred sprite";
    return ::testing::AssertionSuccess();
}

// The image host on 127.0.0.1 with an ephemeral port; it counts every request by path.
//   /pictures/device.png, /pictures/other.png  pictures
//   /pictures/missing.png                      404
//   /pictures/flaky.png                        500 for the first `flakyFailures` requests, then a
//                                              picture
//   /pictures/slow.png                         the picture once release() was called (waits on
//                                              a condition variable)
//   /pictures/text                             a page that is not a picture
//   /pictures/wide.png                         a picture wider than the loader shows
//   /pictures/moved.png                        a redirect to `redirectTarget`
class PictureServer {
  public:
    // The PNG strings are encoded in the initialiser list from device and other, which must
    // therefore be declared before them. The handlers are registered in the body, before the
    // thread starts listening, so no request can meet a half-built server.
    explicit PictureServer(const char* address = "127.0.0.1")
        : devicePng(asString(Halvorn::engine::ImageConversion::EncodeToPNG(device))),
          otherPng(asString(Halvorn::engine::ImageConversion::EncodeToPNG(other))),
          widePng(asString(Halvorn::engine::ImageConversion::EncodeToPNG(
              makePicture(SpriteLoader::MaxPictureSide + 1, 1, 90)))),
          address_(address) {
        // Counts before routing, so a request to a path with no handler, such as
        // /private/device.png, is counted too. Unhandled passes the request on to the handlers
        // below. The lock ends with this lambda, so the slow handler can take the same mutex
        // afterwards.
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard lock(mutex_);
            ++hits_[req.path];
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.Get("/pictures/device.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(devicePng, "image/png");
        });
        server.Get("/pictures/other.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(otherPng, "image/png");
        });
        server.Get("/pictures/missing.png", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such picture", "text/plain");
        });
        server.Get("/pictures/flaky.png", [this](const httplib::Request&, httplib::Response& res) {
            // fetch_sub returns the value before the subtraction: starting from 3, the requests
            // see 3, 2 and 1 and fail, and the fourth sees 0 and gets the picture. Later requests
            // see negative numbers and succeed as well.
            if (flakyFailures.fetch_sub(1) > 0) {
                res.status = 500;
                return;
            }
            res.set_content(devicePng, "image/png");
        });
        server.Get("/pictures/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            // The wait gives the mutex up while it sleeps, so other requests can still be counted
            // and the test can still call hits() and release(). Once isReleased_ is set, later
            // requests pass without waiting.
            std::unique_lock lock(mutex_);
            // Bounded, so that a broken test cannot hang the server's shutdown.
            released_.wait_for(lock, std::chrono::seconds(20), [this] { return isReleased_; });
            res.set_content(devicePng, "image/png");
        });
        server.Get("/pictures/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server.Get("/pictures/wide.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(widePng, "image/png");
        });
        server.Get("/pictures/moved.png", [this](const httplib::Request&, httplib::Response& res) {
            // The target is read when the request arrives, so a retry of an earlier download
            // follows whatever target was set last.
            std::lock_guard lock(mutex_);
            res.set_redirect(redirectTarget);
        });
        // The socket is bound on the constructing thread, so the port is known before the
        // listening thread starts and before url() or authority() is used. The loop that follows
        // holds the constructor until the server runs, so neither a test nor the destructor meets
        // one that has not started.
        port = server.bind_to_any_port(address_);
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    // The order matters: release() wakes a slow handler that would otherwise hold up the shutdown
    // for as long as 20 seconds, stop() ends the listening loop, and join() then waits for the
    // thread, which must not be joinable when its std::thread is destroyed.
    ~PictureServer() {
        release();
        server.stop();
        thread_.join();
    }

    void release() {
        {
            // The flag changes under the mutex that the waiting handler holds while it tests its
            // predicate; otherwise the change and the notification could fall between that test
            // and the sleep, and the wake-up would be lost.
            std::lock_guard lock(mutex_);
            isReleased_ = true;
        }
        released_.notify_all();
    }
    // Looks the path up with find, so a path that was never requested gives 0 and adds no entry to
    // the map.
    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }
    // Sums over all paths, including those without a handler, so a total of 0 proves that no
    // request at all arrived here.
    int totalHits() const {
        std::lock_guard lock(mutex_);
        int total = 0;
        for (const auto& [path, n] : hits_) total += n;
        return total;
    }
    std::string authority() const { return address_ + ":" + std::to_string(port); }
    // Locked because the handler for moved.png reads the target on a server thread.
    void redirectTo(const std::string& target) {
        std::lock_guard lock(mutex_);
        redirectTarget = target;
    }
    std::string url(const std::string& path) const { return "http://" + authority() + path; }

    // Declared ahead of the PNG strings because members are initialised in declaration order and
    // the strings are encoded from these textures. The tests compare shown sprites with the same
    // textures.
    const Halvorn::engine::Texture2D device = makePicture(3, 2, 10);
    const Halvorn::engine::Texture2D other = makePicture(2, 2, 200);
    const std::string devicePng;
    const std::string otherPng;
    const std::string widePng;
    // Atomic because the test sets it on its own thread while server threads count it down.
    std::atomic<int> flakyFailures{0};
    httplib::Server server;
    int port = 0;

  private:
    std::string address_;
    std::string redirectTarget = "/pictures/device.png";
    std::thread thread_;
    // Guards hits_, isReleased_ and redirectTarget, which the test and the server threads share.
    // It is mutable so that the const counters can lock it.
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
    std::map<std::string, int> hits_;
};

// Stands in for the app manager as the host of the download routines.
class DownloadHost : public Halvorn::engine::Component {};

// Runs a SpriteLoader with the real curl transport against a local PictureServer. A test calls
// prepareImage and then drives the frames itself: driveUntil waits for a result, while driveFor
// lets engine time pass to show that something does not happen. Network and decoding go on in real
// time beside the frames, so results are awaited by condition and not after a fixed number of
// frames. The declaration order of the members sets the order of teardown, with the loader going
// before the transport and the server last.
class SpriteLoaderTest : public ::testing::Test {
  protected:
    SpriteLoaderTest() : install(transport) {
        hostObject = Halvorn::engine::GameObject::Create("Downloads");
        // The loader runs its downloads on this component, so switching hostObject off, as one
        // test does, keeps new downloads from starting.
        loader = std::make_unique<SpriteLoader>(hostObject->AddComponent<DownloadHost>());
        // The prefix carries no scheme and includes the path, so an address on the right host and
        // port but outside /pictures/ is still off the image host.
        loader->imageHostPrefix = server.authority() + "/pictures/";
        auto tex = std::make_shared<Halvorn::engine::Texture2D>(1, 1);
        // Tests recognise this sprite by its pointer, so the content of its 1 x 1 texture does not
        // matter.
        fallback = Halvorn::engine::Sprite::Create(tex);
        fallback->name = "fallback";
    }

    // The image starts without a sprite, and tests rely on that: a null sprite means that the
    // loader has shown neither a picture nor the fallback yet.
    Halvorn::engine::Image* newImage(const std::string& name = "Picture") {
        return Halvorn::engine::GameObject::Create(name, nullptr, true)
            ->AddComponent<Halvorn::engine::Image>();
    }

    // Frames of kFrame seconds until `done` holds (checked before each frame); each frame first
    // waits briefly for the network.
    bool driveUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            // Both waits are short and bounded, so frames keep coming even while the server holds
            // an answer. Without them, engine time would race ahead of the network, and the frame
            // limit could be used up before a download ended.
            transport->WaitForActivity(10);
            Halvorn::engine::BackgroundWorker::WaitUntilIdle(10);
            player.Step(kFrame);
        }
        // The condition is tested once more because the last frame may have been the one that
        // fulfilled it.
        return done();
    }
    void driveFor(double seconds) {
        // The end is fixed in engine time. The result of driveUntil is dropped, so its limit
        // applies silently: at 0.1 s a frame, a wait of more than 300 s would end early.
        const double until = Halvorn::engine::Time::time() + seconds;
        driveUntil([&] { return Halvorn::engine::Time::time() >= until; });
    }

    // The server goes last: stopping it waits for the connections the transport keeps open.
    PictureServer server;
    Halvorn::engine::Player player;
    // Declared before install, whose initialiser takes it. Tests also use this pointer directly,
    // to wait for network activity and to count the active transfers.
    std::shared_ptr<Halvorn::engine::CurlWebTransport> transport =
        std::make_shared<Halvorn::engine::CurlWebTransport>();
    Halvorn::engine::ScopedBackend<Halvorn::engine::WebTransport> install;
    Halvorn::engine::GameObject* hostObject = nullptr;
    // Destroyed before install, transport and player, since members go in reverse order. Being a
    // unique_ptr, it also lets a test end the loader early with reset().
    std::unique_ptr<SpriteLoader> loader;
    std::shared_ptr<Halvorn::engine::Sprite> fallback;
};

TEST_F(SpriteLoaderTest, DownloadIsShownAndCachedUnderItsKeyWhateverTheLaterAddress) {
    Halvorn::engine::Image* first = newImage();
    loader->prepareImage(server.url("/pictures/device.png"), "FXS24P", first, fallback);
    EXPECT_EQ(first->sprite, nullptr);  // nothing until the download ends
    ASSERT_TRUE(driveUntil([&] { return first->sprite != nullptr; }));
    EXPECT_TRUE(showsPicture(first->sprite, server.device));
    EXPECT_EQ(server.hits("/pictures/device.png"), 1);
    ASSERT_EQ(loader->cachedSprites.count("FXS24P"), 1u);
    EXPECT_EQ(loader->cachedSprites.at("FXS24P"), first->sprite);

    // Another client of the same model, with another address: the first picture, at once.
    Halvorn::engine::Image* second = newImage();
    loader->prepareImage(server.url("/pictures/other.png"), "FXS24P", second, fallback);
    EXPECT_EQ(second->sprite, first->sprite);
    // Gives a wrongly started download a second of frames to reach the server; checking the count
    // at once would prove nothing.
    driveFor(1.0);
    EXPECT_EQ(server.hits("/pictures/other.png"), 0);
    EXPECT_EQ(server.totalHits(), 1);

    // Another key downloads its own picture.
    Halvorn::engine::Image* third = newImage();
    loader->prepareImage(server.url("/pictures/other.png"), "laptop", third, fallback);
    ASSERT_TRUE(driveUntil([&] { return third->sprite != nullptr; }));
    EXPECT_TRUE(showsPicture(third->sprite, server.other));
}

TEST_F(SpriteLoaderTest, FailedAttemptsShowTheFallbackUntilALaterAttemptBringsThePicture) {
    server.flakyFailures = 3;
    Halvorn::engine::Image* image = newImage();
    loader->prepareImage(server.url("/pictures/flaky.png"), "nas", image, fallback);

    for (int failure = 1; failure <= 3; ++failure) {
        SCOPED_TRACE(failure);
        // The previous failure left the fallback in place, so without this reset driveUntil would
        // return at once instead of waiting for the next failure.
        image->sprite = nullptr;
        ASSERT_TRUE(driveUntil([&] { return image->sprite == fallback; }));
        EXPECT_EQ(server.hits("/pictures/flaky.png"), failure);
        // The next attempt comes RetryRate seconds after the failure, not earlier.
        const double failedAt = Halvorn::engine::Time::time();
        // The wait stops just short of the retry: with 0.1 s frames it ends about 4.9 s after the
        // failure, and the count must still be unchanged then.
        driveUntil([&] { return Halvorn::engine::Time::time() >= failedAt + 4.85; });
        EXPECT_EQ(server.hits("/pictures/flaky.png"), failure);
    }
    ASSERT_TRUE(driveUntil([&] { return image->sprite != fallback && image->sprite != nullptr; }));
    EXPECT_TRUE(showsPicture(image->sprite, server.device));
    EXPECT_EQ(server.hits("/pictures/flaky.png"), 4);

    Halvorn::engine::Image* again = newImage();
    loader->prepareImage(server.url("/pictures/flaky.png"), "nas", again, fallback);
    // The same sprite object, with no frame in between, shows that the late success went into the
    // cache like a first-time one.
    EXPECT_EQ(again->sprite, image->sprite);
    EXPECT_EQ(server.hits("/pictures/flaky.png"), 4);
}

TEST_F(SpriteLoaderTest, FiveFailuresKeepTheFallbackAndALaterRequestTriesAgain) {
    Halvorn::engine::Image* image = newImage();
    loader->prepareImage(server.url("/pictures/missing.png"), "FXGP", image, fallback);
    // The server counts a request on arrival, before the loader has seen its result. The minute
    // that follows lets the fifth failure come in and leaves room for a sixth attempt, which must
    // not happen.
    ASSERT_TRUE(driveUntil([&] { return server.hits("/pictures/missing.png") == 5; }));
    driveFor(60.0);
    EXPECT_EQ(server.hits("/pictures/missing.png"), 5);
    EXPECT_EQ(image->sprite, fallback);
    EXPECT_EQ(loader->cachedSprites.count("FXGP"), 0u);

    Halvorn::engine::Image* later = newImage();
    loader->prepareImage(server.url("/pictures/missing.png"), "FXGP", later, fallback);
    // A new image is used because its sprite is still null, so the fallback on it can only come
    // from this request. The sixth hit shows that the earlier failures are not remembered against
    // the key.
    ASSERT_TRUE(driveUntil([&] { return later->sprite == fallback; }));
    EXPECT_EQ(server.hits("/pictures/missing.png"), 6);
}

TEST_F(SpriteLoaderTest, TimedOutAttemptShowsTheFallbackWithoutHoldingFrames) {
    loader->requestTimeout = 0.2f;  // real seconds; the default is RequestTimeout
    Halvorn::engine::Image* image = newImage();
    loader->prepareImage(server.url("/pictures/slow.png"), "recorder", image, fallback);
    // These five frames are 0.5 s of engine time but pass in very little real time. The image
    // staying empty shows that the 0.2 s limit is measured on the real clock.
    player.StepFrames(5, kFrame);  // frames go on while the server holds its answer
    EXPECT_EQ(image->sprite, nullptr);

    ASSERT_TRUE(driveUntil([&] { return image->sprite == fallback; }));
    EXPECT_EQ(server.hits("/pictures/slow.png"), 1);
    // The server answers at once from now on: the next attempt brings the picture.
    server.release();
    ASSERT_TRUE(driveUntil([&] { return image->sprite != fallback; }));
    EXPECT_TRUE(showsPicture(image->sprite, server.device));
    EXPECT_EQ(server.hits("/pictures/slow.png"), 2);
}

TEST_F(SpriteLoaderTest, AnAnswerThatIsNotAPictureShowsTheFallbackOnce) {
    Halvorn::engine::LogCapture cap;
    Halvorn::engine::Image* image = newImage();
    loader->prepareImage(server.url("/pictures/text"), "desktop", image, fallback);
    ASSERT_TRUE(driveUntil([&] { return image->sprite == fallback; }));
    // Long enough for several retries at the rate used after failed requests, so a single hit
    // means that an answer without a picture ends the download.
    driveFor(30.0);
    EXPECT_EQ(server.hits("/pictures/text"), 1);  // the same bytes would come again
    EXPECT_EQ(loader->cachedSprites.count("desktop"), 0u);
    EXPECT_EQ(cap.texts(Halvorn::engine::LogLevel::Warning),
              std::vector<std::string>{"SpriteLoader got no picture from " +
                                       server.url("/pictures/text") +
                                       ": The downloaded data is not a PNG or JPEG image"});
}

TEST_F(SpriteLoaderTest, AddressesOffTheImageHostAreNotFetched) {
    // The prefix is 127.0.0.1:<port>/pictures/; every address below contains it.
    const std::string prefix = server.authority() + "/pictures/";
    const std::string otherPort = "127.0.0.1:" + std::to_string(server.port + 1);
    // Since the prefix occurs in all of them, a plain substring search would let them through.
    // They differ in host name, port, scheme, user part or path; the last one starts under
    // /pictures/ but resolves to /private/device.png.
    const std::string addresses[] = {
        "http://localhost:" + std::to_string(server.port) + "/" + prefix + "device.png",
        "http://" + otherPort + "/?" + prefix,
        "ftp://" + prefix + "device.png",
        "file:///" + prefix + "device.png",
        "gopher://" + prefix + "device.png",
        "http://user@" + prefix + "device.png",
        "http://" + server.authority() + "/private/" + prefix + "device.png",
        "http://" + server.authority() + "/pictures/../private/device.png?" + prefix,
    };
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        Halvorn::engine::LogCapture cap;
        Halvorn::engine::Image* image = newImage();
        loader->prepareImage(address, "key", image, fallback);
        // The refusal takes effect inside prepareImage: fallback and warning are there before any
        // frame has run.
        EXPECT_EQ(image->sprite, fallback);
        const std::vector<std::string> warnings = cap.texts(Halvorn::engine::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        // rfind with position 0 tests only whether the warning starts with this text; the reason
        // after the colon is left open.
        EXPECT_EQ(warnings[0].rfind("SpriteLoader will not fetch " + address + ": ", 0), 0u)
            << warnings[0];
    }
    driveFor(2.0);
    EXPECT_EQ(server.totalHits(), 0);
    EXPECT_TRUE(loader->cachedSprites.empty());

    // The prefix may stand anywhere in an address on the host; letter case of scheme and host
    // does not matter.
    Halvorn::engine::Image* image = newImage();
    loader->prepareImage("HTTP://" + server.authority() + "/pictures/device.png", "key", image,
                         fallback);
    ASSERT_TRUE(driveUntil([&] { return image->sprite != nullptr; }));
    EXPECT_TRUE(showsPicture(image->sprite, server.device));
}

// The image host redirects: within the host the picture comes; to any other host (127.0.0.2 has
// a picture server of its own here) nothing connects, and the fallback shows.
TEST_F(SpriteLoaderTest, RedirectsAreFollowedOnlyOnTheImageHost) {
    // A second server on its own loopback address and port, so that its counter shows whether a
    // redirect was followed to another host.
    PictureServer elsewhere("127.0.0.2");
    struct Case {
        std::string target;
        bool shown;
    };
    // The refused targets are another address, a path outside the prefix, and the same port under
    // the name localhost, which counts as a different host even where it leads to the same
    // machine.
    const Case cases[] = {
        {"/pictures/device.png", true},
        {"http://" + server.authority() + "/pictures/device.png", true},
        {elsewhere.url("/pictures/device.png"), false},
        {"http://" + server.authority() + "/private/device.png", false},
        {"http://localhost:" + std::to_string(server.port) + "/pictures/device.png", false},
    };
    int key = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        server.redirectTo(c.target);
        Halvorn::engine::LogCapture cap;
        Halvorn::engine::Image* image = newImage();
        // A key of its own for each case; with a shared key the first picture would come from the
        // cache and the later redirects would never be requested.
        loader->prepareImage(server.url("/pictures/moved.png"), "key" + std::to_string(++key),
                             image, fallback);
        ASSERT_TRUE(driveUntil([&] { return image->sprite != nullptr; }));
        if (c.shown) {
            EXPECT_TRUE(showsPicture(image->sprite, server.device));
        } else {
            EXPECT_EQ(image->sprite, fallback);
            loader->cachedSprites.clear();
        }
    }
    driveFor(30.0);  // the retries of the refused ones
    EXPECT_EQ(elsewhere.totalHits(), 0);
    EXPECT_EQ(server.hits("/private/device.png"), 0);
    // One hit for each of the two allowed cases. The last target also leads to this path through
    // localhost, so following it would raise the count to 3.
    EXPECT_EQ(server.hits("/pictures/device.png"), 2);
}

// A picture larger than the loader ever shows is refused from its header: the fallback shows and
// nothing is cached, downloaded or in Base64.
TEST_F(SpriteLoaderTest, PicturesOverTheSizeLimitShowTheFallback) {
    Halvorn::engine::Image* image = newImage();
    loader->prepareImage(server.url("/pictures/wide.png"), "wide", image, fallback);
    ASSERT_TRUE(driveUntil([&] { return image->sprite != nullptr; }));
    EXPECT_EQ(image->sprite, fallback);
    EXPECT_TRUE(loader->cachedSprites.empty());

    // The same PNG bytes as the server sends, one pixel wider than the limit, now given as Base64.
    // This way needs no frames, so the result is checked straight after the call.
    const std::vector<uint8_t> wide(server.widePng.begin(), server.widePng.end());
    Halvorn::engine::Image* inline64 = newImage();
    loader->prepareImage(Halvorn::engine::Base64::Encode(wide), "wide", inline64, fallback);
    EXPECT_EQ(inline64->sprite, fallback);
    // A picture of exactly the limit is shown.
    const std::vector<uint8_t> edge = Halvorn::engine::ImageConversion::EncodeToPNG(
        makePicture(SpriteLoader::MaxPictureSide, 2, 5));
    loader->prepareImage(Halvorn::engine::Base64::Encode(edge), "edge", inline64, fallback);
    ASSERT_NE(inline64->sprite, fallback);
    EXPECT_EQ(inline64->sprite->texture()->width(), SpriteLoader::MaxPictureSide);
}

// The cache keeps the pictures shown most recently within its limit; a picture it let go of is
// downloaded again when shown again, while the images showing it keep it.
TEST_F(SpriteLoaderTest, TheCacheLetsGoOfTheLeastRecentlyShownPicturesBeyondItsLimit) {
    // device.png is 3 x 2 (24 bytes decoded), other.png 2 x 2 (16 bytes).
    loader->cacheLimitBytes = 60;
    // Waits with EXPECT_TRUE because an ASSERT macro returns without a value, which does not
    // compile in a lambda that returns the image.
    auto show = [&](const std::string& path, const std::string& key) {
        Halvorn::engine::Image* image = newImage();
        loader->prepareImage(server.url(path), key, image, fallback);
        EXPECT_TRUE(driveUntil([&] { return image->sprite != nullptr; }));
        return image;
    };
    Halvorn::engine::Image* a = show("/pictures/device.png", "a");
    show("/pictures/other.png", "b");
    show("/pictures/device.png", "a");  // from the cache: a is the most recent now
    EXPECT_EQ(server.hits("/pictures/device.png"), 1);
    show("/pictures/device.png", "c");  // 64 bytes: b goes
    EXPECT_EQ(loader->cachedSprites.count("b"), 0u);
    EXPECT_EQ(loader->cachedSprites.count("a"), 1u);
    // a (24) and b (16) made 40 bytes; c brought them to 64, over the limit of 60. Dropping b, the
    // least recently shown, leaves 24 + 24 = 48.
    EXPECT_EQ(loader->cachedBytes(), 48u);
    EXPECT_TRUE(showsPicture(a->sprite, server.device));

    show("/pictures/other.png", "b");  // downloaded again; now a is the oldest and goes
    EXPECT_EQ(server.hits("/pictures/other.png"), 2);
    EXPECT_EQ(loader->cachedSprites.count("a"), 0u);
    // Adding b gives 48 + 16 = 64, again over 60. a was last shown before c arrived, so a goes,
    // and c and b remain with 24 + 16 = 40.
    EXPECT_EQ(loader->cachedBytes(), 40u);
    EXPECT_TRUE(showsPicture(a->sprite, server.device));  // still shown where it was
}

TEST_F(SpriteLoaderTest, TextWithThePrefixThatIsNotAnAbsoluteAddressChangesNothing) {
    const std::string prefix = server.authority() + "/pictures/";
    // Three texts that contain the prefix but are no absolute address: one without a scheme, one
    // with a space inside, one with a leading space. Unlike addresses off the host, they bring
    // neither the fallback nor a warning.
    for (const std::string& text : {prefix + "device.png", "http://" + prefix + "a b.png",
                                    " http://" + prefix + "device.png"}) {
        SCOPED_TRACE(text);
        Halvorn::engine::LogCapture cap;
        Halvorn::engine::Image* image = newImage();
        auto shown =
            Halvorn::engine::Sprite::Create(std::make_shared<Halvorn::engine::Texture2D>(4, 4));
        // Starting from a sprite that is neither null nor the fallback makes any write to the
        // image visible.
        image->sprite = shown;
        loader->prepareImage(text, "key", image, fallback);
        EXPECT_EQ(image->sprite, shown);
        EXPECT_TRUE(cap.lines().empty());
    }
    driveFor(2.0);
    EXPECT_EQ(server.totalHits(), 0);
}

TEST_F(SpriteLoaderTest, Base64PicturesAreDecodedOnEveryRequestAndBrokenOnesShowTheFallback) {
    const Halvorn::engine::Texture2D picture = makePicture(4, 3, 90);
    const std::vector<uint8_t> png = Halvorn::engine::ImageConversion::EncodeToPNG(picture);
    const std::string base64 = Halvorn::engine::Base64::Encode(png);

    Halvorn::engine::Image* image = newImage();
    loader->prepareImage(base64, "client-mac", image, fallback);
    // Checked without running a frame: Base64 text is decoded within the call.
    EXPECT_TRUE(showsPicture(image->sprite, picture));
    Halvorn::engine::Image* again = newImage();
    loader->prepareImage(base64, "client-mac", again, fallback);
    EXPECT_TRUE(showsPicture(again->sprite, picture));
    EXPECT_NE(again->sprite, image->sprite);  // decoded anew, not cached
    EXPECT_TRUE(loader->cachedSprites.empty());

    // The first half keeps the PNG signature, so this case gets past a check of the leading bytes
    // and must fail in the decoding itself.
    const std::vector<uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
    const std::string broken[] = {
        "",                                             // no picture at all
        base64.substr(0, base64.size() - 1),            // not a multiple of four
        "iVBORw0KGgo!",                                 // outside the alphabet
        Halvorn::engine::Base64::Encode(truncated),     // a picture cut short
        "aGVsbG8=",                                     // Base64 of "hello": not a picture
        "https://cdn.elsewhere.example/pictures/a.png"  // an address on another host
    };
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        Halvorn::engine::Image* target = newImage();
        loader->prepareImage(text, "client-mac", target, fallback);
        EXPECT_EQ(target->sprite, fallback);
        // The static decoder reports failure as null; putting the fallback in its place is the
        // work of prepareImage.
        EXPECT_EQ(SpriteLoader::prepareBase64Sprite(text), nullptr);
    }
    driveFor(1.0);
    EXPECT_EQ(server.totalHits(), 0);
}

TEST_F(SpriteLoaderTest, WithoutATargetImageOnlyAWarning) {
    Halvorn::engine::LogCapture cap;
    loader->prepareImage(server.url("/pictures/device.png"), "key", nullptr, fallback);
    // texts() without a level returns the messages of all levels, so this also rules out any
    // further log line.
    EXPECT_EQ(cap.texts(), std::vector<std::string>{"SpriteLoader passed NULL image"});
    driveFor(1.0);
    EXPECT_EQ(server.totalHits(), 0);
}

TEST_F(SpriteLoaderTest, ADownloadEndingAfterItsImageWasDestroyedStillFillsTheCache) {
    Halvorn::engine::GameObject* row =
        Halvorn::engine::GameObject::Create("Search row", nullptr, true);
    Halvorn::engine::Image* image = row->AddComponent<Halvorn::engine::Image>();
    loader->prepareImage(server.url("/pictures/slow.png"), "aa:bb:cc", image, fallback);
    player.Step(kFrame);
    Halvorn::engine::Object::Destroy(row);
    // The held answer fixes the order: the row is destroyed and a frame has passed before
    // release() lets the picture come, so the download must end without its image.
    player.Step(kFrame);
    server.release();
    // There is no image left to watch, so the cache entry is the sign that the download has ended.
    ASSERT_TRUE(driveUntil([&] { return loader->cachedSprites.count("aa:bb:cc") > 0; }));

    Halvorn::engine::Image* next = newImage("Next row");
    loader->prepareImage(server.url("/pictures/slow.png"), "aa:bb:cc", next, fallback);
    EXPECT_TRUE(showsPicture(next->sprite, server.device));
    EXPECT_EQ(server.hits("/pictures/slow.png"), 1);
}

TEST_F(SpriteLoaderTest, TheLatestRequestForAnImageDecidesWhatItShows) {
    Halvorn::engine::Image* image = newImage();
    loader->prepareImage(server.url("/pictures/slow.png"), "old-model", image, fallback);
    player.Step(kFrame);
    const Halvorn::engine::Texture2D picture = makePicture(2, 3, 40);
    loader->prepareImage(
        Halvorn::engine::Base64::Encode(Halvorn::engine::ImageConversion::EncodeToPNG(picture)),
        "new-model", image, fallback);
    // The Base64 picture shows at once, while the older request is still held by the server.
    ASSERT_TRUE(showsPicture(image->sprite, picture));
    server.release();
    // Waiting for the old key in the cache proves that the older download really finished; only
    // then does the next check show that it left the image alone.
    ASSERT_TRUE(driveUntil([&] { return loader->cachedSprites.count("old-model") > 0; }));
    EXPECT_TRUE(showsPicture(image->sprite, picture));
}

TEST_F(SpriteLoaderTest, WithoutAnActiveHostNothingIsDownloaded) {
    Halvorn::engine::LogCapture cap;
    hostObject->SetActive(false);
    Halvorn::engine::Image* image = newImage();
    loader->prepareImage(server.url("/pictures/device.png"), "key", image, fallback);
    driveFor(1.0);
    // The sprite stays null: with an inactive host not even the fallback is set, and nothing is
    // logged.
    EXPECT_EQ(image->sprite, nullptr);
    EXPECT_EQ(server.totalHits(), 0);
    EXPECT_TRUE(cap.lines().empty());

    // Destroying the loader stops its downloads: nothing reaches the image afterwards.
    hostObject->SetActive(true);
    loader->prepareImage(server.url("/pictures/slow.png"), "key", image, fallback);
    // This frame gets the download under way, so the reset that follows meets a running transfer
    // and not one that has yet to begin.
    player.Step(kFrame);
    loader.reset();
    server.release();
    driveFor(2.0);
    EXPECT_EQ(image->sprite, nullptr);
    // The transfer has left the transport as well, so destroying the loader does not leave a
    // request running behind it.
    EXPECT_EQ(transport->activeCount(), 0);
}

}  // namespace
