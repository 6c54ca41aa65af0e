/*
 * Runs web transfers on one libcurl multi handle. Start wraps a WebTransfer in an entry with its
 * own easy handle; after that Poll must be called repeatedly, as it moves the data, follows
 * redirects and finishes transfers that have ended. Body bytes arrive through the write callback
 * while Poll runs. An entry stays in the list across redirects until its transfer ends or Cancel
 * takes it out, and in both cases the transfer's Finish is called. WaitForActivity can sleep
 * between polls but completes nothing itself.
 */
#include "engine/platform/CurlWebTransport.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::engine {

namespace {
constexpr long kMaxRedirects = 5;

// Global initialisation has to come before other libcurl use and is wanted once per process,
// however many transports are constructed.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

struct CurlWebTransport::Impl {
    // The state of one running transfer. libcurl keeps raw pointers to the entry and to its error
    // buffer, so entries are held by unique_ptr: their addresses stay put when the vector grows or
    // shrinks.
    struct Entry {
        CURL* easy = nullptr;
        std::shared_ptr<WebTransfer> transfer;
        char error[CURL_ERROR_SIZE] = {};
        bool oversize = false;
        // Redirects followed so far, and why the next one was not (empty: none refused).
        long redirects = 0;
        std::string refused;
        // End of the whole transfer's time, redirects included, when it has a time-out.
        std::optional<std::chrono::steady_clock::time_point> deadline;
    };

    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Entry>> entries;

    // Called by libcurl for each piece of the body; user is the entry set as CURLOPT_WRITEDATA.
    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto* e = static_cast<Entry*>(user);
        const size_t bytes = size * count;
        std::vector<uint8_t>& body = e->transfer->body;
        // Compares with the room left rather than adding sizes, which could wrap. With a limit of
        // 10 and 8 bytes held, 2 more fit and 3 stop the transfer. The inner min keeps the
        // subtraction from going below zero.
        if (bytes >
            e->transfer->maxResponseBytes - std::min(body.size(), e->transfer->maxResponseBytes)) {
            e->oversize = true;
            return 0;  // a short write stops the transfer
        }
        body.insert(body.end(), reinterpret_cast<const uint8_t*>(data),
                    reinterpret_cast<const uint8_t*>(data) + bytes);
        return bytes;
    }

    // Takes the entry out of the multi handle and frees its easy handle.
    std::unique_ptr<Entry> detach(Entry* entry) {
        auto it = std::find_if(entries.begin(), entries.end(),
                               [entry](const auto& e) { return e.get() == entry; });
        // Also the way out for a null entry, which Poll passes on when a handle carries no private
        // pointer.
        if (it == entries.end()) return nullptr;
        std::unique_ptr<Entry> owned = std::move(*it);
        entries.erase(it);
        // The easy handle is still open after this, so that finish can read the status from it;
        // the caller calls curl_easy_cleanup.
        curl_multi_remove_handle(multi, owned->easy);
        return owned;
    }

    // A 3xx answer with a target: the target is checked (http or https, the transfer's filter)
    // before anything connects to it, then fetched with the same handle. False when the answer
    // stands as it is, or (with e.refused set) when the target is refused.
    bool followRedirect(Entry& e) {
        long status = 0;
        curl_easy_getinfo(e.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status < 300 || status >= 400) return false;
        char* location = nullptr;
        if (curl_easy_getinfo(e.easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
            return false;
        // Copied because libcurl owns the location string and the handle is about to be given a
        // new URL.
        const std::string target(location);
        // Five redirects are followed; a sixth is refused and ends the transfer with this message.
        if (e.redirects >= kMaxRedirects) {
            e.refused = fmt::format("Maximum ({}) redirects followed", kMaxRedirects);
            return false;
        }
        if (!isHttpAddress(target)) {
            e.refused = "Redirect to " + target + " refused: only http and https are fetched";
            return false;
        }
        std::string reason;
        if (e.transfer->redirectFilter && !e.transfer->redirectFilter(target, reason)) {
            e.refused = "Redirect to " + target + " refused: " + reason;
            return false;
        }
        ++e.redirects;
        // Drops the redirect answer's own body and error text, so that neither mixes with the next
        // answer.
        e.transfer->body.clear();
        e.error[0] = '\0';
        // A finished handle starts again only after it has been removed from the multi handle and
        // added back, and the new URL is set in between.
        curl_multi_remove_handle(multi, e.easy);
        curl_easy_setopt(e.easy, CURLOPT_URL, target.c_str());
        // CURLOPT_TIMEOUT_MS counts from the start of each fetch, so it is reduced to what is left
        // of the whole: with 5 s allowed and 2 s used, the next fetch gets 3000 ms. The minimum of
        // 1 matters because libcurl takes 0 as no time-out.
        if (e.deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *e.deadline - std::chrono::steady_clock::now());
            curl_easy_setopt(e.easy, CURLOPT_TIMEOUT_MS,
                             std::max(1L, static_cast<long>(left.count())));
        }
        if (curl_multi_add_handle(multi, e.easy) != CURLM_OK) {
            e.refused = "Could not follow the redirect to " + target;
            return false;
        }
        return true;
    }

    static bool isHttpAddress(const std::string& url) {
        CURLU* u = curl_url();
        if (!u) return false;
        bool ok = false;
        // The flag lets addresses with schemes unknown to libcurl parse too, so the decision rests
        // on the comparison below. An address that does not parse counts as not http.
        if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
            char* scheme = nullptr;
            if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme) {
                ok = std::string_view(scheme) == "http" || std::string_view(scheme) == "https";
                curl_free(scheme);
            }
        }
        curl_url_cleanup(u);
        return ok;
    }

    // Turns the end of a transfer into its result. The order of the tests matters: a refused
    // redirect comes with CURLE_OK and an oversize body with a write error, so both are looked at
    // before the code itself. The easy handle must still be open.
    static void finish(Entry& e, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(e.easy, CURLINFO_RESPONSE_CODE, &status);
        WebTransfer& t = *e.transfer;
        if (!e.refused.empty()) {
            t.body.clear();
            t.Finish(WebRequestResult::ConnectionError, status, e.refused);
        } else if (e.oversize || code == CURLE_FILESIZE_EXCEEDED) {
            t.body.clear();
            t.Finish(
                WebRequestResult::DataProcessingError, status,
                fmt::format("Response body exceeds the limit of {} bytes", t.maxResponseBytes));
        } else if (code != CURLE_OK) {
            t.body.clear();
            t.Finish(WebRequestResult::ConnectionError, status,
                     e.error[0] != '\0' ? std::string(e.error) : curl_easy_strerror(code));
        } else if (status >= 400) {
            // The body is kept here, so the caller can read what the server said about the error.
            t.Finish(WebRequestResult::ProtocolError, status, fmt::format("HTTP error {}", status));
        } else {
            // A 3xx answer without a target ends up here as well, as its status is below 400.
            t.Finish(WebRequestResult::Success, status, {});
        }
    }
};

