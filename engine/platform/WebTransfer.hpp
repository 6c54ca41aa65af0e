#pragma once
// One download as a web transport sees it: what to fetch, and how it ended. The request fills the
// first part before starting it; the transport fills the rest and sets done (main thread).

#include "engine/platform/WebRequestResult.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::engine {

struct WebTransfer {
    // Decides whether a redirect target (absolute, http or https) may be fetched; false, with a
    // reason, refuses it. Called on the main thread before the target is connected to.
    using RedirectFilter = std::function<bool(std::string_view url, std::string& reason)>;

    // An absolute http or https address, already checked.
    std::string url;
    // Null: every http and https redirect target is followed.
    RedirectFilter redirectFilter;
    // Seconds for the whole transfer; 0 for no limit.
    double timeoutSeconds = 0.0;
    // A larger body ends the transfer as a DataProcessingError.
    size_t maxResponseBytes = 0;

    bool done = false;
    WebRequestResult result = WebRequestResult::InProgress;
    long responseCode = 0;
    std::string error;
    std::vector<uint8_t> body;

    void Finish(WebRequestResult r, long code, std::string message) {
        result = r;
        responseCode = code;
        error = std::move(message);
        done = true;
    }
};

}  // namespace Halvorn::engine
