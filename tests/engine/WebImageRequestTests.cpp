/*
 * Runs picture downloads end to end: a request goes through the curl transport to an HTTP server
 * in the same process, its body is decoded on the background worker, and the outcome is read on
 * the test thread. A typical test creates a request, sets its limits, sends it and then steps
 * frames until it is done. Server, player, transport and installed backend live in one fixture,
 * whose member order fixes the order of their teardown. The server answers on threads of its own
 * and shares a mutex-guarded release flag with the test. The last test uses a transport without a
 * network instead.
 */
#include "engine/core/BackgroundWorker.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/ImageConversion.hpp"
#include "engine/core/Player.hpp"
#include "engine/platform/CurlWebTransport.hpp"
#include "engine/platform/NullWebTransport.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "engine/platform/WebImageRequest.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Halvorn::engine {
namespace {

// The body limit used by the oversize tests. The server's large answers are sized from it, and the
// expected error text spells out 1000, so the two have to change together.
constexpr size_t kSmallLimit = 1000;

// Builds the picture that the server sends and that the tests compare against. Each pixel has its
// own colour, so a flipped, mirrored or channel-swapped result would show: pixel (2, 1) is (81,
// 92, 15). PNG is lossless, so the comparison can be exact.
Texture2D makePicture() {
    Texture2D tex(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            tex.SetPixel32(x, y,
                           {static_cast<uint8_t>(40 * x + 1), static_cast<uint8_t>(90 * y + 2),
                            static_cast<uint8_t>(x * 7 + y), 255});
    return tex;
}

// The server takes bodies as strings. Building from a range keeps the full length even where the
// picture data contains zero bytes.
std::string asString(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A server on 127.0.0.1 with an ephemeral port. The slow route holds its answer until release()
// (or the test ends), waiting on a condition variable.
class TestServer {
  public:
    // The picture is encoded once, before any route exists, and is const afterwards, so the
    // handlers can read it from the server's threads without a lock.
    TestServer() : png(asString(ImageConversion::EncodeToPNG(makePicture()))) {
        server.Get("/image.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such picture", "text/plain");
        });
        server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the limit, sent with a Content-Length, so the client can know the size
            // before the body arrives.
            res.set_content(std::string(kSmallLimit + 1, 'x'), "application/octet-stream");
        });
        server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [](size_t, httplib::DataSink& sink) {
                    const std::string part(100, 'y');
                    // Sends 11 parts of 100 bytes, 1100 in all, since the loop still runs when
                    // sent is exactly 1000. A chunked answer announces no length, so the limit can
                    // be noticed only by counting what arrives.
                    for (size_t sent = 0; sent <= kSmallLimit; sent += part.size())
                        sink.write(part.data(), part.size());
                    // Ends the chunked body; without it the client would go on waiting for more.
                    sink.done();
                    return true;
                });
        });
        server.Get("/redirect-image", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/image.png");
        });
        server.Get("/redirect-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        server.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
            // Points back to itself, so only the client's redirect limit ends it.
            res.set_redirect("/loop");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // The wait gives up the mutex while it sleeps, which lets release() set the flag. The
            // flag is tested before sleeping too, so a release that comes first is not missed.
            std::unique_lock lock(mutex);
            // Bounded, so that a broken test cannot hang the server's shutdown.
            released.wait_for(lock, std::chrono::seconds(20), [this] { return isReleased; });
            res.set_content(png, "image/png");
        });
        // Binding happens here and not on the server thread, so the port is known before anyone
        // can ask for a URL.
        port = server.bind_to_any_port("127.0.0.1");
        // Accepting connections blocks until stop(), so it needs a thread of its own.
        thread = std::thread([this] { server.listen_after_bind(); });
        // stop() only ends a server that is already accepting.
        while (!server.is_running()) std::this_thread::yield();
    }
    // The order matters. A slow handler still waiting would delay the shutdown, so it is let go
    // first; stop() then ends the accept loop, and only after that can join() return. A thread
    // still joinable when destroyed would terminate the process.
    ~TestServer() {
        release();
        server.stop();
        thread.join();
    }

    // Lets current and later slow requests through, as the flag is never reset. Calling it twice
    // is fine, and the timeout test does so: once itself and once through the destructor.
    void release() {
        {
            std::lock_guard lock(mutex);
            isReleased = true;
        }
        released.notify_all();
    }
    std::string url(const std::string& path) const {
        // The path is appended as it is, so it has to begin with a slash.
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    const std::string png;
    httplib::Server server;
    int port = 0;

  private:
    std::thread thread;
    std::mutex mutex;
    std::condition_variable released;
    bool isReleased = false;
};

