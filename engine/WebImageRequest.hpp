#pragma once
// Downloads an image (PNG or JPEG) from the web and decodes it into a texture.
//
//   std::string error;
//   auto request = engine::WebImageRequest::Get(url, &error);
//   if (!request) { /* malformed or not http(s): error says why */ }
//   request->timeout = 2.0f;
//   co_await request->Send();
//   if (request->result() == engine::WebRequestResult::Success) use(request->texture());
//
// Only absolute http and https addresses are accepted; anything else (file:, ftp:, relative
// addresses) is refused by Get and never fetched. The transfer runs in the installed
// WebTransport, advanced once per frame, and never blocks a frame. A body that is not a decodable
// image, or larger than maxResponseBytes, ends as a DataProcessingError. Destroying a request in
// flight aborts it.

#include "engine/Texture2D.hpp"
#include "engine/WebRequestAsyncOperation.hpp"
#include "engine/WebRequestResult.hpp"
#include "engine/WebTransfer.hpp"
#include "engine/WebTransport.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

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

    // Starts the transfer (once; later calls return the same operation).
    WebRequestAsyncOperation Send();
    // Stops a transfer in flight: it ends as a ConnectionError "Request aborted".
    void Abort();

    bool isDone() const { return transfer_ && transfer_->done; }
    WebRequestResult result() const;
    long responseCode() const { return transfer_ ? transfer_->responseCode : 0; }
    // Empty on success.
    const std::string& error() const;
    // The body as received (the error page of a protocol error, empty after connection errors).
    std::span<const uint8_t> data() const;
    // The decoded image; null unless result() is Success.
    const std::shared_ptr<Texture2D>& texture() const;

  private:
    explicit WebImageRequest(std::string url) : url_(std::move(url)) {}
    // Decodes the body once the transfer has succeeded.
    void settle() const;

    std::string url_;
    std::shared_ptr<WebTransfer> transfer_;
    std::shared_ptr<WebTransport> transport_;
    mutable bool settled_ = false;
    mutable WebRequestResult result_ = WebRequestResult::InProgress;
    mutable std::string error_;
    mutable std::shared_ptr<Texture2D> texture_;
};

}  // namespace engine
