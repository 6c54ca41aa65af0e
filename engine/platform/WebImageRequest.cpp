/*
 * Fetches an image over http or https and turns it into a texture. Get validates the URL, Send
 * starts the transfer, and polling the returned operation calls Advance, which posts the decoding
 * to a background worker once the transfer succeeds. The accessors call settle, which converts the
 * finished work into a result, error and texture on the calling thread. The decoding step depends
 * on Advance being called.
 */
#include "engine/platform/WebImageRequest.hpp"

#include "engine/core/BackgroundWorker.hpp"
#include "engine/core/ImageConversion.hpp"

#include <curl/curl.h>

#include <cmath>

namespace Halvorn::engine {

namespace {
// Frees the handle on each return path of checkUrl.
struct UrlHandle {
    CURLU* h = curl_url();
    ~UrlHandle() { curl_url_cleanup(h); }
};

std::string part(CURLU* h, CURLUPart which) {
    char* text = nullptr;
    // An absent part is reported as an error code and becomes an empty string here. libcurl
    // allocates the text, so it is copied and then released with curl_free.
    if (curl_url_get(h, which, &text, 0) != CURLUE_OK || !text) return {};
    std::string out(text);
    curl_free(text);
    return out;
}

bool checkUrl(std::string_view url, std::string& normalised, std::string& error) {
    UrlHandle u;
    if (!u.h) {
        error = "Out of memory";
        return false;
    }
    const std::string text(url);
    // Any scheme is parsed, so that the refusal below can name it.
    const CURLUcode rc = curl_url_set(u.h, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (rc != CURLUE_OK) {
        error = std::string("Invalid URI: ") + curl_url_strerror(rc);
        return false;
    }
    const std::string scheme = part(u.h, CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https") {
        error = "Unsupported URL scheme '" + scheme + "': only http and https are fetched";
        return false;
    }
    if (part(u.h, CURLUPART_HOST).empty()) {
        error = "Invalid URI: no host";
        return false;
    }
    normalised = part(u.h, CURLUPART_URL);
    return !normalised.empty();
}

// error() returns a reference, so its empty answer needs an object that outlives the call.
const std::string kEmpty;
}  // namespace

std::unique_ptr<WebImageRequest> WebImageRequest::Get(std::string_view url, std::string* error) {
    std::string normalised, why;
    if (!checkUrl(url, normalised, why)) {
        if (error) *error = why;
        return nullptr;
    }
    if (error) error->clear();
    return std::unique_ptr<WebImageRequest>(new WebImageRequest(std::move(normalised)));
}

WebImageRequest::~WebImageRequest() {
    Abort();
}

WebRequestAsyncOperation WebImageRequest::Send() {
    // A second Send starts nothing new: it returns another operation watching the same transfer.
    if (!transfer_) {
        transfer_ = std::make_shared<WebTransfer>();
        transfer_->url = url_;
        transfer_->timeoutSeconds =
            std::isfinite(timeout) && timeout > 0.0f ? static_cast<double>(timeout) : 0.0;
        transfer_->maxResponseBytes = maxResponseBytes;
        transfer_->redirectFilter = redirectFilter;
        progress_ = std::make_shared<Progress>();
        progress_->transfer = transfer_;
        progress_->maxImageSide = maxImageSide;
        // Kept so that Abort reaches the transport that started the transfer, even if another
        // backend is installed meanwhile.
        transport_ = WebTransport::Current();
        transport_->Start(transfer_);
        // A transport may finish inside Start, as NullWebTransport does; then there is nothing to
        // poll for.
        if (!transfer_->done) WebTransport::EnsurePolled();
    }
    // Captures the shared progress rather than this, so the operation can outlive the request.
    return WebRequestAsyncOperation([progress = progress_] { return progress->Advance(); });
}

// Returns true when nothing is left to wait for. A failed transfer ends at once; a successful one
// takes at least one more call, since the first posts the decoding and returns false.
bool WebImageRequest::Progress::Advance() {
    if (!transfer || !transfer->done) return false;
    if (transfer->result != WebRequestResult::Success) return true;
    if (!decoding) {
        decoding = std::make_shared<Decoding>();
        // The transfer is finished: nothing writes its body any more.
        BackgroundWorker::Post(
            [d = decoding, t = std::shared_ptr<const WebTransfer>(transfer), side = maxImageSide] {
                d->ok = ImageConversion::Decode(t->body, d->image, &d->error, side);
                // Written last with release, paired with the acquire load below, so whoever sees
                // done also sees ok, image and error.
                d->done.store(true, std::memory_order_release);
            });
        return false;
    }
    return decoding->done.load(std::memory_order_acquire);
}

void WebImageRequest::Abort() {
    // Does nothing before Send or after the transfer has finished; a decoding already posted
    // carries on with its own shared pointers.
    if (transfer_ && !transfer_->done && transport_) transport_->Cancel(transfer_);
}

void WebImageRequest::settle() const {
    // Runs its body once, because the pixels are moved out of the decoded image below.
    if (settled_ || !isDone()) return;
    settled_ = true;
    result_ = transfer_->result;
    error_ = transfer_->error;
    if (result_ != WebRequestResult::Success) return;
    Decoding& decoded = *progress_->decoding;
    if (decoded.ok) {
        // The 2 by 2 size is a placeholder that Reinitialize replaces with the decoded dimensions.
        auto tex = std::make_shared<Texture2D>(2, 2);
        tex->Reinitialize(decoded.image.width, decoded.image.height,
                          std::move(decoded.image.pixels));
        tex->Apply();
        texture_ = std::move(tex);
    } else {
        // The transfer succeeded but decoding did not, so the result is changed. The message
        // separates data of no known image kind from a picture that failed to decode.
        result_ = WebRequestResult::DataProcessingError;
        error_ = ImageConversion::DetectKind(transfer_->body) == ImageConversion::ImageKind::Unknown
                     ? "The downloaded data is not a PNG or JPEG image"
                     : "The downloaded picture cannot be used: " + decoded.error;
    }
}

WebRequestResult WebImageRequest::result() const {
    settle();
    return settled_ ? result_ : WebRequestResult::InProgress;
}

const std::string& WebImageRequest::error() const {
    settle();
    return settled_ ? error_ : kEmpty;
}

std::span<const uint8_t> WebImageRequest::data() const {
    // Available once the transfer ends, before decoding. The span views the transfer's body and
    // does not own it.
    if (!transfer_ || !transfer_->done) return {};
    return transfer_->body;
}

const std::shared_ptr<Texture2D>& WebImageRequest::texture() const {
    settle();
    return texture_;
}

}  // namespace Halvorn::engine