// A local port that refuses connections: bound, never listening.
class RefusingPort {
  public:
    // Port 0 asks the system for a free port, and getsockname then tells which one it chose.
    // Keeping the socket bound reserves that port, and since nothing listens on it, connections
    // are refused.
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // Goes in as the size of the buffer and comes back as the size of the address written.
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    // Closing frees the port for others, so the object has to live until the request has ended.
    ~RefusingPort() { ::close(fd_); }
    int port = 0;

  private:
    int fd_ = -1;
};

class WebImageRequestTest : public ::testing::Test {
  protected:
    // From here until the fixture goes away, requests use the curl transport. The transport is
    // declared before install, so it already exists when it is passed on.
    WebImageRequestTest() : install(transport) {}

    // Frames until the request is done; each frame first waits briefly for the network.
    bool driveUntilDone(const WebImageRequest& request, int maxFrames = 2000) {
        // The frame cap turns a request that never finishes into a false result instead of a
        // hanging test. Waiting for the network and then for the worker gives the frame that
        // follows a chance to pick up what either has finished.
        for (int i = 0; i < maxFrames && !request.isDone(); ++i) {
            transport->WaitForActivity(10);
            BackgroundWorker::WaitUntilIdle(10);
            player.Step();
        }
        return request.isDone();
    }

    std::unique_ptr<WebImageRequest> get(const std::string& url) {
        std::string error;
        auto request = WebImageRequest::Get(url, &error);
        // ASSERT macros need a function returning void, so this one only records the failure and
        // returns null. That is why callers assert on the pointer again before using it.
        EXPECT_NE(request, nullptr) << url << ": " << error;
        return request;
    }

    // The server goes last: stopping it waits for the connections the transport keeps open.
    TestServer server;
    Player player;
    std::shared_ptr<CurlWebTransport> transport = std::make_shared<CurlWebTransport>();
    // Declared last and so destroyed first: the backend is uninstalled while the transport and the
    // player still exist.
    ScopedBackend<WebTransport> install;
};