CurlWebTransport::CurlWebTransport() : impl_(std::make_unique<Impl>()) {
    initCurlOnce();
    // If this gives null, Start fails every transfer and the list stays empty, so Poll and
    // WaitForActivity return before using the handle.
    impl_->multi = curl_multi_init();
}

CurlWebTransport::~CurlWebTransport() {
    while (!impl_->entries.empty()) Cancel(impl_->entries.back()->transfer);
    // Comes last, since the easy handles must be removed from the multi handle before it is
    // cleaned up.
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

// Failures to start are reported through the transfer's Finish; a null or already done transfer is
// ignored.
void CurlWebTransport::Start(const std::shared_ptr<WebTransfer>& transfer) {
    if (!transfer || transfer->done) return;
    auto entry = std::make_unique<Impl::Entry>();
    entry->transfer = transfer;
    entry->easy = impl_->multi ? curl_easy_init() : nullptr;
    if (!entry->easy) {
        transfer->Finish(WebRequestResult::ConnectionError, 0, "Could not start the transfer");
        return;
    }
    CURL* h = entry->easy;
    curl_easy_setopt(h, CURLOPT_URL, transfer->url.c_str());
    // Keeps libcurl from using signals for its time-outs, which does not go well with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one by one, so that every target is checked before it is
    // connected to (followRedirect).
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Zero, negative and non-finite values mean no time-out. Very short ones round up to 1 ms:
    // 0.0002 s would otherwise become 0, libcurl's value for none.
    if (transfer->timeoutSeconds > 0.0 && std::isfinite(transfer->timeoutSeconds)) {
        const long ms = std::max(1L, std::lround(std::min(transfer->timeoutSeconds, 1e9) * 1000.0));
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, ms);
        entry->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    }
    // Lets libcurl give up early when the server announces too large a body; write enforces the
    // limit for bodies of unannounced length. The cap keeps the value within the signed
    // curl_off_t.
    curl_easy_setopt(
        h, CURLOPT_MAXFILESIZE_LARGE,
        static_cast<curl_off_t>(std::min<size_t>(transfer->maxResponseBytes, size_t{1} << 62)));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Impl::write);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, entry.get());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, entry->error);
    // Lets Poll get from a finished easy handle back to its entry.
    curl_easy_setopt(h, CURLOPT_PRIVATE, entry.get());
    curl_easy_setopt(h, CURLOPT_USERAGENT, "halvorn-ar");
    if (curl_multi_add_handle(impl_->multi, h) != CURLM_OK) {
        curl_easy_cleanup(h);
        transfer->Finish(WebRequestResult::ConnectionError, 0, "Could not start the transfer");
        return;
    }
    impl_->entries.push_back(std::move(entry));
}

// Does nothing for a transfer that is not in the list, such as one that has already finished.
void CurlWebTransport::Cancel(const std::shared_ptr<WebTransfer>& transfer) {
    auto it = std::find_if(impl_->entries.begin(), impl_->entries.end(),
                           [&](const auto& e) { return e->transfer == transfer; });
    if (it == impl_->entries.end()) return;
    std::unique_ptr<Impl::Entry> entry = impl_->detach(it->get());
    curl_easy_cleanup(entry->easy);
    entry->transfer->body.clear();
    entry->transfer->Finish(WebRequestResult::ConnectionError, 0, "Request aborted");
}

void CurlWebTransport::Poll() {
    if (impl_->entries.empty()) return;
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Impl::Entry* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        // Read before followRedirect or detach, because removing the handle from the multi handle
        // invalidates msg.
        const CURLcode code = msg->data.result;
        // A followed redirect keeps its entry in the list, and a later Poll carries it on. If the
        // redirect was refused, finish reports the reason.
        if (raw && code == CURLE_OK && !raw->oversize && impl_->followRedirect(*raw)) continue;
        std::unique_ptr<Impl::Entry> entry = impl_->detach(raw);
        if (!entry) continue;
        Impl::finish(*entry, code);
        curl_easy_cleanup(entry->easy);
    }
}

int CurlWebTransport::activeCount() const {
    return static_cast<int>(impl_->entries.size());
}

void CurlWebTransport::WaitForActivity(int milliseconds) {
    // With no transfers curl_multi_poll would sleep the whole time for nothing.
    if (impl_->entries.empty() || milliseconds <= 0) return;
    curl_multi_poll(impl_->multi, nullptr, 0, milliseconds, nullptr);
}

}  // namespace Halvorn::engine
