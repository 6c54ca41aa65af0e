#pragma once
// Downloads an image (PNG or JPEG) from the web and decodes it into a texture.
//
//   std::string error;
//   auto request = Halvorn::engine::WebImageRequest::Get(url, &error);
//   if (!request) { /* malformed or not http(s): error says why */ }
//   request->timeout = 2.0f;
//   co_await request->Send();
//   if (request->result() == Halvorn::engine::WebRequestResult::Success) use(request->texture());
//
// Only absolute http and https addresses are accepted; anything else (file:, ftp:, relative
// addresses) is refused by Get and never fetched. Redirects are followed to http and https
// targets that redirectFilter (when set) accepts, each checked before it is connected to. The
// transfer runs in the installed WebTransport, advanced once per frame, and never blocks a frame;
// the body is decoded on the background worker, and the request is done once that has finished.
// A body that is not a decodable image, a picture wider or higher than maxImageSide, or a body
// larger than maxResponseBytes ends as a DataProcessingError. Destroying a request in flight
// aborts it.

#include "engine/core/ImageConversion.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/platform/WebRequestAsyncOperation.hpp"
#include "engine/platform/WebRequestResult.hpp"
#include "engine/platform/WebTransfer.hpp"
#include "engine/platform/WebTransport.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Halvorn::engine {

class WebImageRequest {
  public:
    static constexpr size_t kDefaultMaxResponseBytes = size_t{20} * 1024 * 1024;

    // Null, with the reason in `error` when given, for an address that is not an absolute http or
    // https URL.
    static std::unique_ptr<WebImageRequest> Get(std::string_view url, std::string* error = nullptr);
    ~WebImageRequest();
    WebImageRequest(const WebImageRequest&) = delete;
    WebImageRequest& operator=(const WebImageRequest&) = delete;

    // The address as it will be fetched (normalised).
    const std::string& url() const { return url_; }

    // Seconds the whole transfer may take; 0 (or less) for no limit. Read by Send.
    float timeout = 0.0f;
    size_t maxResponseBytes = kDefaultMaxResponseBytes;
    // Pictures with a side above this are refused from their header (read by Send).
    int maxImageSide = ImageConversion::kMaxImageSide;
    // Asked for every redirect target (absolute, http or https) before it is fetched; false, with
    // a reason, refuses it. Null: every http and https target is followed. Read by Send.
    WebTransfer::RedirectFilter redirectFilter;

    // Starts the transfer (once; later calls return the same operation).
    WebRequestAsyncOperation Send();
    // Stops a transfer in flight: it ends as a ConnectionError "Request aborted".
    void Abort();

    // The transfer has ended and, when it brought a body to decode, the decoding too.
    bool isDone() const { return progress_ && progress_->Advance(); }
    WebRequestResult result() const;
    long responseCode() const { return transfer_ ? transfer_->responseCode : 0; }
    // Empty on success.
    const std::string& error() const;
    // The body as received (the error page of a protocol error, empty after connection errors).
    std::span<const uint8_t> data() const;
    // The decoded image; null unless result() is Success.
    const std::shared_ptr<Texture2D>& texture() const;

  private:
    // The body's decoding on the background worker; done is set last.
    struct Decoding {
        std::atomic<bool> done{false};
        bool ok = false;
        ImageConversion::Image image;
        std::string error;
    };
    // Where the request stands; advanced on the main thread.
    struct Progress {
        std::shared_ptr<WebTransfer> transfer;
        std::shared_ptr<Decoding> decoding;
        int maxImageSide = ImageConversion::kMaxImageSide;
        // True once the transfer has ended and any decoding it started has finished; starts the
        // decoding when a transfer has just succeeded.
        bool Advance();
    };

    explicit WebImageRequest(std::string url) : url_(std::move(url)) {}
    // Takes the outcome once the request is done.
    void settle() const;

    std::string url_;
    std::shared_ptr<WebTransfer> transfer_;
    std::shared_ptr<Progress> progress_;
    std::shared_ptr<WebTransport> transport_;
    mutable bool settled_ = false;
    mutable WebRequestResult result_ = WebRequestResult::InProgress;
    mutable std::string error_;
    mutable std::shared_ptr<Texture2D> texture_;
};

}  // namespace Halvorn::engine