TEST_F(WebImageRequestTest, DownloadsAndDecodesAnImage) {
    // The same checks run directly and through a redirect, so a followed redirect has to look like
    // a plain download: the status is the final 200, not that of the redirect.
    for (const char* path : {"/image.png", "/redirect-image"}) {
        SCOPED_TRACE(path);
        auto request = get(server.url(path));
        ASSERT_NE(request, nullptr);
        request->timeout = 5.0f;
        request->Send();
        // Sending only starts the request. Even with a server this close, it is still in progress
        // until frames run.
        EXPECT_FALSE(request->isDone());
        EXPECT_EQ(request->result(), WebRequestResult::InProgress);
        ASSERT_TRUE(driveUntilDone(*request));

        EXPECT_EQ(request->result(), WebRequestResult::Success);
        EXPECT_EQ(request->responseCode(), 200);
        EXPECT_EQ(request->error(), "");
        ASSERT_NE(request->texture(), nullptr);
        const Texture2D expected = makePicture();
        ASSERT_EQ(request->texture()->width(), 3);
        ASSERT_EQ(request->texture()->height(), 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(request->texture()->GetPixel32(x, y), expected.GetPixel32(x, y));
    }
}

TEST_F(WebImageRequestTest, ErrorStatusIsAProtocolErrorWithTheBodyKept) {
    auto request = get(server.url("/missing"));
    ASSERT_NE(request, nullptr);
    request->Send();
    ASSERT_TRUE(driveUntilDone(*request));
    EXPECT_EQ(request->result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(request->responseCode(), 404);
    EXPECT_EQ(request->error(), "HTTP error 404");
    // The body of an error answer stays readable but is not decoded, so there is no texture.
    EXPECT_EQ(std::string(request->data().begin(), request->data().end()), "no such picture");
    EXPECT_EQ(request->texture(), nullptr);
}

TEST_F(WebImageRequestTest, RefusedConnectionIsAConnectionError) {
    RefusingPort refusing;
    auto request = get("http://127.0.0.1:" + std::to_string(refusing.port) + "/image.png");
    ASSERT_NE(request, nullptr);
    request->Send();
    ASSERT_TRUE(driveUntilDone(*request));
    EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
    // No answer ever came, so there is no status to report and the code stays 0.
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_FALSE(request->error().empty());
    EXPECT_EQ(request->texture(), nullptr);
}

TEST_F(WebImageRequestTest, SlowServerTimesOutWithoutBlockingFrames) {
    auto request = get(server.url("/slow"));
    ASSERT_NE(request, nullptr);
    request->timeout = 0.2f;
    request->Send();
    // Frames go on while the server holds its answer.
    player.StepFrames(5);
    EXPECT_FALSE(request->isDone());
    ASSERT_TRUE(driveUntilDone(*request));
    // Frees the handler that still holds the answer. By now the request has ended by its timeout
    // alone, without a reply.
    server.release();

    EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
    // A transfer that timed out must be gone from the transport too, not only marked as failed on
    // the request.
    EXPECT_EQ(transport->activeCount(), 0);
}

TEST_F(WebImageRequestTest, AddressesOtherThanHttpAreRefused) {
    struct Case {
        const char* url;
        const char* reason;
    };
    // Addresses with a well-formed but foreign scheme are refused by naming that scheme. The
    // others lack a scheme or a host, or have a space in the host, and count as invalid. All are
    // refused when the request is created, before anything is sent.
    const Case cases[] = {
        {"file:///etc/passwd", "Unsupported URL scheme 'file'"},
        {"ftp://127.0.0.1/image.png", "Unsupported URL scheme 'ftp'"},
        {"gopher://127.0.0.1/1", "Unsupported URL scheme 'gopher'"},
        {"images/device.png", "Invalid URI"},
        {"http://", "Invalid URI"},
        {"", "Invalid URI"},
        {"http://exa mple.com/a.png", "Invalid URI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string error;
        EXPECT_EQ(WebImageRequest::Get(c.url, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Starts with old text to show that success clears it. The scheme is matched without regard to
    // case, and the request is never sent, so the host is not contacted.
    std::string error = "stale";
    EXPECT_NE(WebImageRequest::Get("HTTPS://Example.com/a.png", &error), nullptr);
    EXPECT_EQ(error, "");
}

TEST_F(WebImageRequestTest, RedirectToAnotherSchemeIsNotFollowed) {
    auto request = get(server.url("/redirect-file"));
    ASSERT_NE(request, nullptr);
    request->Send();
    ASSERT_TRUE(driveUntilDone(*request));
    // The refusal comes in the middle of a request, so it is reported as a connection error on the
    // request and not as a null pointer from Get. Nothing from the redirect's target may end up in
    // the data.
    EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
    EXPECT_TRUE(request->data().empty());
}

// Every redirect target goes through the request's filter before anything connects to it.
TEST_F(WebImageRequestTest, RedirectTargetsPassTheFilterBeforeTheyAreFetched) {
    std::vector<std::string> asked;
    for (const bool allow : {true, false}) {
        SCOPED_TRACE(allow);
        asked.clear();
        auto request = get(server.url("/redirect-image"));
        ASSERT_NE(request, nullptr);
        request->redirectFilter = [&](std::string_view url, std::string& reason) {
            asked.emplace_back(url);
            // The reason is filled in both times but matters only when the filter returns false.
            reason = "not on the picture host";
            return allow;
        };
        request->Send();
        ASSERT_TRUE(driveUntilDone(*request));
        // The filter is asked once, for the target and not for the first address. The server sent
        // just "/image.png", so the target has been resolved to a full URL by the time the filter
        // sees it.
        EXPECT_EQ(asked, std::vector<std::string>{server.url("/image.png")});
        if (allow) {
            EXPECT_EQ(request->result(), WebRequestResult::Success);
            ASSERT_NE(request->texture(), nullptr);
        } else {
            EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
            EXPECT_EQ(request->error(), "Redirect to " + server.url("/image.png") +
                                            " refused: not on the picture host");
            EXPECT_TRUE(request->data().empty());
        }
    }
    auto loop = get(server.url("/loop"));
    ASSERT_NE(loop, nullptr);
    loop->redirectFilter = [&](std::string_view url, std::string&) {
        asked.emplace_back(url);
        return true;
    };
    asked.clear();
    loop->Send();
    ASSERT_TRUE(driveUntilDone(*loop));
    EXPECT_EQ(loop->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(loop->error(), "Maximum (5) redirects followed");
    // The filter is asked once for each of the five redirects followed. The sixth is over the
    // maximum and ends the request before the filter is asked again.
    EXPECT_EQ(asked.size(), 5u);
}

TEST_F(WebImageRequestTest, PicturesWiderOrHigherThanTheLimitAreRefused) {
    // The picture is 3 x 2. A limit of 3 passes because the limit itself is allowed; a limit of 2
    // fails on the width alone, although the height fits.
    for (const int limit : {3, 2}) {
        SCOPED_TRACE(limit);
        auto request = get(server.url("/image.png"));  // 3 x 2
        ASSERT_NE(request, nullptr);
        request->maxImageSide = limit;
        request->Send();
        ASSERT_TRUE(driveUntilDone(*request));
        if (limit == 3) {
            EXPECT_EQ(request->result(), WebRequestResult::Success);
        } else {
            EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
            EXPECT_EQ(request->error(),
                      "The downloaded picture cannot be used: image size 3x2 refused");
            EXPECT_EQ(request->texture(), nullptr);
        }
    }
}

// Decoding runs on the background worker: while the worker is held, frames go on and the request
// stays unfinished; once it is let go, the request ends with its picture.
TEST_F(WebImageRequestTest, DecodingRunsOffTheFrameThread) {
    // Shared with the posted job, so the mutex outlives this function if an assertion leaves it
    // early. In that case the lock below is released on the way out and the worker is not left
    // stuck.
    auto gate = std::make_shared<std::mutex>();
    // Taken before the job is posted, so the job is bound to block on it and occupy the worker.
    std::unique_lock hold(*gate);
    BackgroundWorker::Post([gate] { std::lock_guard wait(*gate); });
    auto request = get(server.url("/image.png"));
    ASSERT_NE(request, nullptr);
    request->Send();
    // driveUntilDone cannot be used here, since it also waits for the worker, which is held on
    // purpose. This loop waits for the transfer alone.
    for (int i = 0; i < 200 && transport->activeCount() > 0; ++i) {
        transport->WaitForActivity(10);
        player.Step();
    }
    ASSERT_EQ(transport->activeCount(), 0);  // the transfer is over
    player.StepFrames(20);
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->result(), WebRequestResult::InProgress);
    // Lets the blocking job finish; the decoding can then get its turn on the worker.
    hold.unlock();
    ASSERT_TRUE(driveUntilDone(*request));
    EXPECT_EQ(request->result(), WebRequestResult::Success);
    ASSERT_NE(request->texture(), nullptr);
    EXPECT_EQ(request->texture()->width(), 3);
}

TEST_F(WebImageRequestTest, BodiesOverTheLimitAreRefused) {
    for (const char* path : {"/big", "/big-chunked"}) {
        SCOPED_TRACE(path);
        auto request = get(server.url(path));
        ASSERT_NE(request, nullptr);
        request->maxResponseBytes = kSmallLimit;
        request->Send();
        ASSERT_TRUE(driveUntilDone(*request));
        EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
        EXPECT_EQ(request->error(), "Response body exceeds the limit of 1000 bytes");
        // Unlike the body of an error answer, a body over the limit is dropped, including any part
        // that had already arrived.
        EXPECT_TRUE(request->data().empty());
    }
    // The limit itself is allowed.
    for (size_t limit : {server.png.size(), server.png.size() - 1}) {
        auto request = get(server.url("/image.png"));
        ASSERT_NE(request, nullptr);
        // A limit equal to the picture's size succeeds, and one byte less fails.
        request->maxResponseBytes = limit;
        request->Send();
        ASSERT_TRUE(driveUntilDone(*request));
        EXPECT_EQ(request->result(), limit == server.png.size()
                                         ? WebRequestResult::Success
                                         : WebRequestResult::DataProcessingError);
    }
}

TEST_F(WebImageRequestTest, BodyThatIsNotAnImageIsADataProcessingError) {
    auto request = get(server.url("/text"));
    ASSERT_NE(request, nullptr);
    request->Send();
    ASSERT_TRUE(driveUntilDone(*request));
    // The transfer itself went well, with status 200, and only the decoding failed. The body is
    // therefore kept, in contrast to one that was too large.
    EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(std::string(request->data().begin(), request->data().end()), "hello");
    EXPECT_EQ(request->texture(), nullptr);
}

TEST_F(WebImageRequestTest, DestroyingARequestInFlightAbortsIt) {
    auto request = get(server.url("/slow"));
    ASSERT_NE(request, nullptr);
    request->Send();
    player.StepFrames(2);
    EXPECT_EQ(transport->activeCount(), 1);
    // Destroying the request takes its transfer out of the transport at once; no further frame is
    // needed before the count is 0.
    request.reset();
    EXPECT_EQ(transport->activeCount(), 0);
}

// Runs a download as a routine and copies the outcome into its members, because the request is
// local to the routine and gone once that ends.
class Downloader : public Component {
  public:
    std::string url;
    WebRequestResult result = WebRequestResult::InProgress;
    int width = 0;
    bool finished = false;

    Routine download() {
        auto request = WebImageRequest::Get(url);
        request->timeout = 5.0f;
        // Suspends until the request is done. The request is held by the routine itself and so
        // stays alive across the wait.
        co_await request->Send();
        result = request->result();
        if (request->texture()) width = request->texture()->width();
        // Set last, so whoever polls this flag finds result and width already filled in.
        finished = true;
    }
};

TEST_F(WebImageRequestTest, RoutineWaitsForTheDownload) {
    auto* downloader = GameObject::Create("Downloader")->AddComponent<Downloader>();
    // The routine reads the address from the component, so it is set before download() is called.
    downloader->url = server.url("/image.png");
    downloader->StartRoutine(downloader->download());
    // The same pumping as driveUntilDone, but watching the component's flag, since the request is
    // hidden inside the routine.
    for (int i = 0; i < 2000 && !downloader->finished; ++i) {
        transport->WaitForActivity(10);
        BackgroundWorker::WaitUntilIdle(10);
        player.Step();
    }
    ASSERT_TRUE(downloader->finished);
    EXPECT_EQ(downloader->result, WebRequestResult::Success);
    EXPECT_EQ(downloader->width, 3);
}

TEST(WebImageRequestNullTransport, FailsAtOnceAsAConnectionError) {
    Player player;
    ScopedBackend<WebTransport> install(std::make_shared<NullWebTransport>());
    auto request = WebImageRequest::Get("https://pictures.example/a.png");
    ASSERT_NE(request, nullptr);
    // Without a network the request is over when Send returns, with no frame stepped. Code that
    // waits on the operation therefore has to cope with one that is already done.
    const WebRequestAsyncOperation op = request->Send();
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->error(), "No network access");
}

}  // namespace
}  // namespace Halvorn::engine
